#pragma once
// The control panel (AllInOne, resource windows/AllInOne.win): the names list,
// the checks waiting to be printed and the invoices in one window, each a list
// of the browse skeleton with its own sort orders (tabs), locators and state,
// the details of its highlighted record beside it, and buttons that call the
// main procedures of each area through the registry. Names can be tagged
// (tag set NamesTagTable); the e-mail and web buttons open only mailto, http
// and https links, never through a shell.
#include "platform/ui/registry.h"

namespace tolve {

// Registers AllInOne.
void RegisterPopupProcedures(ui::Registry& registry);

namespace controlpanel {

// The invoice sheet's tabs.
enum InvoiceTab : int { kUnprintedTab = 1, kFirstNameTab, kLastNameTab, kCompanyTab, kDateTab, kNumberTab };

// The names list's icons (PropIconList) and the first-name column's icon for
// an appointment on day `appointment` (0 or not a day: none) seen on `today`.
enum NameIcon : int { kIconToday = 1, kIconUntagged = 2, kIconTagged = 3, kIconLater = 4, kIconEarlier = 5 };
int appointmentIcon(int32_t appointment, int32_t today);

}  // namespace controlpanel

}  // namespace tolve
