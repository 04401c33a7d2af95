/*
 * Sets up a browse list's tabs and columns in two separate calls, so that different lists can
 * share the same layout. The orders pair by position: tab numbers start at 1, while the key table
 * and the caller's locator entries start at 0. Each order receives its own copy of the filter.
 */
#include "checks/check_orders.h"

#include "shell/dictionary/dictionary.h"

namespace tolve {

void AddCheckOrders(BrowseList& list, const std::array<int, 6>& entries, const data::Filter& filter) {
  data::Key* const keys[] = {&CHECKS.KeyFirstName, &CHECKS.KeyLastName,    &CHECKS.KeyCheckID,
                             &CHECKS.KeyCheckDate, &CHECKS.KeyCheckNumber, &CHECKS.KeyCompanyName};
  for (int tab = 1; tab <= 6; ++tab) {
    BrowseOrder& o = list.addOrder(keys[tab - 1], tab);
    o.locatorEntry = entries[static_cast<size_t>(tab) - 1];
    o.filter = filter;
    // Decided by comparing key addresses, not positions, so reordering `keys` keeps the right
    // stops: tabs 3 and 4 get numbers.
    const bool number = keys[tab - 1] == &CHECKS.KeyCheckID || keys[tab - 1] == &CHECKS.KeyCheckDate;
    o.stops = number ? ThumbStops::Kind::Number : ThumbStops::Kind::Text;
  }
}

void AddCheckColumns(BrowseList& list, Variable* draftDay) {
  list.addTagColumn();
  list.addColumn(CHECKS.FirstName, "@S15");
  list.addColumn(CHECKS.LastName, "@S15");
  if (draftDay) list.addColumn(*draftDay, "@n2");
  list.addColumn(CHECKS.CheckDate, "@D1");
  list.addColumn(CHECKS.CheckNumber, "@S10");
  list.addColumn(CHECKS.Amount, "@n$*10.2");
  list.addColumn(CHECKS.CompanyName, "@S30");
  list.addColumn(CHECKS.City, "@s15");
  list.addColumn(CHECKS.State, "@s2");
  list.addColumn(CHECKS.Zip, "@s12");
  list.addHotField(CHECKS.CheckID);
  list.iconFiles = {"~boxempty.ico", "~check.ico"};
}

}  // namespace tolve
