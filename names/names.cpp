/*
 * Enters the names windows, reports and processes in the caller's registry, under the names they
 * are called by: one entry point runs their registration functions in turn, and the one for
 * UpdateMAIL is defined here as well.
 */
#include "names/names.h"

#include "names/names_procedures.h"
#include "names/update_mail.h"

namespace tolve {

void RegisterUpdateMAIL(ui::Registry& registry) { registerProcedure<UpdateMAIL>(registry, "UpdateMAIL"); }

void RegisterNamesProcedures(ui::Registry& registry) {
  RegisterBrowseMAIL(registry);
  RegisterUpdateMAIL(registry);
  RegisterAddlNotes(registry);
  RegisterUpdateMAILSearch(registry);
  RegisterSelectClient(registry);
  RegisterPhones(registry);
  RegisterNamesReports(registry);
  RegisterClearingProcesses(registry);
  RegisterContactForms(registry);
  RegisterContactLists(registry);
  RegisterMLMPanel(registry);
  RegisterSponsor(registry);
  RegisterViewP2Upline(registry);
  RegisterBrowseLevels(registry);
  RegisterGenealogySearch(registry);
  RegisterNetworkReports(registry);
}

}  // namespace tolve
