#pragma once
// The registration of each orders procedure (orders.cpp calls them all).
#include "platform/ui/registry.h"
#include "shell/frame/procedure.h"

namespace tolve {

void RegisterSelectCompany(ui::Registry& registry);
void RegisterUpdateOrders(ui::Registry& registry);
void RegisterInvoiceBrowse(ui::Registry& registry);
void RegisterInventory(ui::Registry& registry);
void RegisterCompanies(ui::Registry& registry);
void RegisterInvoicePrinting(ui::Registry& registry);
void RegisterInvoiceSummary(ui::Registry& registry);
void RegisterOrderShippingLabels(ui::Registry& registry);

}  // namespace tolve
