#pragma once
// The checks and bank drafts area: its procedures as they are built
// (the checks to print, their form and printing, drafts, the check register, its
// searches, reports, reprints and styles, payees, blank checks), registered by one call.
//
//   RegisterChecksProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the checks procedures.
void RegisterChecksProcedures(ui::Registry& registry);

}  // namespace tolve
