/*
 * Passes the caller's registry to each registration function of the area in turn, so one call
 * makes the orders procedures known.
 */
#include "orders/orders.h"

#include "orders/orders_procedures.h"

namespace tolve {

void RegisterOrdersProcedures(ui::Registry& registry) {
  RegisterSelectCompany(registry);
  RegisterUpdateOrders(registry);
  RegisterInvoiceBrowse(registry);
  RegisterInventory(registry);
  RegisterCompanies(registry);
  RegisterInvoicePrinting(registry);
  RegisterInvoiceSummary(registry);
  RegisterOrderShippingLabels(registry);
}

}  // namespace tolve
