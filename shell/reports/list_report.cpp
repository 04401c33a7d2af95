#include "shell/reports/list_report.h"

#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/reports/choose_printer.h"
#include "shell/reports/print_preview.h"
#include "shell/reports/print_status.h"
#include "shell/reports/report_destination.h"

namespace tolve {

namespace {
// The title of the messages that say the report was not made or printed.
constexpr const char* kNotPrintedTitle = "Report Not Printed";
}  // namespace

ListReport::ListReport(std::string name, data::RecordFile& file)
    : WalkingProcedure(std::move(name), file, kProgressWindowControls) {
  setStartControl(0);
}

void ListReport::OpenProcedure() {
  report_ = report::LoadReport(name(), ReportBindings());
  const Destination d = ReportDestination(printedReport());
  destination = d.chosen;
  printerChosen_ = d.printerChosen;
  // Printed at once: the printer is asked before the pages are made.
  if (destination == DestinationCancel || (destination == DestinationPrint && !choosePrinter())) {
    report_.reset();
    ExitProcedure();  // nothing is open yet
  }
  pages_.clear();
  if (usesTags()) usesFile(TagFile_);
  usesFile(file());
  OpenFiles();
  PrepareProcedure();
  startCounting();
  openProgressWindow("Generating Report", "0% Completed", "");
  ProcedureSettings();
}

PrintedReport ListReport::printedReport() const {
  return {name(), report_ && !report_->layout().title.empty() ? report_->layout().title : name()};
}

bool ListReport::choosePrinter() {
  if (printerChosen_) return true;
  std::optional<ui::PrinterChoice> chosen =
      ChoosePrinter(kPrintDialogTitle, ui::PrinterRequest::Print, printedReport());
  if (!chosen) return false;
  UsePrinterChoice(*chosen);
  printerChosen_ = true;
  return true;
}

void ListReport::FirstRecordTaken() {
  report_->setPreviewQueue(&pages_);
  reportOpened_ = true;
}

bool ListReport::WalkRecord() {
  if (report_->printBand(detailBand_)) return true;
  // A page that cannot be recorded: the report cannot be finished.
  ui::ShowMessage("The report could not be made.|" + report_->error(), kNotPrintedTitle, ui::IconHand, ui::ButtonOk);
  finish(false);
  return false;
}

// A read that failed half way (warning 35 shown) ended the records early: the
// pages made so far are not the report, so nothing of it is printed.
void ListReport::EndSlice(bool atEnd) {
  if (atEnd) finish(!readFailed());
}

void ListReport::finish(bool completed) {
  completed_ = completed;
  endWalk();
}

void ListReport::CloseDownProcedure() {
  closeView();
  if (!report_) return;
  if (completed_ && reportOpened_) {
    bool printed = true;
    bool ok = report_->endPage();
    if (ok && destination == DestinationView) {
      // A Cancel in the print dialog goes back to the preview.
      printed = PrintPreview(pages_, caption_, false, [this] { return choosePrinter(); }) == PreviewPrint;
    }
    if (ok && printed) {
      ok = report_->setProperty(report::PropFlushPreview, "1");
      if (ok) ShowPrintedJob();
    }
    if (!ok)
      ui::ShowMessage("The report could not be printed.|" + report_->error(), kNotPrintedTitle, ui::IconHand,
                      ui::ButtonOk);
  }
  report_->close();
  report_.reset();
  pages_.clear();
  ownResponse = completed_ && reportOpened_ ? Response::Completed : Response::Cancelled;
}

}  // namespace tolve
