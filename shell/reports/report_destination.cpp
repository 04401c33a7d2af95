#include "shell/reports/report_destination.h"

#include <optional>
#include <string>

#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/variable.h"
#include "windows/ReportDestination.h"

namespace tolve {

namespace {

constexpr const char* kResource = "ReportDestination";

namespace ctl = win::ReportDestination;

}  // namespace

Destination ReportDestination(const PrintedReport& report) {
  ByteVariable destination;
  StringVariable printerName{50};
  destination = DestinationView;
  printerName = CurrentPrinterText();
  std::optional<ui::PrinterChoice> chosen;
  Destination result;
  ui::ModalWindow w(kResource, {.inOrder = {&destination, &printerName}});
  w.open();
  ui::DisplayControls(*w, 0, 0);
  w.run([&] {
    if (ui::CurrentEvent() != ui::Event::Accepted) return;
    switch (ui::CurrentEventControl()) {
      case ctl::OkButton:
        if (chosen) UsePrinterChoice(*chosen);
        result.printerChosen = chosen.has_value();
        w.close();
        break;
      case ctl::CancelButton:
        destination = DestinationCancel;
        w.close();
        break;
      case ctl::OptionsButton:
        // A cancelled dialog keeps what was chosen before.
        if (auto c = ChoosePrinter(kPrintDialogTitle, ui::PrinterRequest::Print, report)) {
          chosen = c;
          printerName = c->toFile ? std::string(kPdfFileChoice) : c->printer;
          ui::DisplayControls(*w, ctl::Dest_PrinterName, ctl::Dest_PrinterName);
        }
        break;
      default:
        break;
    }
  });
  const int d = static_cast<int>(destination.value());
  result.chosen = d == DestinationPrint || d == DestinationCancel ? d : DestinationView;
  return result;
}

}  // namespace tolve
