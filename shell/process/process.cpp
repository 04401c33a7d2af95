#include "shell/process/process.h"

#include <stdexcept>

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

// A run over a set SQL alone chooses, on an engine that writes a set in one
// statement rather than spend a round trip on each record (a step spanning
// any range: setWriteStep() 0), into the walked file in the slices'
// transaction.
bool Process::writesWholeSet() const {
  const data::Filter& f = filter();
  if (plain_.empty() || usesTags() || wholeRun_ || written_ || action_ != Action::Put || !sliceTransaction_ ||
      (f.predicate && !f.sqlExact) || !file().isOpen() || file().setWriteStep() != 0)
    return false;
  for (const data::Field& field : file().fields())
    for (const PlainValue& v : plain_)
      if (field.variable == v.field && field.isProtected) return false;
  return true;
}

void Process::givePlainValues() {
  for (const PlainValue& v : plain_) v.field->setText(v.value);
}

int Process::ProcessRecord() {
  if (plain_.empty()) throw std::logic_error(name() + ": no work on the records");
  givePlainValues();
  return file().put();
}

// The set stands for one item of the walk, read once.
void Process::OpenWalk() {
  wholeSet_ = writesWholeSet();
  setPending_ = wholeSet_;
  if (!wholeSet_) WalkingProcedure::OpenWalk();
}

int Process::ReadNextItem(int64_t& amount) {
  if (!wholeSet_) return WalkingProcedure::ReadNextItem(amount);
  amount = 0;
  if (!setPending_) return data::kRecordNotAvailable;
  setPending_ = false;
  return 0;
}

int Process::putWholeSet() {
  givePlainValues();
  std::vector<const Variable*> fields;
  fields.reserve(plain_.size());
  for (const PlainValue& v : plain_) fields.push_back(v.field);
  int64_t changed = 0;
  const int rc = file().putWhere(fields, rangeKey(), filter(), changed);
  if (rc == 0) countRead(changed);
  return rc;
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
    rc = wholeSet_ ? putWholeSet() : ProcessRecord();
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
  if (rc == 0) {
    // A set that held no record: as an empty view.
    if (!wholeSet_ || recordsRead != 0) return true;
    NothingToWalk();
    return false;
  }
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
