#pragma once
// The two registers on plain paper, one line per record in check-date order,
// checks and drafts without a date first: PrintCheckRegister lists the printed
// checks tagged in the check register (tag set 2) with their date, number,
// pay-to name, memo and amount; PrintDraftsRegister the drafts with drafts
// left tagged in the monthly drafts (tag set 8), with the check name under the
// pay-to name, the draft day and the drafts left. Neither writes a record.
// The percentage counts the records read against a fixed 500.
//
//   CallProcedure("PrintCheckRegister");   // from the check register
#include "shell/reports/list_report.h"

namespace tolve {

class PrintCheckRegister : public ListReport {
 public:
  PrintCheckRegister();

 protected:
  report::ReportBindings ReportBindings() override;
};

class PrintDraftsRegister : public ListReport {
 public:
  PrintDraftsRegister();

 protected:
  report::ReportBindings ReportBindings() override;
};

}  // namespace tolve
