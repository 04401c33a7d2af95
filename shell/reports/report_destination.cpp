#include "shell/reports/report_destination.h"

#include <string>

#include "platform/report/printer.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "shell/reports/choose_printer.h"
#include "windows/ReportDestination.h"

namespace tolve {

namespace {

constexpr const char* kResource = "ReportDestination";
constexpr const char* kOptionsLabel = "PrintOptions";

// Controls of the destination window.
namespace ctl = win::ReportDestination;
// Controls of the options window.
namespace options = win::ReportDestination::PrintOptions;

struct Choices {
  ByteVariable destination;
  StringVariable printerName{50};
  LongVariable copies;
  ByteVariable collate;
  ByteVariable printToFile;
  StringVariable outputFile{100};
};

void showPrinter(ui::Window& w, Choices& c) {
  c.printerName = report::PrinterTarget::instance().printerName();
  ui::DisplayControls(w, 0, 0);
}

void ShowPrintOptions(Choices& c) {
  ui::ModalWindow w(kResource, {.inOrder = {&c.copies, &c.collate, &c.outputFile, &c.printerName, &c.printToFile}},
                    kOptionsLabel);
  w.open();
  showPrinter(*w, c);
  w.run([&] {
    if (ui::CurrentEvent() == ui::Event::Accepted) {
      switch (ui::CurrentEventControl()) {
        case options::SelectFile: {
          std::string path(text::trimRight(c.outputFile.value()));
          if (ui::FileDialog("Select A File...", path, "PDF Files|*.PDF|All Files|*.*", ui::FileDialogSave))
            c.outputFile = path;
          break;
        }
        case options::OptionsOk:
        case options::OptionsCancel:
          // Both only close: the values take effect with OK of the first window.
          w.close();
          break;
        case options::SelectPrinter:
          if (auto chosen = ChoosePrinter("Select A Printer", ui::PrinterRequest::Setup))
            report::PrinterTarget::instance().setPrinterName(chosen->printer);
          break;
        default:
          break;
      }
    }
    showPrinter(*w, c);
  });
}

}  // namespace

int ReportDestination() {
  Choices c;
  c.destination = DestinationView;
  c.copies = 1;
  ui::ModalWindow w(kResource, {.inOrder = {&c.destination, &c.printerName}});
  w.open();
  showPrinter(*w, c);
  w.run([&] {
    if (ui::CurrentEvent() == ui::Event::Accepted) {
      switch (ui::CurrentEventControl()) {
        case ctl::OkButton: {
          report::PrinterTarget& target = report::PrinterTarget::instance();
          target.setCollate(c.collate.value() != 0);
          target.setCopies(static_cast<int>(c.copies.value()));
          // Print to file left off sends this report to the printer, whatever
          // an earlier report chose: the target is the whole program's.
          target.setPrintToFile(c.printToFile.value() != 0);
          if (c.printToFile.value() != 0) target.setPrintFileName(text::trimRight(c.outputFile.value()));
          w.close();
          break;
        }
        case ctl::CancelButton:
          c.destination = DestinationCancel;
          w.close();
          break;
        case ctl::OptionsButton:
          ShowPrintOptions(c);
          break;
        default:
          break;
      }
    }
    showPrinter(*w, c);
  });
  const int result = static_cast<int>(c.destination.value());
  return result == DestinationPrint || result == DestinationCancel ? result : DestinationView;
}

}  // namespace tolve
