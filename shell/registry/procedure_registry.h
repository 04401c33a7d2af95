#pragma once
// Calling procedures by name. Every procedure of the program is called through
// the registry of the window runtime (so tests can put a recording registry in
// its place); a procedure that is not built yet answers "This part of the
// program is not built yet." and the call ends cancelled. The table of the
// program's procedures and their registration live in app/procedures.h.
#include <string_view>

#include "platform/ui/registry.h"
#include "shell/dictionary/globals.h"

namespace tolve {

// Calls the procedure and returns how it ended (what it left in
// ProcedureResponse). When it is not built, shows the runtime's message and
// answers Response::Cancelled.
//
//   globals().ProcedureRequest = Request::Change;
//   if (CallProcedure("UpdateMAIL") == Response::Completed) ...
Response CallProcedure(std::string_view name);

}  // namespace tolve
