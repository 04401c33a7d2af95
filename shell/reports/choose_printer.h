#pragma once
// The printer dialog as the program shows it: the printers the print service
// lists, starting from the printer target's printer, copies, collation and
// file. With no printer to choose it says why, and a print dialog offers the
// PDF file in its place. The caller applies the choice.
//
//   if (auto c = ChoosePrinter("Select A Printer", ui::PrinterRequest::Setup))
//     report::PrinterTarget::instance().setPrinterName(c->printer);
#include <optional>
#include <string_view>

#include "platform/ui/backend.h"

namespace tolve {

// Nothing when the user cancelled.
std::optional<ui::PrinterChoice> ChoosePrinter(std::string_view title, ui::PrinterRequest::Kind kind);

}  // namespace tolve
