#pragma once
// The labels area: the label and paper definitions, mailing and shipping
// labels, envelopes, and the business-card file with its card styles,
// registered by one call.
//
//   RegisterLabelsProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the labels procedures.
void RegisterLabelsProcedures(ui::Registry& registry);

}  // namespace tolve
