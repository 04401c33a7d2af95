#pragma once
// The labels area: its procedures as they are built (the label and paper
// definitions' BrowseDynaLbls and UpdateDynaLbls so far), registered by one call.
//
//   RegisterLabelsProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the labels procedures.
void RegisterLabelsProcedures(ui::Registry& registry);

}  // namespace tolve
