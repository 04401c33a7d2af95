#pragma once
// The orders area: the company chosen as the invoices' sender and the
// companies kept, the invoice list, the invoice form with its totals and memo,
// the item lookups and the inventory, the invoices on paper, the order
// shipping labels and the invoice summary, registered by one call.
//
//   RegisterOrdersProcedures(ui::procedures());
#include "platform/ui/registry.h"

namespace tolve {

// Registers the orders procedures.
void RegisterOrdersProcedures(ui::Registry& registry);

}  // namespace tolve
