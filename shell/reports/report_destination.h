#pragma once
// The first question of every list report: view the report first, print it at
// once, or cancel; its Options window sets the copies, collation, printer and
// print to file (a PDF file). The choices go to the program's printer target
// when OK is pressed, so they hold for the report the caller then makes.
namespace tolve {

enum ReportDestinationResult : int {
  DestinationView = 1,
  DestinationPrint = 2,
  DestinationCancel = 3,
};

// Shows the window (resource windows/ReportDestination.win) and returns the
// choice. Every call starts from one copy, no collation and no file.
int ReportDestination();

}  // namespace tolve
