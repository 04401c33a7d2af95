#pragma once
// The inventory as its lists show it, declared once for the item lookups and
// the inventory list: the item-number and description orders (one tab each,
// text thumb stops on both) and the item, description and price columns.
//
//   DeclareInventoryList(list(), ctl::Sheet, LocatorKind::Step);
#include "shell/browse/browse.h"

namespace tolve {

// `itemEntry` and `discEntry` are the tabs' locator entries (0: none).
void DeclareInventoryList(BrowseList& list, int sheet, LocatorKind locator, int itemEntry = 0, int discEntry = 0);

}  // namespace tolve
