/*
 * Turns a control's kind into the object that knows how to build and update its widget. Each case
 * takes the address of what an accessor from adapters.h returns by reference, so the caller gets a
 * const pointer to borrow and must not delete it. A null result is an ordinary answer, to be
 * tested for before use.
 */
#include "platform/ui/qt/controls/adapters.h"

#include "platform/ui/qt/control_adapter.h"

namespace tolve::ui::qt {

const ControlAdapter* adapterFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::MenuBar:
      return &menuBarAdapter();
    case ControlKind::Menu:
      return &menuAdapter();
    case ControlKind::Item:
      return &itemAdapter();
    case ControlKind::ToolBar:
      return &toolBarAdapter();
    case ControlKind::String:
      return &stringAdapter();
    case ControlKind::VariableString:
      return &variableStringAdapter();
    case ControlKind::Prompt:
      return &promptAdapter();
    case ControlKind::Entry:
      return &entryAdapter();
    case ControlKind::Text:
      return &textAdapter();
    case ControlKind::Button:
      return &buttonAdapter();
    case ControlKind::Check:
      return &checkAdapter();
    case ControlKind::Radio:
      return &radioAdapter();
    case ControlKind::Option:
      return &optionAdapter();
    case ControlKind::Group:
      return &groupAdapter();
    case ControlKind::List:
      return &listAdapter();
    case ControlKind::Combo:
      return &comboAdapter();
    case ControlKind::Spin:
      return &spinAdapter();
    case ControlKind::Sheet:
      return &sheetAdapter();
    case ControlKind::Tab:
      return &tabAdapter();
    case ControlKind::Progress:
      return &progressAdapter();
    case ControlKind::Box:
      return &boxAdapter();
    case ControlKind::Line:
      return &lineAdapter();
    case ControlKind::Panel:
      return &panelAdapter();
    case ControlKind::Image:
      return &imageAdapter();
    case ControlKind::Region:
      return &regionAdapter();
    // Also catches a kind added to ControlKind without a case here: with a default the compiler's
    // usual switch warning stays quiet, and the kind simply gets no adapter.
    default:
      return nullptr;
  }
}

}  // namespace tolve::ui::qt
