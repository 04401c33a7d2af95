#pragma once
// The checks and bank drafts area: its procedures as they are built
// (ClearBlankCheckNumbers, PostChecks, UpdateChecks, PrintTaggedChecks, the check register, its
// searches, reports, reprints and styles so far), registered by one call.
//
//   RegisterChecksProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the checks procedures.
void RegisterChecksProcedures(ui::Registry& registry);

}  // namespace tolve
