#pragma once
// The process skeleton: walks the records of one data file in an order and
// filter, changing (or deleting) each one without a form, in slices on the
// timer of a small progress window that shows the percentage and can be
// cancelled between slices.
//
//   class ClearUpline : public Process {
//    public:
//     ClearUpline() : Process("ClearUpline", MAIL) {
//       setText("Clearing Upline");
//       setMeasure(Measure::Bytes, Total::FileBytes, 1000);
//       setEveryRecordGets({{&MAIL.FromWhat, ""}});
//     }
//   };
//
// A run whose work on each record is its own (ProcessRecord) walks record
// by record. One whose every record gets the same values, written plainly
// (setEveryRecordGets), is written by the skeleton: record by record too,
// or, where the engine writes a set in one statement rather than spend a
// round trip on each record (the server), as one statement over the set
// the walk would take (its order's range and its filter), in the slices'
// transaction; the same records changed, the same counts and messages, a
// failure reported as a write's (nothing of the set is then kept). It walks
// when SQL alone cannot choose that set: a filter whose SQL is not exact, a
// tag test, or a protected field written (sealed record by record).
//
// The plain writes of the slices share one transaction for at most a quarter
// of a second of work, committed after the slice that reaches that bound: a
// Cancel, the end or a failure commits what finished; a crash loses at most
// that quarter second, and another station waits no longer than that for the
// file. A failed write or delete keeps the records changed before it (the
// failed one is unchanged), is reported with warning 31 and ends the run
// cancelled, never with "Process Completed".
//
// A process whose work must stand or fall whole (an import) frames the whole
// run in one transaction instead: committed only when the run reaches its end
// with keepWork() still set; Cancel, a failure, a read that failed before the
// end or discardWork() roll it back.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/os/coarse_clock.h"
#include "shell/walk/walking_procedure.h"

namespace tolve {

// The progress window shared by processes and reports ("Progress...").
inline constexpr const char* kProgressWindow = kProgressWindowControls.resource;

class Process : public WalkingProcedure {
 public:
  enum class Action { Put, Delete };
  // A field and the value every record the run takes gets ("" blanks a
  // text, "0" zeros a number).
  struct PlainValue {
    Variable* field;
    std::string value;
  };

  Process(std::string name, data::RecordFile& file);
  ~Process() override;

  // The process's own names for the walk's counters.
  int64_t& recordsToProcess = recordTotal;
  int64_t& recordsPerCycle = recordsPerTick;
  int64_t& recordsProcessed = recordsRead;
  int64_t& recordsThisCycle = recordsThisTick;
  int& percentile = percentage;
  ByteVariable& shownPercentile = shownPercentage;

 protected:
  // ---- Declarations ----
  void setText(std::string text) { text_ = std::move(text); }
  // The progress window's caption ("Processing Records" unless said otherwise).
  void setTitle(std::string title) { title_ = std::move(title); }
  // How progress is measured: records or bytes, the total (a constant, or
  // the file's records or bytes) and the amount per timer tick.
  void setMeasure(Measure measure, Total total, int64_t perCycle, int64_t constant = 0);
  // What the action does on failure ("Put" or "Delete" in warning 31), and
  // whether the slice's writes share one transaction (plain writes); actions
  // that write through a routine with its own transaction say false.
  void setAction(Action action, bool sliceTransaction = true);
  // The whole run in one transaction, kept only when it completes (see above).
  void setWholeRunTransaction() { wholeRun_ = true; }
  // The file the action writes, when it is not the one walked (a run reading
  // one file and adding to another): the transaction is taken on it.
  void setWrittenFile(data::RecordFile& file) { written_ = &file; }
  // The run's work is not to be kept, whatever its end.
  void discardWork() { keepWork_ = false; }
  // Every record the run takes gets these values by a plain put (see
  // above); a procedure stating them gives no ProcessRecord of its own.
  void setEveryRecordGets(std::vector<PlainValue> values) { plain_ = std::move(values); }

  // The action on the current record: 0 when it succeeded, else an error
  // (the warning of a write routine, if one is used, has been shown). By
  // default the values of setEveryRecordGets, put.
  virtual int ProcessRecord();

  // The frame.
  void OpenProcedure() override;

  // The walk.
  bool BeginSlice() override;
  bool WalkRecord() override;
  void EndSlice(bool atEnd) override;
  void NothingToWalk() override;
  void CancelPressed() override;
  void ShowProgress() override;
  void OpenWalk() override;
  int ReadNextItem(int64_t& amount) override;

  // How a failed action is told: warning 31 unless said otherwise. The saved
  // error is the one to tell; it is cleared after.
  virtual void TellFailure();
  // Ends the run: the work kept or undone, the response, and the text shown
  // ("Process Completed") when there is one.
  void finish(Response response, const char* shownText);

 private:
  void failed();                // told, the run ends cancelled
  int commitSlices();           // commits the open transaction, if any
  bool writesWholeSet() const;  // the set in one statement (above)
  void givePlainValues();       // the buffer takes setEveryRecordGets' values
  int putWholeSet();            // the statement, its records counted

  int endTransaction(bool keep);  // commits or rolls back the open transaction, if any
  data::RecordFile& writtenFile() const { return written_ ? *written_ : file(); }

  std::string text_;
  std::string title_ = "Processing Records";
  bool wholeRun_ = false;
  bool keepWork_ = true;
  Action action_ = Action::Put;
  bool sliceTransaction_ = true;
  data::RecordFile* written_ = nullptr;  // nullptr: the walked file
  bool framed_ = false;                  // the slices are in a transaction of their own
  os::CoarseClock::time_point framedAt_;
  std::vector<PlainValue> plain_;
  bool wholeSet_ = false;    // this run writes the set in one statement
  bool setPending_ = false;  // that statement is still to run
};

}  // namespace tolve
