#pragma once
// The registration of each names procedure (names.cpp calls them all).
#include "platform/ui/registry.h"
#include "shell/frame/procedure.h"

namespace tolve {

void RegisterBrowseMAIL(ui::Registry& registry);
void RegisterUpdateMAIL(ui::Registry& registry);
void RegisterAddlNotes(ui::Registry& registry);
void RegisterUpdateMAILSearch(ui::Registry& registry);
void RegisterSelectClient(ui::Registry& registry);
void RegisterPhones(ui::Registry& registry);
void RegisterNamesReports(ui::Registry& registry);
void RegisterClearingProcesses(ui::Registry& registry);

}  // namespace tolve
