#pragma once
// The reference area: zip codes, area codes, the help and information topics,
// the product windows, the web bookmarks, the password keeper and the outside
// services' window, registered by one call.
//
//   RegisterReferenceProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the reference procedures.
void RegisterReferenceProcedures(ui::Registry& registry);

}  // namespace tolve
