#include "shell/process/process.h"

#include "platform/data/error.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

constexpr int kTransactionSeconds = 2;
// How long the slices' writes may share one transaction.
constexpr auto kTransactionTime = std::chrono::milliseconds(250);

}  // namespace

Process::Process(std::string name, data::RecordFile& file)
    : WalkingProcedure(std::move(name), file, kProgressWindowControls) {
  usesFile(file);
  setTickLimit(TickLimit::AmountRead);
}

// A run left without finishing (an exception) keeps a whole-run transaction's work never.
Process::~Process() { endTransaction(!wholeRun_); }

int Process::commitSlices() { return endTransaction(!wholeRun_ || keepWork_); }

int Process::endTransaction(bool keep) {
  if (!framed_) return 0;
  framed_ = false;
  return keep ? data::commit() : data::rollback();
}

void Process::setMeasure(Measure measure, Total total, int64_t perCycle, int64_t constant) {
  setCounting(measure, total, constant);
  recordsPerTick = perCycle;
}

void Process::setAction(Action action, bool sliceTransaction) {
  action_ = action;
  sliceTransaction_ = sliceTransaction;
}

void Process::OpenProcedure() {
  OpenFiles();
  PrepareProcedure();
  startCounting();
  openProgressWindow(title_, "0% Completed", text_);
  ProcedureSettings();
}

void Process::ShowProgress() {
  if (advancePercentage(/*noTotalMeansDone=*/true)) showPercentText();
}

// An empty view ends the run at once, cancelled and without "Process
// Completed"; so does Cancel, keeping the slices already done.
void Process::NothingToWalk() { finish(Response::Cancelled, nullptr); }
void Process::CancelPressed() {
  if (wholeRun_) discardWork();
  finish(Response::Cancelled, nullptr);
}

// A run that changes its view's records names the view; one that adds to
// another file (an import) names that file, which the user must look to.
void Process::TellFailure() {
  const bool adds = wholeRun_ || &writtenFile() != &file();
  StandardWarning(Warning::ProcessWriteError, action_ == Action::Put ? "Put" : "Delete",
                  adds ? writtenFile().label() : "Process:View");
}

void Process::failed() {
  endReads();
  SaveErrorState();
  if (wholeRun_) discardWork();
  TellFailure();
  // Told (a procedure may tell it in its own words): no later warning tells it again.
  ClearSavedErrorState();
  finish(Response::Cancelled, nullptr);
}

bool Process::BeginSlice() {
  // An exception in a slice undoes that slice alone; a whole run's transaction
  // is undone whole, so it takes no mark (each one would journal again every
  // page the slice changes).
  if (framed_) {
    if (!wholeRun_) data::markTransaction();
    return true;
  }
  if (!sliceTransaction_ || data::inTransaction()) return true;
  if (data::logout(kTransactionSeconds, {&writtenFile()}) != 0) {
    failed();
    return false;
  }
  framed_ = true;
  framedAt_ = os::CoarseClock::now();
  if (!wholeRun_) data::markTransaction();
  return true;
}

bool Process::WalkRecord() {
  int rc = 0;
  try {
    rc = ProcessRecord();
  } catch (...) {
    // Leaving the procedure from within the action: the unfinished slice is
    // not kept, as after a crash, the finished ones are, and no transaction
    // is left open behind it.
    if (framed_) {
      if (wholeRun_)
        discardWork();
      else
        data::rollbackToMark();
      commitSlices();
    }
    throw;
  }
  if (rc == 0) return true;
  // Keep what the slice changed before the failure (the failed write
  // changed nothing), then report the failure itself.
  if (framed_) {
    const int code = data::errorCode();
    const std::string fileCode = data::fileErrorCode(), fileText = data::fileErrorText();
    if (wholeRun_) discardWork();
    commitSlices();
    data::setError(code, writtenFile().label(), action_ == Action::Put ? "PUT" : "DELETE", fileCode, fileText);
  }
  failed();
  return false;
}

void Process::EndSlice(bool atEnd) {
  // A whole run that could not read to its end keeps nothing.
  if (atEnd && wholeRun_ && readFailed()) discardWork();
  const bool due = framed_ && (atEnd || (!wholeRun_ && os::CoarseClock::now() - framedAt_ >= kTransactionTime));
  if (due && commitSlices() != 0) {
    failed();
    return;
  }
  if (!atEnd) return;
  // A read that failed was reported: the run did not reach its end.
  if (readFailed())
    finish(Response::Cancelled, nullptr);
  else
    finish(Response::Completed, "Process Completed");
}

void Process::finish(Response response, const char* shownText) {
  // Cancel, a failure or the end: what finished is kept.
  if (commitSlices() != 0 && response == Response::Completed) {
    failed();
    return;
  }
  ownResponse = response;
  endWalk();
  if (shownText) {
    const int line = kProgressWindowControls.progressText;
    ui::SetProperty(*window(), line, ui::PropText, shownText);
    ui::DisplayControls(*window(), line, line);
  }
}

}  // namespace tolve
