#pragma once
// The walk shared by the skeletons that go through one data file under a
// progress window, a slice of records on each timer tick: the process, the
// list report and the report on special stock.
//
// The walk opens the view in its order and filter when the window opens,
// reads and counts the records (records or bytes, the percentage shown),
// judges each one (FilterRecord: every record, the tagged ones, or the tagged
// ones when the tag table has any), runs the slices, hears Cancel and ends
// the run (timer off, EVENT:CloseWindow posted); the view is closed and
// "QUICKSCAN=off" sent when the window closes. A skeleton fills in the work on
// a record (WalkRecord), its ends (EndSlice, NothingToWalk, CancelPressed) and
// how the progress is shown (ShowProgress).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/view.h"
#include "platform/os/coarse_clock.h"
#include "shell/frame/procedure.h"
#include "windows/ProgressWindow.h"

namespace tolve {

class WalkingProcedure : public Procedure {
 public:
  enum class Measure { Records, Bytes };
  enum class Total { Constant, FileRecords, FileBytes };
  enum class RecordTest { All, Tagged, TaggedWhenAny };
  // What FilterRecord decides.
  enum RecordStatus : int { TakeRecord = 0, StopReading = 1, SkipRecord = 2 };
  // What recordsPerTick counts in a slice: the amount read (records or
  // bytes, by the measure) or the records taken.
  enum class TickLimit { AmountRead, RecordsTaken };

  // The progress window: its resource and the numbers of its controls.
  struct ProgressWindow {
    const char* resource;
    int userText;
    int progressText;
    int cancelButton;
  };

  ~WalkingProcedure() override;

  // Progress state.
  int64_t recordTotal = 0;       // the denominator of the percentage
  int64_t recordsPerTick = 25;   // the size of one slice
  int64_t recordsRead = 0;       // records read, or bytes with the byte measure
  int64_t recordsThisTick = 0;   // the same within the current slice
  int percentage = 0;            // the last computed, at most 100
  ByteVariable shownPercentage;  // the last shown; bound to the progress bar

 protected:
  WalkingProcedure(std::string name, data::RecordFile& file, ProgressWindow progress);

  // ---- Declarations ----
  void setOrder(const data::Key* key) { order_ = key; }  // nullptr: record order
  // An optional order key leaves out the records whose key is blank; with
  // this they are read first (in record order), ahead of the keyed ones.
  void setBlankKeysFirst() { blankKeysFirst_ = true; }
  // A walk that reads the file once through in record order and writes
  // nothing to it (an export): its pages pass through the driver's small
  // cache, which a new process does not have to grow.
  void setReadsOnceThrough() { readsOnceThrough_ = true; }
  void setFilter(data::Filter filter) { filter_ = std::move(filter); }
  void setRecordTest(RecordTest test, int tagTable = 0) {
    test_ = test;
    tagTable_ = tagTable;
  }
  // What a record read counts and the total it is measured against (a
  // constant, or the file's records or bytes when the run starts).
  void setCounting(Measure measure, Total total, int64_t constant = 0) {
    measure_ = measure;
    total_ = total;
    constantTotal_ = constant;
  }
  void setRecordsPerTick(int64_t n) { recordsPerTick = n; }
  // The fields each read takes into the buffer (with the order's key fields);
  // the others keep what they held, and a put writes only those read. Empty
  // (the default): whole records.
  void setColumns(std::vector<const Variable*> fields) { columns_ = std::move(fields); }
  void setTickLimit(TickLimit limit) { tickLimit_ = limit; }
  bool usesTags() const { return test_ != RecordTest::All; }
  // What the walk reads, as one statement over the file would choose it:
  // the range of its order (an optional key's records; nullptr: every
  // record) and its filter.
  const data::Key* rangeKey() const { return blankKeysFirst_ ? nullptr : order_; }
  const data::Filter& filter() const { return filter_; }

