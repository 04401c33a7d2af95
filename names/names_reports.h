#pragma once
// The names list's list reports, each printing the block of one name (the
// address, four phone lines, the entry and last-access dates):
//   PrintTaggedNames        the names of tag set 1, in last-name order;
//   PrintContactReport      the names with a contact day, in contact order,
//                           with the contact date and the follow-up text;
//   PrintAppointmentReport  the names with an appointment, in appointment
//                           order, with its type, subject, date, time and
//                           AM/PM boxes.
// Each runs the list-report skeleton (ReportDestination, the progress window,
// PrintPreview); nothing to print ends quietly with Response::Cancelled.
//
//   CallProcedure("PrintContactReport");
#include "shell/reports/list_report.h"

namespace tolve {

class PrintTaggedNames : public ListReport {
 public:
  PrintTaggedNames();

 protected:
  report::ReportBindings ReportBindings() override;
};

class PrintContactReport : public ListReport {
 public:
  PrintContactReport();

 protected:
  report::ReportBindings ReportBindings() override;
};

class PrintAppointmentReport : public ListReport {
 public:
  PrintAppointmentReport();

 protected:
  report::ReportBindings ReportBindings() override;
};

}  // namespace tolve
