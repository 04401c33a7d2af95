#include "shell/reports/choose_printer.h"

#include <string>

#include "platform/report/printer.h"
#include "platform/ui/runtime.h"

namespace tolve {

std::optional<ui::PrinterChoice> ChoosePrinter(std::string_view title, ui::PrinterRequest::Kind kind) {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  ui::PrinterRequest r;
  r.title = std::string(title);
  r.kind = kind;
  r.printers = target.backend().printers();
  r.current.printer = target.printerName();
  r.current.copies = target.copies();
  r.current.collate = target.collate();
  r.current.toFile = target.printToFile();
  r.current.fileName = target.printFileName();
  if (r.printers.empty()) {
    const std::string why = target.backend().whyNoPrinter();
    r.note = (why.empty() ? std::string("No printer is installed.") : why) +
             (kind == ui::PrinterRequest::Print ? " The report can be printed to a PDF file."
                                                : " Reports can still be printed to a PDF file.");
  }
  return ui::PrinterDialog(r);
}

}  // namespace tolve
