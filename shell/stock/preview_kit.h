#pragma once
// The report-preview kit of the reports on special stock: the recorded pages
// shown in the print preview's viewer (zoom, page moves, marks, page ranges),
// then where the chosen pages go: the printer, or a text file of the pages'
// texts. Also the printer questions these reports ask and the
// repetition of pages for copies the printer cannot make.
#include <string>
#include <string_view>
#include <vector>

namespace tolve {

// The current printer's name for a paper code; empty when it has no such paper.
std::string PrinterPaperNames(int paperCode);

// 1 when the current printer supports the printer property (PropCopies: it
// makes copies itself), else 0.
int PrinterSupports(int property);

// Makes the queue hold the pages as often as the copies need when the output
// cannot make copies itself (a printer without copies, a file): the whole run
// again and again when collating, else each page in turn. The printer target
// is then set to one copy, so the copies are not made twice. Nothing changes
// when the printer makes the copies or for one copy.
void RepeatPagesForCopies(std::vector<std::string>& pages, int copies, bool collate);

struct ReportPreviewOptions {
  std::string caption;  // the preview's caption (empty: its own)
  // The text output offered: a leading "~" and the file name the save dialog
  // proposes ("~REPORT.TXT" proposes "REPORT.TXT"); empty: no text output.
  std::string textOutputFile;
};

enum ReportPreviewResult : int {
  ReportPreviewPrint = 1,    // the pages left in the queue are to be printed
  ReportPreviewNoPrint = 2,  // left without printing (or written to a text file only)
};

// Shows the recorded pages. On ReportPreviewPrint the queue holds the pages
// chosen, to print with the copies the print dialog took (no copies are asked
// here). With a text output offered, the pages may go to a text file instead:
// those count as not printed.
int ShowReportPreview(std::vector<std::string>& pages, const ReportPreviewOptions& options);

// Writes the texts of the pages in the queue to a text file (UTF-8), each
// page top to bottom and left to right, pages parted by a form feed. False
// with `error` set when a page cannot be read or the file cannot be written.
bool WritePagesText(const std::vector<std::string>& pages, const std::string& path, std::string& error);

}  // namespace tolve
