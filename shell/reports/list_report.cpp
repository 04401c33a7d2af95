#include "shell/reports/list_report.h"

#include <algorithm>

#include "platform/data/error.h"
#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/picture.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/reports/print_preview.h"
#include "shell/reports/report_destination.h"
#include "shell/tagging/tagging.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

// The progress window shared with the processes, and its controls.
constexpr const char* kProgressResource = "ProgressWindow";
constexpr int kUserText = 2;
constexpr int kPercentText = 3;
constexpr int kCancelButton = 4;

}  // namespace

ListReport::ListReport(std::string name, data::RecordFile& file) : Procedure(std::move(name)), file_(file) {
  keepNoPosition();
  setStartControl(0);
}

ListReport::~ListReport() { closeView(); }

std::unique_ptr<ui::Window> ListReport::LoadProcedureWindow() {
  auto text = ui::windowResource(kProgressResource);
  if (!text) throw ui::StructureError("windows/ProgressWindow.win", 0, "missing");
  return ui::LoadWindowFromText(*text, name(), Bindings());
}

ui::Bindings ListReport::Bindings() { return {.inOrder = {&shownPercentage}}; }

void ListReport::OpenProcedure() {
  destination = ReportDestination();
  if (destination == DestinationCancel) ExitProcedure();  // nothing is open yet
  report_ = report::LoadReport(name(), ReportBindings());
  pages_.clear();
  if (test_ != RecordTest::All) usesFile(TagFile_);
  usesFile(file_);
  OpenFiles();
  PrepareProcedure();
  switch (total_) {
    case Total::FileRecords: recordTotal = file_.records(); break;
    case Total::Constant: recordTotal = constantTotal_; break;
    case Total::FileBytes: recordTotal = file_.fileSizeBytes(); break;
  }
  recordsRead = 0;
  percentage = 0;
  shownPercentage = 0;
  OpenProcedureWindow();
  ui::SetProperty(*window(), kPercentText, ui::PropText, "0% Completed");
  ui::SetProperty(*window(), 0, ui::PropText, "Generating Report");
  ui::SetProperty(*window(), kUserText, ui::PropText, "");
  file_.send("QUICKSCAN=on");
  ProcedureSettings();
}

void ListReport::start() {
  view_ = std::make_unique<data::View>(file_);
  view_->setOrder(order_);
  view_->setFilter(filter_);
  if (view_->open() != 0) StandardWarningNoText(36);
  anyTags_ = test_ != RecordTest::TaggedWhenAny || FirstTagged(tagTable_) != 0;
  if (!readNextToPrint()) {
    finish(false);  // nothing passes: no report, no message
    return;
  }
  report_->setPreviewQueue(&pages_);
  reportOpened_ = true;
}

bool ListReport::readNext() {
  const int rc = view_ && view_->isOpen() ? view_->next() : data::kFileNotOpen;
  if (rc != 0) {
    if (rc != data::kRecordNotAvailable) StandardWarningWithText(35, file_.label());
    endMark_ = true;
    return false;
  }
  endMark_ = false;
  recordsRead += total_ == Total::FileBytes ? file_.lastRecordBytes() : 1;
  if (percentage >= 100) return true;
  // A total of 0 (an estimate of nothing) leaves the percentage where it is.
  if (recordTotal <= 0) return true;
  percentage = static_cast<int>(std::min<int64_t>(recordsRead * 100 / recordTotal, 100));
  if (percentage == shownPercentage.value()) return true;
  shownPercentage = percentage;
  ui::SetProperty(*window(), kPercentText, ui::PropText,
                  picture::format(static_cast<int64_t>(percentage), "@N3") + "% Completed");
  ui::DisplayControls(*window(), 0, 0);
  return true;
}

int ListReport::FilterRecord() {
  if (endMark_) return StopReading;
  switch (test_) {
    case RecordTest::All:
      return TakeRecord;
    case RecordTest::TaggedWhenAny:
      if (!anyTags_) return TakeRecord;
      [[fallthrough]];
    case RecordTest::Tagged:
      return IsTagged(tagTable_, file_.recordPointer()) ? TakeRecord : SkipRecord;
  }
  return TakeRecord;
}

bool ListReport::readNextToPrint() {
  for (;;) {
    readNext();
    const int status = FilterRecord();
    if (status == TakeRecord) return true;
    if (status == StopReading) return false;
  }
}

void ListReport::slice() {
  if (ended_ || !reportOpened_) return;
  for (int64_t i = 0; i < recordsPerTick; ++i) {
    if (!report_->printBand(detailBand_)) {
      // A page that cannot be recorded: the report cannot be finished.
      ui::ShowMessage("The report could not be made.|" + report_->error(), name(), ui::IconHand, ui::ButtonOk);
      finish(false);
      return;
    }
    if (!readNextToPrint()) {
      finish(true);
      return;
    }
  }
}

void ListReport::finish(bool completed) {
  ended_ = true;
  completed_ = completed;
  ui::SetProperty(*window(), 0, ui::PropTimer, 0L);
  ui::PostEvent(*window(), ui::Event::CloseWindow);
}

void ListReport::closeView() {
  if (!view_) return;
  if (file_.isOpen()) file_.send("QUICKSCAN=off");
  view_->close();
  view_.reset();
}

int ListReport::HandleEvent() {
  switch (ui::CurrentEvent()) {
    case ui::Event::OpenWindow:
      if (!view_ && !ended_) start();
      break;
    case ui::Event::Timer:
      slice();
      break;
    case ui::Event::Accepted:
      if (ui::CurrentEventControl() == kCancelButton && !ended_) finish(false);  // no question
      break;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      // Closed between slices (or cancelled): whatever is not finished is cancelled.
      ended_ = true;
      closeView();
      break;
    default:
      break;
  }
  return 0;
}

void ListReport::CloseDownProcedure() {
  closeView();
  if (!report_) return;
  if (completed_ && reportOpened_) {
    bool printed = true;
    bool ok = report_->endPage();
    if (ok && destination == DestinationView) {
      printed = PrintPreview(pages_, caption_) == PreviewPrint;
    }
    if (ok && printed) ok = report_->setProperty(report::PropFlushPreview, "1");
    if (!ok)
      ui::ShowMessage("The report could not be printed.|" + report_->error(), name(), ui::IconHand, ui::ButtonOk);
  }
  report_->close();
  report_.reset();
  pages_.clear();
  ownResponse = completed_ && reportOpened_ ? ResponseCompleted : ResponseCancelled;
}

}  // namespace tolve
