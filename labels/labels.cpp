#include "labels/labels.h"

#include "labels/dynalbls_procedures.h"

namespace tolve {

void RegisterLabelsProcedures(ui::Registry& registry) { RegisterLabelDefinitionProcedures(registry); }

}  // namespace tolve
