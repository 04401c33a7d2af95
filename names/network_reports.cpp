#include "names/network_reports.h"

#include "names/names_procedures.h"
#include "names/network.h"
#include "reports/PrintUplineReport.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

// Every MAIL field by its label ("MAI:FirstName"): the reports bind by label.
report::ReportBindings mailFields() {
  report::ReportBindings b;
  for (const data::Field& f : MAIL.fields()) b.byLabel.emplace_back("MAI:" + f.label, f.variable);
  return b;
}

// The upline report counts its percentage against a fixed estimate.
constexpr int64_t kUplineEstimate = 500;

}  // namespace

PrintGenealogy::PrintGenealogy() : ListReport("PrintGenealogy", MAIL) {
  setOrder(&MAIL.KeyLevel);
  setRecordTest(RecordTest::TaggedWhenAny, GenealogyTagTable);
}

report::ReportBindings PrintGenealogy::ReportBindings() { return mailFields(); }

PrintUplineReport::PrintUplineReport() : ListReport("PrintUplineReport", MAIL) {
  setOrder(&MAIL.KeyLevel);
  setFilter(UplineFilter());
  setTotal(Total::Constant, kUplineEstimate);
  setDetailBand(rpt::PrintUplineReport::Detail);
}

report::ReportBindings PrintUplineReport::ReportBindings() { return mailFields(); }

void RegisterNetworkReports(ui::Registry& registry) {
  registerProcedure<PrintGenealogy>(registry, "PrintGenealogy");
  registerProcedure<PrintUplineReport>(registry, "PrintUplineReport");
}

}  // namespace tolve
