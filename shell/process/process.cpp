#include "shell/process/process.h"

#include <algorithm>

#include "platform/data/error.h"
#include "platform/values/picture.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

// Controls of the progress window.
constexpr int kPercentText = 3;
constexpr int kUserText = 2;
constexpr int kCancelButton = 4;
constexpr int kTransactionSeconds = 2;

}  // namespace

Process::Process(std::string name, data::RecordFile& file) : Procedure(std::move(name)), file_(file) {
  usesFile(file);
  keepNoPosition();
}

Process::~Process() { closeView(); }

void Process::setMeasure(Measure measure, Total total, int64_t perCycle, int64_t constant) {
  measure_ = measure;
  total_ = total;
  recordsPerCycle = perCycle;
  constantTotal_ = constant;
}

void Process::setAction(Action action, bool sliceTransaction) {
  action_ = action;
  sliceTransaction_ = sliceTransaction;
}

std::unique_ptr<ui::Window> Process::LoadProcedureWindow() {
  auto text = ui::windowResource(kProgressWindow);
  if (!text) throw ui::StructureError("windows/ProgressWindow.win", 0, "missing");
  return ui::LoadWindowFromText(*text, name(), Bindings());
}

ui::Bindings Process::Bindings() { return {.inOrder = {&shownPercentile}}; }

void Process::OpenProcedure() {
  OpenFiles();
  PrepareProcedure();
  switch (total_) {
    case Total::Constant: recordsToProcess = constantTotal_; break;
    case Total::FileRecords: recordsToProcess = file_.records(); break;
    case Total::FileBytes: recordsToProcess = file_.fileSizeBytes(); break;
  }
  recordsProcessed = 0;
  percentile = 0;
  shownPercentile = 0;
  OpenProcedureWindow();
  ui::SetProperty(*window(), 0, ui::PropText, "Processing Records");
  ui::SetProperty(*window(), kPercentText, ui::PropText, "0% Completed");
  ui::SetProperty(*window(), kUserText, ui::PropText, text_);
  file_.send("QUICKSCAN=on");
  ProcedureSettings();
}

void Process::start() {
  view_ = std::make_unique<data::View>(file_);
  view_->setOrder(order_);
  view_->setFilter(filter_);
  if (view_->open() != 0) StandardWarningNoText(36);
  if (!readNext()) finish(ResponseCancelled, nullptr);  // nothing to process
}

bool Process::readNext() {
  const int rc = view_->isOpen() ? view_->next() : data::kFileNotOpen;
  if (rc != 0) {
    if (rc != data::kRecordNotAvailable) {
      StandardWarningWithText(35, file_.label());
      readFailed_ = true;
    }
    return false;
  }
  const int64_t amount = measure_ == Measure::Records ? 1 : file_.lastRecordBytes();
  recordsProcessed += amount;
  recordsThisCycle += amount;
  if (percentile < 100) {
    percentile = recordsToProcess > 0 ? static_cast<int>(std::min<int64_t>(recordsProcessed * 100 / recordsToProcess, 100))
                                      : 100;
    if (percentile != shownPercentile.value()) {
      shownPercentile = percentile;
      ui::SetProperty(*window(), kPercentText, ui::PropText,
                      picture::format(static_cast<int64_t>(percentile), "@N3") + "% Completed");
      ui::DisplayControls(*window(), 1, 1);
    }
  }
  return true;
}

void Process::slice() {
  if (ended_ || !view_) return;
  recordsThisCycle = 0;
  const bool framed = sliceTransaction_ && !data::inTransaction();
  if (framed && data::logout(kTransactionSeconds, {&file_}) != 0) {
    SaveErrorState();
    StandardWarning(31, action_ == Action::Put ? "Put" : "Delete", "Process:View");
    finish(ResponseCancelled, nullptr);
    return;
  }
  bool atEnd = false;
  while (recordsThisCycle < recordsPerCycle) {
    if (const int rc = ProcessRecord(); rc != 0) {
      // Keep what the slice changed before the failure (the failed write
      // changed nothing), then report the failure itself.
      if (framed) {
        const int code = data::errorCode();
        const std::string fileCode = data::fileErrorCode(), fileText = data::fileErrorText();
        data::commit();
        data::setError(code, file_.label(), action_ == Action::Put ? "PUT" : "DELETE", fileCode, fileText);
      }
      SaveErrorState();
      StandardWarning(31, action_ == Action::Put ? "Put" : "Delete", "Process:View");
      finish(ResponseCancelled, nullptr);
      return;
    }
    if (!readNext()) {
      atEnd = true;
      break;
    }
  }
  if (framed && data::commit() != 0) {
    SaveErrorState();
    StandardWarning(31, action_ == Action::Put ? "Put" : "Delete", "Process:View");
    finish(ResponseCancelled, nullptr);
    return;
  }
  if (atEnd) {
    // A read that failed was reported: the run did not reach its end.
    if (readFailed_) finish(ResponseCancelled, nullptr);
    else finish(ResponseCompleted, "Process Completed");
  }
}

void Process::finish(int32_t response, const char* shownText) {
  ended_ = true;
  ownResponse = response;
  ui::SetProperty(*window(), 0, ui::PropTimer, 0L);
  if (shownText) {
    ui::SetProperty(*window(), kPercentText, ui::PropText, shownText);
    ui::DisplayControls(*window(), kPercentText, kPercentText);
  }
  ui::PostEvent(*window(), ui::Event::CloseWindow);
}

void Process::closeView() {
  if (!view_) return;
  if (file_.isOpen()) file_.send("QUICKSCAN=off");
  view_->close();
  view_.reset();
}

int Process::HandleEvent() {
  switch (ui::CurrentEvent()) {
    case ui::Event::OpenWindow:
      if (!view_ && !ended_) start();
      break;
    case ui::Event::Timer:
      slice();
      break;
    case ui::Event::Accepted:
      if (ui::CurrentEventControl() == kCancelButton && !ended_) {
        ended_ = true;
        ownResponse = ResponseCancelled;
        ui::SetProperty(*window(), 0, ui::PropTimer, 0L);
        ui::PostEvent(*window(), ui::Event::CloseWindow);
      }
      break;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      ended_ = true;
      closeView();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace tolve
