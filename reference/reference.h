#pragma once
// The reference area: the web bookmarks, the password keeper and the outside
// services' window, registered by one call.
//
//   RegisterReferenceProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the reference procedures.
void RegisterReferenceProcedures(ui::Registry& registry);

}  // namespace tolve
