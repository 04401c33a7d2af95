#pragma once
// The status line after printing: where the last job that printed went, in
// the first status zone of the outermost open window that has a status line
// (the main window). A printer's job shows its job id, so the user can find
// it in the printer's queue; a file shows its name.
//
//   if (report->setProperty(report::PropFlushPreview, "1")) ShowPrintedJob();
//   // status line: "Printed as job 42 on Office Laser"
#include <string>

namespace tolve {

// The status text for the printer target's last job; empty before any.
std::string PrintedJobText();
// Shows PrintedJobText() in the status line.
void ShowPrintedJob();

}  // namespace tolve
