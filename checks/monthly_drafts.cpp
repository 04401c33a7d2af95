#include "checks/monthly_drafts.h"

#include "checks/check_orders.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"
#include "windows/MonthlyDrafts.h"

namespace tolve {

namespace ctl = win::MonthlyDrafts;

// In SQL alone, so that the list reads straight from its keys: the cast
// reads the digits after the leading blanks as CountOfText does once the
// text is known to start with a digit after its blanks (the cast would also
// take a "+" or a tab).
data::Filter MonthlyDrafts::DraftsLeftFilter() {
  data::Filter f;
  const std::string left = CHECKS.column(CHECKS.DraftsLeft);
  f.sql = "CAST(" + left + " AS INTEGER) > ? AND ltrim(" + left + ", ' ') GLOB '[0-9]*'";
  f.params.emplace_back(int64_t{0});
  return f;
}

MonthlyDrafts::MonthlyDrafts() : Browse("MonthlyDrafts", CHECKS, ctl::List) {
  clearsTagsOnEntry();
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  AddCheckOrders(b,
                 {ctl::CHE_FirstName, ctl::CHE_LastName, ctl::CHE_CheckID, ctl::CHE_CheckDate, ctl::CHE_CheckNumber,
                  ctl::CHE_CompanyName},
                 DraftsLeftFilter());
  AddCheckColumns(b, &CHECKS.DraftDay);
  b.setTagging(DraftsTagTable, CHECKS.FirstName);
  b.buttons.insert = BrowseList::Buttons::kNone;
  b.updateForm = "UpdateChecks2";
  b.searchForm = "SearchChecks1";

  callsOnAccepted(ctl::PrintTagged, "EnterCheckNumber");
  callsOnAccepted(ctl::PrintReport, "PrintDraftsRegister");
  callsOnAccepted(ctl::Help, "HelpBrowse");
}

}  // namespace tolve
