#include "checks/printed_checks.h"

#include "shell/dictionary/dictionary.h"
#include "shell/frame/bind_fields.h"
#include "shell/tagging/tagging.h"
#include "windows/PrintedChecks.h"

namespace tolve {

namespace ctl = win::PrintedChecks;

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
  const std::pair<data::Key*, int> orders[] = {{&CHECKS.KeyFirstName, ctl::CHE_FirstName},
                                               {&CHECKS.KeyLastName, ctl::CHE_LastName},
                                               {&CHECKS.KeyCheckID, ctl::CHE_CheckID},
                                               {&CHECKS.KeyCheckDate, ctl::CHE_CheckDate},
                                               {&CHECKS.KeyCheckNumber, ctl::CHE_CheckNumber},
                                               {&CHECKS.KeyCompanyName, ctl::CHE_CompanyName}};
  int tab = 0;
  for (const auto& [key, entry] : orders) {
    BrowseOrder& o = b.addOrder(key, ++tab);
    o.locatorEntry = entry;
    o.filter = PrintedFilter();
    o.stops = tab == 3 || tab == 4 ? ThumbStops::Kind::Number : ThumbStops::Kind::Text;
  }
  b.addTagColumn();
  b.addColumn(CHECKS.FirstName, "@S15");
  b.addColumn(CHECKS.LastName, "@S15");
  b.addColumn(CHECKS.CheckDate, "@D1");
  b.addColumn(CHECKS.CheckNumber, "@S10");
  b.addColumn(CHECKS.Amount, "@n$*10.2");
  b.addColumn(CHECKS.CompanyName, "@S30");
  b.addColumn(CHECKS.City, "@s15");
  b.addColumn(CHECKS.State, "@s2");
  b.addColumn(CHECKS.Zip, "@s12");
  b.addHotField(CHECKS.CheckID);
  b.iconFiles = {"~boxempty.ico", "~check.ico"};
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
  BindFileFields(*w, PLF);
  return w;
}

}  // namespace tolve
