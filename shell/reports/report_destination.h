#pragma once
// The first question of every list report: view the report first, print it at
// once, or cancel, with the printer it prints on shown ("PDF file" when it
// prints to a file or no printer is there). Options opens the print dialog
// (choose_printer.h: the printer, copies, collation or a PDF file); its
// choice goes to the program's printer target when OK is pressed, so it holds
// for the report the caller then makes. Cancel and the close box apply nothing.
//
//   const Destination d = ReportDestination({"PrintCheckRegister", "Check Register"});
//   if (d.chosen == DestinationCancel) return;
//   if (!d.printerChosen) { /* ask the print dialog when the report prints */ }
#include "shell/reports/choose_printer.h"

namespace tolve {

enum ReportDestinationResult : int {
  DestinationView = 1,
  DestinationPrint = 2,
  DestinationCancel = 3,
};

struct Destination {
  int chosen = DestinationView;  // a ReportDestinationResult
  bool printerChosen = false;    // the print dialog was answered and its choice applied
};

// Shows the window (resource windows/ReportDestination.win) for `report` and
// returns the choice.
Destination ReportDestination(const PrintedReport& report = {});

}  // namespace tolve
