#include "checks/checks.h"

#include "checks/bank_information.h"
#include "checks/check_faces.h"
#include "checks/check_registers.h"
#include "checks/check_search.h"
#include "checks/clear_blank_check_numbers.h"
#include "checks/enter_check_number.h"
#include "checks/monthly_drafts.h"
#include "checks/post_checks.h"
#include "checks/post_monthly_drafts.h"
#include "checks/print_tagged_checks.h"
#include "checks/printed_checks.h"
#include "checks/update_checks.h"
#include "checks/update_checks2.h"

namespace tolve {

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
