#pragma once
// Calling procedures by name. Every procedure of the program is called through
// the registry of the window runtime (so tests can put a recording registry in
// its place); a procedure that is not built yet answers "This part of the
// program is not built yet." and the call ends cancelled. The table of the
// program's procedures and their registration live in app/procedures.h.
#include <string_view>

#include "platform/ui/registry.h"

namespace tolve {

// Calls the procedure. When it is not built, shows the runtime's message and
// leaves ProcedureResponse = ResponseCancelled; returns whether it ran.
bool CallProcedure(std::string_view name);

}  // namespace tolve
