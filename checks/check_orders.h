#pragma once
// The six orders the lists of printed checks and of monthly drafts share, one
// per sheet tab: first name, last name, check ID, check date, check number and
// company name, each with its locator entry and thumb stops (numbers for the
// ID and the date, texts for the others), all under one filter.
//
//   AddCheckOrders(list(), {ctl::CHE_FirstName, ...}, PrintedChecks::PrintedFilter());
#include <array>

#include "shell/browse/browse.h"

namespace tolve {

// `entries`: the locator entries of the six tabs, in the order above.
void AddCheckOrders(BrowseList& list, const std::array<int, 6>& entries, const data::Filter& filter);

}  // namespace tolve
