/*
 * Runs the print dialog for a report and hands its answer to the shared printer target.
 * ChoosePrinter fills a request from the target's present printer and the offered PDF file, shows
 * the dialog and returns the choice without touching the target. A caller passes that choice to
 * UsePrinterChoice, which sets the target for the pages that follow. CurrentPrinterText reads the
 * same target back for display.
 */
#include "shell/reports/choose_printer.h"

#include <string>

#include "platform/os/folders.h"
#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"

namespace tolve {

namespace {

constexpr const char* kPdfFileKey = "PdfFile";

// A report's name as a file's name: no folder separators, no leading dot.
std::string fileNameOf(std::string name) {
  // The cast keeps bytes above 127, as in UTF-8 letters, from counting as negative and being
  // replaced like control characters.
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ') c = '_';
  while (!name.empty() && (name.front() == '.' || name.front() == ' ')) name.erase(0, 1);
  // A name of dots and spaces alone is used up by the loop above, so it gets a fixed name.
  return name.empty() ? std::string("Report") : name;
}

}  // namespace

// "Sales 1/2" with no remembered file gives "Sales 1_2.pdf" in the documents folder.
std::string OfferedPdfFile(const PrintedReport& report) {
  if (!report.procedure.empty()) {
    std::string last(text::trim(ini::get("tolve.INI", report.procedure, kPdfFileKey)));
    if (!last.empty()) return last;
  }
  const std::string name(text::trim(report.title.empty() ? report.procedure : report.title));
  return (os::documentsFolder() / (fileNameOf(name) + ".pdf")).string();
}

std::optional<ui::PrinterChoice> ChoosePrinter(std::string_view title, ui::PrinterRequest::Kind kind,
                                               const PrintedReport& report) {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  ui::PrinterRequest r;
  r.title = std::string(title);
  r.kind = kind;
  r.printers = target.backend().printers();
  r.current.printer = target.printerName();
  // Every report starts from one copy, not collated.
  r.current.copies = 1;
  r.current.collate = false;
  r.current.toFile = target.printToFile();
  if (kind == ui::PrinterRequest::Print) r.current.fileName = OfferedPdfFile(report);
  if (r.printers.empty()) {
    const std::string why = target.backend().whyNoPrinter();
    r.note = (why.empty() ? std::string("No printer is installed.") : why) +
             (kind == ui::PrinterRequest::Print ? " The report can be printed to a PDF file."
                                                : " Reports can still be printed to a PDF file.");
  }
  // The file is remembered once chosen, whether or not the report is then printed.
  std::optional<ui::PrinterChoice> chosen = ui::PrinterDialog(r);
  if (chosen && chosen->toFile && !report.procedure.empty() && !text::isBlank(chosen->fileName))
    ini::put("tolve.INI", report.procedure, kPdfFileKey, text::trimRight(chosen->fileName));
  return chosen;
}

void UsePrinterChoice(const ui::PrinterChoice& choice) {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  // A PDF choice leaves the target's printer name as it was.
  if (!choice.toFile) target.setPrinterName(choice.printer);
  target.setCopies(choice.copies);
  target.setCollate(choice.collate);
  target.setPrintToFile(choice.toFile);
  if (choice.toFile) target.setPrintFileName(choice.fileName);
}

std::string CurrentPrinterText() {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  if (target.printToFile() || target.backend().printers().empty()) return kPdfFileChoice;
  return target.printerName();
}

}  // namespace tolve