  // ---- What a skeleton fills in ----
  // Judges the record just read (the end mark set: StopReading).
  virtual int FilterRecord();
  // The work on the current record in a slice; false when it ended the run.
  virtual bool WalkRecord() = 0;
  // Before the first record of a slice; false when it ended the run.
  virtual bool BeginSlice() { return true; }
  // After a slice; atEnd when its last record was the view's last.
  virtual void EndSlice(bool atEnd) = 0;
  // On EVENT:OpenWindow, once the first record is taken; or when none is.
  virtual void FirstRecordTaken() {}
  virtual void NothingToWalk() { endWalk(); }
  // The Cancel button while the run goes on.
  virtual void CancelPressed() { endWalk(); }
  // After each record read, with it counted: the percentage text when the
  // whole percentage changed.
  virtual void ShowProgress();
  // The walk's source: by default a view over the file in the order and
  // filter. A skeleton walking something else (the lines of a text file)
  // opens it here and reads it in ReadNextItem.
  virtual void OpenWalk();
  // Reads the next item: 0 with `amount` what it counts (a record, or its
  // bytes), 33 at the end, another code for a read error (warning 35 follows).
  virtual int ReadNextItem(int64_t& amount);

  // ---- Helpers ----
  // The total and the counters from zero; after the files are open.
  void startCounting();
  // Opens the progress window with its title and texts and asks the driver
  // for quick sequential reading.
  void openProgressWindow(const std::string& title, const std::string& progressText, const std::string& userText);
  // Recomputes the percentage (no longer once it reached 100); true when it
  // differs from the one shown, which then takes its value. Without a total
  // the percentage stays, or is 100 when `noTotalMeansDone`.
  bool advancePercentage(bool noTotalMeansDone = false);
  // Counts `records` read at once (a statement over the set) as the walk
  // counts each record it reads, the progress shown.
  void countRead(int64_t records);
  // The percentage line: "nnn% Completed".
  void showPercentText();
  // Ends the run: timer off, EVENT:CloseWindow posted. Before the window
  // opens, the run never starts and the window closes as it opens.
  void endWalk();
  void closeView();
  // Ends the read transaction the slices share (before anything that may
  // keep the run waiting on a person, and at the end); the next slice
  // begins another.
  void endReads() { reading_.reset(); }
  // Whether the walk has any record to take by its filter and record test
  // (a skeleton's own judgement aside), read before the run starts and left
  // as it was; a read error counts as a record (the run then reports it).
  // The files must be open.
  bool AnyRecordToWalk();
  // Reads, the same way, each record the walk would take and calls `visit`
  // with it in the buffer, until `visit` returns false. 0, or the error
  // that ended the reading (33 at the end of the records).
  int EachRecordToWalk(const std::function<bool()>& visit);
  bool ended() const { return ended_; }
  // A read failed (warning 35 shown) and ended the records.
  bool readFailed() const { return readFailed_; }

  data::RecordFile& file() const { return file_; }
  data::View* view() const { return view_.get(); }

  // The frame.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  void HandleCommonEvent() override {}
  ui::AfterEvent HandleEvent() override;

 private:
  void start();
  void slice();
  bool readNext();         // false at the end (or after a read error)
  bool readNextToPrint();  // false when no further record is taken
  void openView(bool blankKeys);
  void readThroughSmallCache();

  data::RecordFile& file_;
  ProgressWindow progress_;
  const data::Key* order_ = nullptr;
  data::Filter filter_;
  std::vector<const Variable*> columns_;
  RecordTest test_ = RecordTest::All;
  int tagTable_ = 0;
  Measure measure_ = Measure::Records;
  Total total_ = Total::FileRecords;
  int64_t constantTotal_ = 0;
  TickLimit tickLimit_ = TickLimit::RecordsTaken;
  bool blankKeysFirst_ = false;
  bool readsOnceThrough_ = false;
  bool readingBlankKeys_ = false;

  std::unique_ptr<data::View> view_;
  // The slices' reads share one read transaction for a short while (each
  // read of a batch would otherwise begin and end its own); a write to the
  // file ends it first.
  std::optional<data::ReadTransaction> reading_;
  os::CoarseClock::time_point readingSince_;
  bool started_ = false;
  bool walking_ = false;  // the first record was taken
  bool ended_ = false;
  bool endMark_ = false;
  bool readFailed_ = false;
  bool anyTags_ = true;
  uint64_t narrowedAt_ = 0;  // the tag file's change count when the view was narrowed to its tags; 0 not
};

// The progress window of the processes and list reports ("Progress..."):
// the bar, the procedure's own text, the percentage text and Cancel.
inline constexpr WalkingProcedure::ProgressWindow kProgressWindowControls{
    .resource = "ProgressWindow",
    .userText = win::ProgressWindow::Progress_UserString,
    .progressText = win::ProgressWindow::Progress_PctText,
    .cancelButton = win::ProgressWindow::Progress_Cancel};

}  // namespace tolve
