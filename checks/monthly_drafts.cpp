#include "checks/monthly_drafts.h"

#include "checks/check_orders.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"
#include "windows/MonthlyDrafts.h"

namespace tolve {

namespace ctl = win::MonthlyDrafts;

// In SQL the text is cast to a number, a superset of the counts the
// predicate reads above 0; the predicate decides.
data::Filter MonthlyDrafts::DraftsLeftFilter() {
  data::Filter f;
  f.sql = "CAST(" + CHECKS.column(CHECKS.X2) + " AS INTEGER) > ?";
  f.params.emplace_back(int64_t{0});
  f.predicate = [] { return CountOfText(CHECKS.X2.text()) > 0; };
  return f;
}

MonthlyDrafts::MonthlyDrafts() : Browse("MonthlyDrafts", CHECKS, ctl::List) {
  clearsTagsOnEntry();
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  AddCheckOrders(b, {ctl::CHE_FirstName, ctl::CHE_LastName, ctl::CHE_CheckID, ctl::CHE_CheckDate, ctl::CHE_CheckNumber,
                     ctl::CHE_CompanyName},
                 DraftsLeftFilter());
  b.addTagColumn();
  b.addColumn(CHECKS.FirstName, "@S15");
  b.addColumn(CHECKS.LastName, "@S15");
  b.addColumn(CHECKS.X1, "@n2");
  b.addColumn(CHECKS.CheckDate, "@D1");
  b.addColumn(CHECKS.CheckNumber, "@S10");
  b.addColumn(CHECKS.Amount, "@n$*10.2");
  b.addColumn(CHECKS.CompanyName, "@S30");
  b.addColumn(CHECKS.City, "@s15");
  b.addColumn(CHECKS.State, "@s2");
  b.addColumn(CHECKS.Zip, "@s12");
  b.addHotField(CHECKS.CheckID);
  b.iconFiles = {"~boxempty.ico", "~check.ico"};
  b.setTagging(DraftsTagTable, CHECKS.FirstName);
  b.buttons.insert = BrowseList::Buttons::kNone;
  b.updateForm = "UpdateChecks2";
  b.searchForm = "SearchChecks1";

  callsOnAccepted(ctl::PrintTagged, "EnterCheckNumber");
  callsOnAccepted(ctl::PrintReport, "PrintDraftsRegister");
  callsOnAccepted(ctl::Help, "HelpBrowse");
}

}  // namespace tolve
