/*
 * Registers the reference windows by passing the caller's registry to each registration function.
 */
#include "reference/reference.h"

#include "reference/reference_procedures.h"

namespace tolve {

void RegisterReferenceProcedures(ui::Registry& registry) {
  RegisterHotFax(registry);
  RegisterWebBookMarks(registry);
  RegisterPasswordKeeper(registry);
}

}  // namespace tolve
