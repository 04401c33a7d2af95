/*
 * Declares one accessor per adapter, so that an adapter's class can stay hidden in its own .cpp,
 * as BoxAdapter does, and the switch in adapters.cpp needs only a function to call.
 */
#pragma once
// The adapter of each control kind, one per file in this folder; adapterFor
// (adapters.cpp) picks among them.
namespace tolve::ui::qt {

// Enough for returning references; code that calls an adapter's methods must include
// control_adapter.h as well.
class ControlAdapter;

const ControlAdapter& menuBarAdapter();
const ControlAdapter& menuAdapter();
const ControlAdapter& itemAdapter();
const ControlAdapter& toolBarAdapter();
const ControlAdapter& stringAdapter();
const ControlAdapter& variableStringAdapter();
const ControlAdapter& promptAdapter();
const ControlAdapter& entryAdapter();
const ControlAdapter& textAdapter();
const ControlAdapter& buttonAdapter();
const ControlAdapter& checkAdapter();
const ControlAdapter& radioAdapter();
const ControlAdapter& optionAdapter();
const ControlAdapter& groupAdapter();
const ControlAdapter& listAdapter();
const ControlAdapter& comboAdapter();
const ControlAdapter& spinAdapter();
const ControlAdapter& sheetAdapter();
const ControlAdapter& tabAdapter();
const ControlAdapter& progressAdapter();
const ControlAdapter& boxAdapter();
const ControlAdapter& lineAdapter();
const ControlAdapter& panelAdapter();
const ControlAdapter& imageAdapter();
const ControlAdapter& regionAdapter();

}  // namespace tolve::ui::qt
