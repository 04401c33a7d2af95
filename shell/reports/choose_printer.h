#pragma once
// The one printer dialog of every report, a list report or one on special
// stock: the printers the print service lists and a PDF file, starting from
// the printer target's printer (the PDF file when the target prints to a file
// or no printer is there), one copy, no collation. The PDF file offered is the
// one the report printed to last (key "PdfFile" of its own section in
// tolve.INI), else a file named after the report in the user's documents
// folder; a PDF file chosen is kept there for the report's next print. With
// no printer to choose the dialog says why. A printer setup (a definition's
// printer) offers the printers alone.
//
//   if (auto c = ChoosePrinter(kPrintDialogTitle, ui::PrinterRequest::Print, {"PrintCheckRegister", "Check Register"}))
//     UsePrinterChoice(*c);
//   if (auto c = ChoosePrinter("Select A Printer", ui::PrinterRequest::Setup))
//     report::PrinterTarget::instance().setPrinterName(c->printer);
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/backend.h"

namespace tolve {

// The report a print dialog is for: its procedure (the INI section) and its
// name as the user knows it (the report's title; the procedure when it has none).
struct PrintedReport {
  std::string procedure;
  std::string title;
};

// The PDF file offered for the report.
std::string OfferedPdfFile(const PrintedReport& report);

// Nothing when the user cancelled.
std::optional<ui::PrinterChoice> ChoosePrinter(std::string_view title, ui::PrinterRequest::Kind kind,
                                               const PrintedReport& report = {});

// Sets the printer target to a choice of the print dialog: printer, copies,
// collation and the PDF file.
void UsePrinterChoice(const ui::PrinterChoice& choice);

// The print dialog's title, for every report alike.
inline constexpr const char* kPrintDialogTitle = "Print";

// The print dialog's name for printing to a PDF file.
inline constexpr const char* kPdfFileChoice = "PDF file";

// What the target prints to, as the user reads it: the printer's name, or
// "PDF file" when it prints to a file or no printer is there.
std::string CurrentPrinterText();

}  // namespace tolve
