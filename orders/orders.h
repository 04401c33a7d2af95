#pragma once
// The orders area: the company chosen as the invoices' sender, the invoice
// list, the invoice form with its totals and memo, the item lookups and the
// inventory, registered by one call.
//
//   RegisterOrdersProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the orders procedures.
void RegisterOrdersProcedures(ui::Registry& registry);

}  // namespace tolve
