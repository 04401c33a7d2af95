/*
 * Sets up a browse of CHECKS limited to printed checks. The constructor hands the one filter to
 * the check orders and connects three buttons to other procedures. PLF is opened for the window,
 * whose controls are bound to its fields once the base class has built it.
 */
#include "checks/printed_checks.h"

#include "checks/check_orders.h"
#include "shell/dictionary/dictionary.h"
#include "shell/frame/bind_fields.h"
#include "shell/tagging/tagging.h"
#include "windows/PrintedChecks.h"

namespace tolve {

namespace ctl = win::PrintedChecks;

// The flag travels as a bound parameter, so the SQL holds only the column name and a placeholder.
data::Filter PrintedChecks::PrintedFilter() {
  data::Filter f;
  f.sql = CHECKS.column(CHECKS.Done) + " = ?";
  f.params.emplace_back(std::string("Y"));
  return f;
}

PrintedChecks::PrintedChecks() : Browse("PrintedChecks", CHECKS, ctl::List) {
  usesFile(PLF);
  clearsTagsOnEntry();
  BrowseList& b = list();
  b.setSheet(ctl::Sheet);
  AddCheckOrders(b,
                 {ctl::CHE_FirstName, ctl::CHE_LastName, ctl::CHE_CheckID, ctl::CHE_CheckDate, ctl::CHE_CheckNumber,
                  ctl::CHE_CompanyName},
                 PrintedFilter());
  AddCheckColumns(b);
  b.setTagging(PrintedChecksTagTable, CHECKS.FirstName);
  b.buttons.insert = BrowseList::Buttons::kNone;
  b.updateForm = "UpdateChecks";
  b.searchForm = "SearchChecks";

  callsOnAccepted(ctl::ReprintTagged, "ReprintTaggedChecks");
  callsOnAccepted(ctl::PrintReport, "PrintCheckRegister");
  callsOnAccepted(ctl::Help, "HelpBrowse");
}

std::unique_ptr<ui::Window> PrintedChecks::LoadProcedureWindow() {
  auto w = Browse::LoadProcedureWindow();
  // Binding needs an existing window, so it follows the base call.
  BindFileFields(*w, PLF);
  return w;
}

}  // namespace tolve
