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
void RegisterContactForms(ui::Registry& registry);
void RegisterContactLists(ui::Registry& registry);
// The distributor network: the panel, the sponsor list, the upline view, the
// levels browse, the genealogy search and the two network reports.
void RegisterMLMPanel(ui::Registry& registry);
void RegisterSponsor(ui::Registry& registry);
void RegisterViewP2Upline(ui::Registry& registry);
void RegisterBrowseLevels(ui::Registry& registry);
void RegisterGenealogySearch(ui::Registry& registry);
void RegisterNetworkReports(ui::Registry& registry);

}  // namespace tolve
