/*
 * Fills the procedure registry with this area's windows, processes and reports, each under a
 * string name. Other code starts them by that name: PostChecks, for instance, calls
 * "PrintTaggedChecks" and names "UpdateChecks" as its update form. Three names share one
 * blank-check printing class and differ in the sheet they pass, and the payee procedures are added
 * by a function of their own.
 */
#include "checks/checks.h"

#include "checks/bank_information.h"
#include "checks/blank_check_numbering.h"
#include "checks/blank_checks.h"
#include "checks/check_faces.h"
#include "checks/check_registers.h"
#include "checks/check_search.h"
#include "checks/enter_check_number.h"
#include "checks/monthly_drafts.h"
#include "checks/payees.h"
#include "checks/post_checks.h"
#include "checks/post_monthly_drafts.h"
#include "checks/print_blank_checks.h"
#include "checks/print_tagged_checks.h"
#include "checks/print_tagged_drafts.h"
#include "checks/printed_checks.h"
#include "checks/update_checks.h"
#include "checks/update_checks1.h"
#include "checks/update_checks2.h"

namespace tolve {

// The names are plain strings that the compiler does not check against their callers. Renaming one
// here means changing each callProcedure, callsOnAccepted, updateForm and searchForm that uses it.
void RegisterChecksProcedures(ui::Registry& registry) {
  registerProcedure<BankInformation>(registry, "BankInformation");
  registerProcedure<ClearBlankCheckNumbers>(registry, "ClearBlankCheckNumbers");
  registerProcedure<EnterCheckNumber>(registry, "EnterCheckNumber");
  registerProcedure<MonthlyDrafts>(registry, "MonthlyDrafts");
  registerProcedure<PostChecks>(registry, "PostChecks");
  registerProcedure<PostMonthlyDrafts>(registry, "PostMonthlyDrafts");
  registerProcedure<UpdateChecks>(registry, "UpdateChecks");
  registerProcedure<UpdateChecks2>(registry, "UpdateChecks2");
  registerProcedure<PrintTaggedChecks>(registry, "PrintTaggedChecks");
  registerProcedure<PrintTaggedDrafts>(registry, "PrintTaggedDrafts");
  // Payee and UpdatePayee are classes local to their own source file, so they can't be named as
  // template arguments here.
  RegisterPayees(registry);
  registerProcedure<PrintBlankCkeckBrowse>(registry, "PrintBlankCkeckBrowse");
  registerProcedure<UpdateChecks1>(registry, "UpdateChecks1");
  registerProcedure<StartingCheckNumber>(registry, "StartingCheckNumber");
  registerProcedure<NumberBlankChecks>(registry, "NumberBlankChecks");
  using Sheet = PrintBlankChecks::Sheet;
  // These need constructor arguments, so each is registered as a lambda. It captures copies of the
  // name and sheet, because the loop's variables are gone by the time it is called, and it builds
  // a new PrintBlankChecks for each run.
  for (const auto& [name, sheet] :
       {std::pair{"PrintBlankChecks3Up", Sheet::ThreeUp}, std::pair{"PrintBlankChecks1Up", Sheet::OneUp},
        std::pair{"PrintBlankChecks1UpNoRegister", Sheet::OneUpNoRegister}})
    registry.registerProcedure(name, [name = name, sheet = sheet] { PrintBlankChecks(name, sheet).run(); });
  registerProcedure<PrintedChecks>(registry, "PrintedChecks");
  registerProcedure<PrintCheckRegister>(registry, "PrintCheckRegister");
  registerProcedure<PrintDraftsRegister>(registry, "PrintDraftsRegister");
  registerProcedure<SearchChecks>(registry, "SearchChecks");
  registerProcedure<SearchChecks1>(registry, "SearchChecks1");
  registerProcedure<ReprintTaggedChecks>(registry, "ReprintTaggedChecks");
  registerProcedure<PrintChecksAllsForm>(registry, "PrintChecksAllsForm");
  registerProcedure<PrintChecksStyle1>(registry, "PrintChecksStyle1");
  registerProcedure<PrintChecksStyle2>(registry, "PrintChecksStyle2");
}

}  // namespace tolve
