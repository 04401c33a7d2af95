#pragma once
// Calling procedures by name. Every procedure of the program is called through
// the registry of the window runtime (so tests can put a recording registry in
// its place); a procedure that is not built yet answers "This part of the
// program is not built yet." and the call ends cancelled.
#include <span>
#include <string_view>

#include "platform/ui/registry.h"

namespace tolve {

// Calls the procedure. When it is not built, shows the runtime's message and
// leaves ProcedureResponse = ResponseCancelled; returns whether it ran.
bool CallProcedure(std::string_view name);

// The name of every procedure of the program (sorted), and whether a name is one.
std::span<const std::string_view> ProcedureNames();
bool IsProcedureName(std::string_view name);

// Registers the procedures built so far into the registry. Each area that has
// procedures offers a function of its own of this shape, called here or by the
// program's entry; registration is explicit because registration objects in
// static libraries are dropped by the linker.
void RegisterShellProcedures(ui::Registry& registry);

}  // namespace tolve
