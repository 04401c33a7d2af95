#pragma once
// The program's procedures: the name of every one (built or not), and the
// registration of those built so far, area by area. The registry mechanism
// itself (calling by name, "not built yet") is shell/registry's; this is the
// one place that knows every area.
//
//   RegisterProgramProcedures(ui::procedures());
//   IsProcedureName("BrowseMAIL");   // true, built or not
#include <span>
#include <string_view>

#include "platform/ui/registry.h"

namespace tolve {

// The name of every procedure of the program (sorted), and whether a name is one.
std::span<const std::string_view> ProcedureNames();
bool IsProcedureName(std::string_view name);

// Registers every procedure built so far into the registry: the start windows,
// the control panel and each area's own Register...Procedures. Registration is
// explicit because registration objects in static libraries are dropped by
// the linker.
void RegisterProgramProcedures(ui::Registry& registry);

}  // namespace tolve
