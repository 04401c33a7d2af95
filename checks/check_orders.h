#pragma once
// The six orders and the columns the lists of printed checks and of monthly
// drafts share: the orders one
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

// The columns both lists show: the tag, the names, the date, number, amount,
// company and address (with the draft day after the names when `draftDay` is
// given: the drafts list's "Draft Day" column), the check ID kept with each
// row, and the tag column's icons.
void AddCheckColumns(BrowseList& list, Variable* draftDay = nullptr);

}  // namespace tolve
