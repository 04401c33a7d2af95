#include "checks/checks.h"

#include "checks/clear_blank_check_numbers.h"
#include "checks/post_checks.h"
#include "checks/print_tagged_checks.h"
#include "checks/update_checks.h"

namespace tolve {

void RegisterChecksProcedures(ui::Registry& registry) {
  registerProcedure<ClearBlankCheckNumbers>(registry, "ClearBlankCheckNumbers");
  registerProcedure<PostChecks>(registry, "PostChecks");
  registerProcedure<UpdateChecks>(registry, "UpdateChecks");
  registerProcedure<PrintTaggedChecks>(registry, "PrintTaggedChecks");
}

}  // namespace tolve
