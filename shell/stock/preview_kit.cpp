#include "shell/stock/preview_kit.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "shell/reports/print_preview.h"
#include "shell/reports/report_texts.h"
#include "windows/ReportPreviewKit.h"

namespace tolve {

namespace {

constexpr const char* kKitWindow = "ReportPreviewKit";
namespace ctl = win::ReportPreviewKit;
constexpr int kToPrinter = 1, kToTextFile = 2;

// Asks where the chosen pages go: kToPrinter, kToTextFile (the text file was
// written by `writeText`, which is asked again until it succeeds or the user
// gives up) or 0 (cancelled).
int AskOutput(const std::function<bool()>& writeText) {
  LongVariable output;
  output = kToPrinter;
  ui::ModalWindow w(kKitWindow, {.inOrder = {&output}});
  w.open();
  ui::DisplayControls(*w, 0, 0);
  int answer = 0;
  w.run([&] {
    if (ui::CurrentEvent() != ui::Event::Accepted) return;
    if (ui::CurrentEventControl() == ctl::KitOk) {
      ui::UpdateFromControls(0, 0);
      if (output.value() == kToTextFile) {
        if (writeText()) {
          answer = kToTextFile;
          w.close();
        }
      } else {
        answer = kToPrinter;
        w.close();
      }
    } else if (ui::CurrentEventControl() == ctl::KitCancel) {
      answer = 0;
      w.close();
    }
  });
  return answer;
}

// The file name a text output proposes: the kit's default without its "~".
std::string proposedName(std::string_view option) {
  std::string_view name = text::trim(option);
  if (!name.empty() && name.front() == '~') name.remove_prefix(1);
  return std::string(name);
}

}  // namespace

std::string PrinterPaperNames(int paperCode) { return report::PrinterTarget::instance().paperName(paperCode); }

int PrinterSupports(int property) {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  switch (property) {
    case report::PropCopies:
      // A file cannot make copies: they are made by repeating the pages.
      return target.supportsCopies() && !target.printToFile() ? 1 : 0;
    case report::PropPrinterName:
    case report::PropCollate:
    case report::PropPrintToFile:
    case report::PropPrintFileName:
    case report::PropPaperSize:
    case report::PropPaperWidth:
    case report::PropPaperHeight:
      return 1;
    default:
      return 0;
  }
}

void RepeatPagesForCopies(std::vector<std::string>& pages, int copies, bool collate) {
  report::PrinterTarget& target = report::PrinterTarget::instance();
  if (copies <= 1 || pages.empty()) return;
  if (PrinterSupports(report::PropCopies) == 1) return;
  std::vector<std::string> repeated;
  repeated.reserve(pages.size() * static_cast<size_t>(copies));
  if (collate) {
    for (int c = 0; c < copies; ++c) repeated.insert(repeated.end(), pages.begin(), pages.end());
  } else {
    for (const std::string& p : pages)
      for (int c = 0; c < copies; ++c) repeated.push_back(p);
  }
  pages = std::move(repeated);
  target.setCopies(1);
}

bool WritePagesText(const std::vector<std::string>& pages, const std::string& path, std::string& error) {
  std::string out;
  bool first = true;
  for (const std::string& name : pages) {
    const std::string file(text::trimRight(name));
    std::optional<report::Page> page = report::Page::load(file);
    if (!page) {
      error = "The report's page file " + file + " could not be read.";
      return false;
    }
    if (!first) out += '\f';
    first = false;
    out += report::pageText(*page);
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "The file " + path + " could not be created.";
    return false;
  }
  const std::string utf8 = text::toUtf8(out);
  f.write(utf8.data(), static_cast<std::streamsize>(utf8.size()));
  f.close();
  if (!f) {
    error = "The file " + path + " could not be written completely.";
    return false;
  }
  return true;
}

int ShowReportPreview(std::vector<std::string>& pages, const ReportPreviewOptions& options) {
  const bool textOffered = !text::trim(options.textOutputFile).empty();
  const ReportDisplayStrings& texts = reportDisplayStrings();
  for (;;) {
    if (pages.empty()) return ReportPreviewNoPrint;
    if (PrintPreview(pages, options.caption) != PreviewPrint) return ReportPreviewNoPrint;
    // The copies are the print dialog's, asked once before the report ran.
    if (!textOffered) return ReportPreviewPrint;
    auto writeText = [&]() {
      std::string path = proposedName(options.textOutputFile);
      if (!ui::FileDialog(texts.AsciiOutTitle, path, texts.AsciiOutMasks, ui::FileDialogSave)) return false;
      std::string error;
      if (WritePagesText(pages, path, error)) return true;
      ui::ShowMessage(error, "Text Output", ui::IconHand, ui::ButtonOk);
      return false;
    };
    const int output = AskOutput(writeText);
    if (output == kToPrinter) return ReportPreviewPrint;
    if (output == kToTextFile) return ReportPreviewNoPrint;
    // Cancelled: back to the pages.
  }
}

}  // namespace tolve
