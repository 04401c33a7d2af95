#include "checks/checks.h"

#include "checks/clear_blank_check_numbers.h"

namespace tolve {

void RegisterChecksProcedures(ui::Registry& registry) {
  registerProcedure<ClearBlankCheckNumbers>(registry, "ClearBlankCheckNumbers");
}

}  // namespace tolve
