#include "shell/tagging/tagging.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/error.h"
#include "platform/data/lost_connection.h"
#include "platform/data/write_turn.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/run_state.h"
#include "shell/files/open_data_file.h"
#include "windows/S_TAG_RSC.h"

namespace tolve {

namespace {

constexpr const char* kResource = "S_TAG_RSC";
// Controls of the two progress windows, which are alike.
namespace ctl = win::S_TAG_RSC;
static_assert(ctl::ProgressThermometer == ctl::P4_PROGRESSWINDOW::ProgressThermometer &&
              ctl::UserString == ctl::P4_PROGRESSWINDOW::UserString &&
              ctl::PctText == ctl::P4_PROGRESSWINDOW::PctText &&
              ctl::ProgressCancel == ctl::P4_PROGRESSWINDOW::ProgressCancel);
constexpr int kCountStep = 100;  // records read per counting step
constexpr int kClearStep = 10;   // deletions per clearing step
constexpr int kQuiet = 50;       // deletions done before a window opens

// A walk's writes share one transaction for at most kBatchTime; between two
// batches the walk lets in the stations waiting their turn to write (for at
// most kTurnWait), then pauses kBatchPause, long enough for a writer that
// takes no turn (it tries the lock every millisecond) to get in.
constexpr auto kBatchTime = std::chrono::milliseconds(200);
constexpr auto kTurnWait = std::chrono::milliseconds(1000);
constexpr auto kBatchPause = std::chrono::milliseconds(3);
// A write that meets another station's lock waits the driver's wait this many
// times before it is reported.
constexpr int kLockTries = 2;

// The run's tag count of one table, and whether FirstTagged holds a use of the file.
struct TagCounts {
  int table = 0;
  long count = 0;
  bool listing = false;
};
TagCounts& counts() { return runState<TagCounts>(); }

int TagUserNumber() { return 0; }

// The fields that name a set's tags: this user's, in `table`.
data::RecordFile::FieldValues TagSet(int table) {
  return {{&TagFile_.Usr, int64_t{TagUserNumber()}}, {&TagFile_.Tbl, int64_t{table}}};
}

// The wait cursor while a walk runs (when there is a window runtime).
void Cursor(std::string_view cursor) {
  if (ui::CurrentBackend()) ui::SetMouseCursor(cursor);
}

void OpenTagFile() { AcquireFile(TagFile_); }
void CloseTagFile() { ReleaseFile(TagFile_); }

TagWalk* activeWalk = nullptr;

// A write to the tag file, tried again while another station holds the file.
// Outside a walk of this station it waits its turn: another station's walk
// lets it in between two batches, however late it comes.
int WriteTag(const std::function<int()>& write) {
  std::optional<data::WriteTurn> turn;
  if (!activeWalk && turn.emplace(TagFile_).busy()) return data::setError(data::kFileLocked, TagFile_.label());
  int code = data::kNoError;
  for (int i = 0; i < kLockTries; ++i)
    if ((code = write()) != data::kFileLocked) break;
  return code;
}

// True when the write succeeded. A file another station kept locked, or a
// disk that is full, or the data server's connection lost, is reported (once
// per walk `walk`) and the tag stays as it was: the file is whole, the program
// goes on. Any other failure ends the program.
bool CheckTagWrite(int code, std::string_view operation, bool diskFull, TagWalk* walk) {
  if (code == data::kNoError) return true;
  const bool lost = data::errorIsConnectionLost();
  if (code == data::kFileLocked || diskFull || lost) {
    const bool reported = walk && walk->stopped();
    if (walk) walk->stop();
    const std::string why =
        lost       ? data::fileErrorText() + " The tags were not all changed; the next change connects again. ("
        : diskFull ? "The disk holding the data folder " + data::dataFolderPath() +
                         " is full; the tags were not all changed. Make room on the disk, then try again. ("
                   : "The tag file is in use at another station and stayed locked; the tags were not all changed. "
                     "Please try again in a moment. (";
    if (!reported && ui::CurrentBackend())
      ui::ShowMessage(why + std::string(operation) + ")", "Tagging", ui::IconExclamation, ui::ButtonOk);
    return false;
  }
  std::string text =
      "Error #" + std::to_string(code) + " - " + data::errorTextFor(code) + " (" + std::string(operation) + ")";
  if (ui::CurrentBackend()) {
    try {
      ui::ShowMessage(text, "Halt", ui::IconHand, ui::ButtonOk);
    } catch (...) {
      // The program ends all the same.
    }
  }
  FatalStop({}, 1);
}

bool CheckTagWrite(int code, std::string_view operation) {
  return CheckTagWrite(code, operation, code != data::kNoError && data::errorIsDiskFull(), activeWalk);
}

void FillTagKey(int table, int64_t pointer) {
  TagFile_.Usr = TagUserNumber();
  TagFile_.Tbl = table;
  TagFile_.Ptr = pointer;
}

// True when the tag record just read belongs to another table or user, or the read failed.
bool TagRecordOutside(int table, int readCode) {
  return readCode != data::kNoError || TagFile_.Tbl.value() != table || TagFile_.Usr.value() != TagUserNumber();
}

// Positions the value key at a table's first tag and reads it.
int ReadFirstOfTable(int table) {
  TagFile_.clear();
  TagFile_.Usr = TagUserNumber();
  TagFile_.Tbl = table;
  TagFile_.setKeyOrderAt(TagFile_.ValKey);
  return TagFile_.next();
}

// True when ReadFirstOfTable(table), answering `readCode`, found the set
// empty: it read another set's tag or came to the file's end (not an error).
bool SetReadEmpty(int table, int readCode) {
  return TagRecordOutside(table, readCode) && (readCode == data::kNoError || readCode == data::kRecordNotAvailable);
}

void IncrementTagCount(int table) {
  TagCounts& c = counts();
  if (c.table == table)
    ++c.count;
  else
    c.table = 0, c.count = 0;
}
void DecrementTagCount(int table) {
  TagCounts& c = counts();
  if (c.table == table)
    --c.count;
  else
    c.table = 0, c.count = 0;
}

// A progress window of the resource, run on a timer until `step` says the walk
// is over or Cancel is pressed (when `cancellable`).
void RunProgress(std::unique_ptr<ui::Window>& loaded, const std::string& what, bool cancellable,
                 const std::function<bool()>& step) {
  ui::ModalWindow w(std::move(loaded));
  w.open();
  ui::SetProperty(*w, ctl::UserString, ui::PropText, what);
  ui::SetProperty(*w, ctl::ProgressThermometer, ui::PropRangeLow, 0L);
  ui::SetProperty(*w, ctl::ProgressThermometer, ui::PropRangeHigh, 100L);
  if (!cancellable) ui::SetProperty(*w, ctl::ProgressCancel, ui::PropHide, 1L);
  ui::SetProperty(*w, 0, ui::PropTimer, 1L);
  bool ended = false;
  w.run([&] {
    switch (ui::CurrentEvent()) {
      case ui::Event::Timer:
        if (!ended && step()) {
          ended = true;
          w.close();
        }
        break;
      case ui::Event::Accepted:
        if (ui::CurrentEventControl() == ctl::ProgressCancel && cancellable && !ended) {
          ended = true;
          w.close();
        }
        break;
      default:
        break;
    }
  });
}

void RecountTags(int table) {
  OpenTagFile();
  long count = 0;
  // One query counts them (the walk record by record below only when it
  // fails); more than a step's worth still shows the counting window, done.
  int64_t counted = 0;
  if (TagFile_.countRecords(TagSet(table), counted) == data::kNoError) {
    if (counted > kCountStep) {
      auto w = ui::LoadWindow(kResource, {}, "P9$PROGRESSWINDOW");
      RunProgress(w, "Counting Tags", false, [&] {
        if (ui::InnermostWindow()) {
          ui::SetProperty(ctl::PctText, ui::PropText, std::to_string(counted));
          ui::SetProperty(ctl::ProgressThermometer, ui::PropProgress, 100L);
        }
        return true;
      });
    }
    CloseTagFile();
    counts().count = static_cast<long>(counted);
    return;
  }
  if (!TagRecordOutside(table, ReadFirstOfTable(table))) {
    Cursor("Wait");
    count = 1;
    const int64_t total = TagFile_.records();
    // One step: up to 100 records; true when the table's tags are counted.
    auto step = [&]() {
      for (int i = 0; i < kCountStep; ++i) {
        if (TagRecordOutside(table, TagFile_.next())) return true;
        ++count;
      }
      return false;
    };
    if (!step()) {
      auto w = ui::LoadWindow(kResource, {}, "P9$PROGRESSWINDOW");
      RunProgress(w, "Counting Tags", false, [&] {
        bool done = step();
        if (ui::InnermostWindow()) {
          ui::SetProperty(ctl::PctText, ui::PropText, std::to_string(count));
          ui::SetProperty(ctl::ProgressThermometer, ui::PropProgress,
                          total > 0 ? static_cast<long>(count * 100 / total) : 0L);
        }
        return done;
      });
    }
    Cursor("");
  }
  CloseTagFile();
  counts().count = count;
}

}  // namespace

void SetTag_(int table, int64_t pointer, std::string_view value) {
  if (table == 0 || pointer == 0) return;
  if (activeWalk && activeWalk->stopped()) return;
  OpenTagFile();
  // One tag per record: the add is refused (duplicate key, nothing written)
  // when the record is tagged already, and the tag then takes the new value.
  FillTagKey(table, pointer);
  TagFile_.Val = value.substr(0, 10);
  const int added = WriteTag([] { return TagFile_.add(); });
  if (added == data::kDuplicateKey && TagFile_.get(TagFile_.PtrKey) == data::kNoError) {
    TagFile_.Val = value.substr(0, 10);
    CheckTagWrite(WriteTag([] { return TagFile_.put(); }), "SetTag_/PUT");
  } else if (CheckTagWrite(added, "SetTag_/ADD")) {
    IncrementTagCount(table);
  }
  CloseTagFile();
  if (activeWalk) activeWalk->wrote();
}

void ClrTag_(int table, int64_t pointer) {
  if (table == 0 || pointer == 0) return;
  if (activeWalk && activeWalk->stopped()) return;
  OpenTagFile();
  FillTagKey(table, pointer);
  if (TagFile_.get(TagFile_.PtrKey) == data::kNoError &&
      CheckTagWrite(WriteTag([] { return TagFile_.erase(); }), "ClrTag_/DELETE"))
    DecrementTagCount(table);
  TagFile_.clear();
  CloseTagFile();
  if (activeWalk) activeWalk->wrote();
}

bool IsTagged(int table, int64_t pointer) {
  if (table == 0 || pointer == 0) return false;
  OpenTagFile();
  FillTagKey(table, pointer);
  const bool found = TagFile_.get(TagFile_.PtrKey) == data::kNoError;
  if (!found) TagFile_.clear();
  CloseTagFile();
  return found;
}

int64_t FirstTagged(int table) {
  if (table == 0) return 0;
  if (counts().listing) {
    // A listing left unfinished gives its use back before a new one starts.
    counts().listing = false;
    CloseTagFile();
  }
  OpenTagFile();
  counts().listing = true;
  if (TagRecordOutside(table, ReadFirstOfTable(table))) {
    counts().listing = false;
    CloseTagFile();
    return 0;
  }
  return TagFile_.Ptr.value();
}

int64_t NextTagged(int table) {
  if (table == 0 || !counts().listing) return 0;
  if (TagRecordOutside(table, TagFile_.next())) {
    counts().listing = false;
    CloseTagFile();
    return 0;
  }
  return TagFile_.Ptr.value();
}

std::vector<int64_t> TaggedPointers(int table, size_t limit, bool& complete) {
  std::vector<int64_t> out;
  complete = false;
  if (table == 0) return out;
  OpenTagFile();
  // One query for them all (one more than the limit tells that there are more).
  const int rc = TagFile_.valuesInKeyOrder(TagFile_.PtrKey, TagFile_.Ptr, TagSet(table), limit + 1, out);
  CloseTagFile();
  complete = rc == data::kNoError && out.size() <= limit;
  if (!complete) out.clear();
  return out;
}

bool NarrowToTagged(data::Filter& filter, int table, size_t* count) {
  bool complete = false;
  const std::vector<int64_t> tagged = TaggedPointers(table, kMaxTagsInQuery, complete);
  if (!complete) return false;
  if (count) *count = tagged.size();
  // The record pointer column is the table's own; the pointers are bound,
  // after the filter's own parameters, in the order of the conditions.
  std::string in = tagged.empty() ? std::string("0") : "rec IN (";
  for (size_t i = 0; i < tagged.size(); ++i) {
    in += i ? ",?" : "?";
    filter.params.emplace_back(tagged[i]);
  }
  if (!tagged.empty()) in += ")";
  filter.sql = filter.sql.empty() ? in : "(" + filter.sql + ") AND " + in;
  filter.setSize = filter.setSize ? std::min(filter.setSize, tagged.size()) : tagged.size();
  return true;
}

std::vector<int64_t> TaggedAmong(int table, const std::vector<int64_t>& pointers) {
  std::vector<int64_t> out;
  if (table == 0 || pointers.empty()) return out;
  OpenTagFile();
  struct Release {
    ~Release() { CloseTagFile(); }
  } release;
  const data::RecordFile::FieldValues set = TagSet(table);
  // Whether the table has any tag is known while the tag file stays as it was
  // (this station's writes and other stations' alike change its count): a
  // list's page then asks nothing when there is none.
  struct Known {
    int table = 0;
    uint64_t at = 0;
    bool any = false;
  };
  Known& known = runState<Known>();
  const uint64_t change = TagFile_.changeCount();
  if (change == 0 || table != known.table || change != known.at) {
    // Tags this station counted in the set (tag all wrote them) are asked for
    // at once: a set another station emptied meanwhile then answers none.
    bool any = true;
    const bool counted = counts().table == table && counts().count > 0;
    if (!counted && TagFile_.anyRecord(set, any) != data::kNoError) any = true;
    known = {table, change, any};
  }
  if (known.any) TagFile_.valuesAmong(TagFile_.Ptr, set, pointers, out);
  return out;
}

void MarkTaggedIn(data::View& view, int table) {
  if (table == 0) return view.setMarks(nullptr);
  view.setMarks(&TagFile_, &TagFile_.Ptr, TagSet(table));
}

long CountTags(int table) {
  if (table == 0) return 0;
  if (table != counts().table) {
    RecountTags(table);
    counts().table = table;
  }
  return counts().count;
}

void NewTag_(int table) {
  if (table == 0) return;
  OpenTagFile();
  struct Release {
    ~Release() { CloseTagFile(); }
  } release;
  if (const int rc = ReadFirstOfTable(table); TagRecordOutside(table, rc)) {
    // Empty already: its count is known, and a tag all after needs no read.
    if (SetReadEmpty(table, rc)) {
      counts().table = table;
      counts().count = 0;
    }
    return;
  }
  counts().table = 0;
  counts().count = 0;

  // TryQuick: when the first and the last record of the file belong to the
  // set, the whole file is the set: empty it under the file's lock. The test
  // is made again under the lock, so a tag of another set that another station
  // added meanwhile is never emptied with it.
  auto wholeFileIsTheSet = [table] {
    TagFile_.setKeyOrder(TagFile_.PtrKey);
    if (TagRecordOutside(table, TagFile_.next())) return false;
    TagFile_.setKeyOrder(TagFile_.PtrKey);
    return !TagRecordOutside(table, TagFile_.previous());
  };
  if (wholeFileIsTheSet() && TagFile_.lock(1) == data::kNoError) {
    if (wholeFileIsTheSet()) {
      CheckTagWrite(TagFile_.empty(), "NewTag_/TryQuick/EMPTY");
      CheckTagWrite(TagFile_.unlock(), "NewTag_/TryQuick/EMPTY");  // the emptying is committed here
      counts().table = table;
      counts().count = 0;
      return;
    }
    CheckTagWrite(TagFile_.unlock(), "NewTag_/TryQuick/UNLOCK");
  }

  // On a server, one statement: a round trip a tag would cost more than the
  // table's hold while it runs.
  if (TagFile_.setWriteStep() == 0) {
    int64_t removed = 0;
    const bool done =
        CheckTagWrite(WriteTag([&] { return TagFile_.removeWhere(TagSet(table), removed); }), "NewTag_/DELETE");
    TagFile_.clear();
    if (done) counts().table = table;  // else counted again when asked
    return;
  }

  // SlowButSure: delete the set's tags one by one, in batches of a bounded time.
  const long total = CountTags(table);
  Cursor("Wait");
  TagWalk walk("NewTag_/SlowButSure/DELETE");
  TagFile_.clear();
  TagFile_.Usr = TagUserNumber();
  TagFile_.Tbl = table;
  TagFile_.setKeyOrderAt(TagFile_.ValKey);
  long deleted = 0;
  // One step: up to 10 deletions; true when the set is empty (or another
  // station kept the file locked: the rest of the set stays).
  auto step = [&]() {
    for (int i = 0; i < kClearStep; ++i) {
      if (TagRecordOutside(table, TagFile_.next())) return true;
      if (!CheckTagWrite(WriteTag([] { return TagFile_.erase(); }), "NewTag_/SlowButSure/DELETE")) return true;
      ++deleted;
      walk.wrote();
    }
    return false;
  };
  bool ended = false;
  while (!ended && deleted < kQuiet) ended = step();
  if (!ended) {
    auto w = ui::LoadWindow(kResource, {}, "P4$PROGRESSWINDOW");
    RunProgress(w, "Clearing Tags", true, [&] {
      const bool done = step();
      ended = ended || done;
      if (ui::InnermostWindow()) {
        long pct = total > 0 ? std::min(100L, deleted * 100 / total) : 100;
        ui::SetProperty(ctl::ProgressThermometer, ui::PropProgress, pct);
        ui::SetProperty(ctl::PctText, ui::PropText, std::to_string(pct) + "%");
      }
      return done;
    });
  }
  TagFile_.clear();
  const bool complete = ended && !walk.stopped();
  walk.finish();
  // A cancelled clearing leaves the rest of the set: the count is what remains.
  counts().table = table;
  counts().count = complete ? 0 : std::max(0L, total - deleted);
  Cursor("");
}

namespace {

// A set write over every record of `file` (open): `write` runs on the tag
// file with `file` attached, over ranges of its pointers (the records there
// when it starts: as a walk, it may or may not meet one another station adds
// meanwhile), as many at a time as the tag file's engine takes in one step,
// in batches of the walk's bounded time; `between` runs between steps. The
// records written, or -1 when the file cannot be attached (nothing done);
// `counted` false when a step's count was lost with the connection.
int64_t WriteEveryRecord(data::RecordFile& file, std::string_view operation, const std::function<void()>& between,
                         const std::function<int(int64_t after, int64_t upTo, int64_t& n)>& write, bool& counted) {
  counted = true;
  OpenTagFile();
  if (TagFile_.attach(file) != data::kNoError) {
    CloseTagFile();
    return -1;
  }
  const int64_t step = TagFile_.setWriteStep();
  int64_t written = 0;
  // Read before the walk takes the tag file's session for its transaction:
  // on a server the file's read then needs no session of its own. An engine
  // that writes the set in one statement needs no bound: that statement
  // meets the records there when it runs.
  const int64_t last = step > 0 ? file.lastPointer() : std::numeric_limits<int64_t>::max();
  {
    TagWalk walk(operation);
    int64_t after = 0;
    while (after < last && !walk.stopped()) {
      const int64_t upTo = step > 0 ? std::min(last, after + step) : last;
      // The last step's write carries the walk's commit: one exchange less with a server.
      if (upTo == last) walk.commitWithNextWrite();
      int64_t n = 0;
      if (!CheckTagWrite(WriteTag([&] { return write(after, upTo, n); }), operation)) break;
      if (n < 0) counted = false;
      written += std::max<int64_t>(n, 0);
      after = upTo;
      // After the last step the walk's finish commits: no batch is begun for nothing.
      if (after == last) break;
      walk.wrote();
      if (between) between();
    }
    walk.finish();
  }
  TagFile_.detach();
  CloseTagFile();
  return written;
}

// The count cache after `change` tags more (or fewer) in `table`; not
// `counted`: a change not known, the set counted anew when next asked.
void AddToTagCount(int table, int64_t change, bool counted = true) {
  TagCounts& c = counts();
  if (c.table == table && counted)
    c.count += static_cast<long>(change);
  else
    c.table = 0, c.count = 0;
}

}  // namespace

bool TagEveryRecord(int table, data::RecordFile& file, Variable& valueField, const std::function<void()>& between) {
  if (table == 0) return true;
  const data::Field* field = file.fieldOf(valueField);
  if (!field || field->isProtected || valueField.type() != ValueType::String || !file.isOpen()) return false;
  data::RecordFile::CopyColumns plan{
      .pointer = &TagFile_.Ptr, .constants = TagSet(table), .copied = &TagFile_.Val, .from = &valueField};
  bool emptySet = false;  // the set had no tag as the walk began
  bool counted = true;
  // A set this station emptied or counted empty is not read first (on a
  // server that read is a round trip of its own): should another station
  // have tagged one of its records since, the tag file's unique pointer key
  // refuses that step's adds, and the step runs again updating the tags there.
  const bool knownEmpty = counts().table == table && counts().count == 0;
  const int64_t added = WriteEveryRecord(
      file, "SetTag_/ADD", between,
      [&](int64_t after, int64_t upTo, int64_t& n) {
        // A set with no tag yet has none to update: looked at once the walk holds
        // the tag file, so that a tag another station added before is updated too.
        if (after == 0 && knownEmpty) {
          plan.updates = false;
          emptySet = true;
        } else if (after == 0) {
          const int rc = ReadFirstOfTable(table);
          plan.updates = !TagRecordOutside(table, rc);
          emptySet = SetReadEmpty(table, rc);
          TagFile_.clear();
        }
        int rc = TagFile_.copyFrom(plan, after, upTo, n);
        if (rc == data::kDuplicateKey && !plan.updates) {
          plan.updates = true;
          emptySet = false;
          rc = TagFile_.copyFrom(plan, after, upTo, n);
        }
        return rc;
      },
      counted);
  if (added < 0) return false;
  if (!emptySet || !counted) {
    AddToTagCount(table, added, counted);
  } else {
    // The set was empty as the walk began: its count is what the walk added,
    // known without asking the file again.
    counts().table = table;
    counts().count = static_cast<long>(added);
  }
  return true;
}

bool UntagEveryRecord(int table, data::RecordFile& file, const std::function<void()>& between) {
  if (table == 0) return true;
  if (!file.isOpen()) return false;
  const data::RecordFile::CopyColumns plan{.pointer = &TagFile_.Ptr, .constants = TagSet(table)};
  bool counted = true;
  const int64_t removed = WriteEveryRecord(
      file, "ClrTag_/DELETE", between,
      [&](int64_t after, int64_t upTo, int64_t& n) { return TagFile_.removeMatching(plan, after, upTo, n); }, counted);
  if (removed < 0) return false;
  AddToTagCount(table, -removed, counted);
  return true;
}

void ClearTaggingData() {
  counts().table = 0;
  counts().count = 0;
  if (counts().listing) {
    counts().listing = false;
    if (FileUsers(TagFile_) > 0) ReleaseFile(TagFile_);
  }
}

TagWalk::TagWalk(std::string_view operation) : operation_(operation), outer_(activeWalk) {
  OpenTagFile();
  activeWalk = this;
  begin();
}

void TagWalk::begin() {
  const data::WriteTurn turn(TagFile_);  // another station's walk lets this one in too
  if (turn.busy()) {
    CheckTagWrite(data::setError(data::kFileLocked, TagFile_.label()), operation_, false, this);
    return;
  }
  streaming_ = TagFile_.stream() == data::kNoError;
  began_ = std::chrono::steady_clock::now();
}

void TagWalk::commitWithNextWrite() {
  if (streaming_) TagFile_.flushWithNextWrite();
}

void TagWalk::wrote() {
  if (finished_ || !streaming_ || std::chrono::steady_clock::now() - began_ < kBatchTime) return;
  streaming_ = false;
  if (!CheckTagWrite(TagFile_.flush(), operation_)) return;
  data::LetWaitingStationsIn(TagFile_, kTurnWait);
  std::this_thread::sleep_for(kBatchPause);
  begin();
}

void TagWalk::finish() {
  if (finished_) return;
  finished_ = true;
  activeWalk = outer_;
  const int code = streaming_ ? TagFile_.flush() : data::kNoError;
  streaming_ = false;
  const bool diskFull = code != data::kNoError && data::errorIsDiskFull();
  CloseTagFile();
  CheckTagWrite(code, operation_, diskFull, this);
}

TagWalk::~TagWalk() {
  if (finished_) return;
  activeWalk = outer_;
  if (streaming_) TagFile_.flush();
  CloseTagFile();
}

}  // namespace tolve
