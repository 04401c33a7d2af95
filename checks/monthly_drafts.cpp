#include "checks/monthly_drafts.h"

#include "checks/check_orders.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"
#include "windows/MonthlyDrafts.h"

namespace tolve {

namespace ctl = win::MonthlyDrafts;

// In SQL alone, through the index the file keeps of the drafts (the records
// with a draft day) with drafts left, so that a page reads only its rows in a
// file of any size.
data::Filter MonthlyDrafts::DraftsLeftFilter() {
  data::Filter f;
  f.sql = CHECKS.keptCondition("DRAFTS");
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
