#pragma once
// The two registers on plain paper, one line per record in check-date order,
// checks and drafts without a date first: PrintCheckRegister lists the printed
// checks tagged in the check register (tag set 2) with their date, number,
// who was paid, memo and amount; PrintDraftsRegister the drafts with drafts
// left tagged in the monthly drafts (tag set 8), with the check name under
// who was paid, the draft day and the drafts left. Neither writes a record.
// The percentage counts the records read against a fixed 500.
//
// Who was paid is the check's pay-to name, or, when it has none, the business
// the check was written to (the name printed after "Pay To The Order Of").
//
//   CallProcedure("PrintCheckRegister");   // from the check register
#include "platform/values/variable.h"
#include "shell/reports/list_report.h"

namespace tolve {

// What the two registers share: the check's fields and who was paid.
class CheckRegisterReport : public ListReport {
 protected:
  explicit CheckRegisterReport(std::string name);
  report::ReportBindings ReportBindings() override;
  bool WalkRecord() override;

 private:
  StringVariable paidTo_{40};
};

class PrintCheckRegister : public CheckRegisterReport {
 public:
  PrintCheckRegister();
};

class PrintDraftsRegister : public CheckRegisterReport {
 public:
  PrintDraftsRegister();
};

}  // namespace tolve
