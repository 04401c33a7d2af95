#pragma once
// The tagging engine: numbered sets of tagged records, kept in the tag file
// (TagFile_, "TagFile_.TPS") so they outlast the procedure and the run. A tag
// marks one record of a data file by its record pointer; pointers are never
// reused, so a deleted record's tag can never mark a record added later.
//
// Every operation with a table argument does nothing (false, 0) for table 0,
// and those with a pointer likewise for pointer 0. A write that meets another
// station's lock waits and is tried again; when the file stays locked, or the
// disk holding the data folder is full, the user is told and the tag stays as
// it was (a walk stops, telling it once). Any other failed write to the tag
// file ends the program: "Error #<code> - <text> (<operation>)" in a box
// titled "Halt", then FatalStop.
//
// Walks over many tags show the progress windows of the resource S_TAG_RSC
// (resources/windows/S_TAG_RSC.win): "Counting Tags" while counting more than
// 100 tags, "Clearing Tags" (with Cancel) while clearing more than 50.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/data/view.h"

namespace tolve {

// The program's tag sets.
constexpr int NamesTagTable = 1;
constexpr int PrintedChecksTagTable = 2;
constexpr int DraftsTagTable = 8;
constexpr int InvoicesTagTable = 10;
constexpr int GenealogyTagTable = 22;
constexpr int ChecksToPrintTagTable = 25;

// Tags the record (a tagged record keeps one tag and takes the new value, cut
// to 10 characters).
void SetTag_(int table, int64_t pointer, std::string_view value);
// Removes the record's tag, if any.
void ClrTag_(int table, int64_t pointer);
bool IsTagged(int table, int64_t pointer);
// Removes every tag of the table, in one transaction (one emptying of the file
// when the table's tags are all it holds; on a server one statement, without
// the "Clearing Tags" window).
void NewTag_(int table);

// Lists a table's tags in value order: the first record pointer (0 when none),
// then the next ones, 0 after the last. FirstTagged keeps the tag file in use
// while it returns a tag; NextTagged gives that use back when it returns 0.
int64_t FirstTagged(int table);
int64_t NextTagged(int table);

// The record pointers of a table's tags, in pointer order, when the table has
// at most `limit` tags; nothing (and `complete` false) when it has more.
std::vector<int64_t> TaggedPointers(int table, size_t limit, bool& complete);

// The most tags a view's filter lists in SQL (a bound parameter each).
constexpr size_t kMaxTagsInQuery = 5000;

// Narrows `filter` in SQL to the records tagged in `table` while it has at
// most kMaxTagsInQuery tags, so a view reads those records alone; `count` gets
// their number. False, the filter left as it was, when the table has more.
bool NarrowToTagged(data::Filter& filter, int table, size_t* count = nullptr);

// Those of `pointers` (in ascending order) that are tagged in a table, read in
// one query (a list's page).
std::vector<int64_t> TaggedAmong(int table, const std::vector<int64_t>& pointers);

// Has `view` read whether each record is tagged in `table` with the record,
// where the engine can (View::mark(); else TaggedAmong asks); table 0: not.
void MarkTaggedIn(data::View& view, int table);

// The number of tags of a table; asked again for the same table it answers
// from the count cache.
long CountTags(int table);

// Tags every record of `file` with its `valueField` text (as SetTag_ would,
// record by record) straight from the file, in batches of the walk's bounded
// time; `between` runs between steps (timers). False, and nothing done, when
// the file cannot be read so (the caller then walks the records); true when
// the tags were written or another station kept the tag file locked (the
// user was told). The count cache stays right.
class Variable;
namespace data {
class RecordFile;
}
bool TagEveryRecord(int table, data::RecordFile& file, Variable& valueField, const std::function<void()>& between);
// Removes the tag of every record of `file` from the table (as ClrTag_
// would, record by record; tags of records the file no longer holds stay),
// likewise straight from the file: false, nothing done, when it cannot be
// read so. On a server either is one statement, however many records.
bool UntagEveryRecord(int table, data::RecordFile& file, const std::function<void()>& between);

// Start-up (and tests): the count cache and listing state cleared.
void ClearTaggingData();

// A bulk tagging walk (tag all, untag all, clearing a set): the tag file is
// taken once and the walk's writes go into transactions of at most a fifth of
// a second each; between two of them the stations waiting their turn to
// write the tag file get in (data/write_turn.h), so another station's tag
// write waits no longer than that, however late the system runs it. What was
// written before a failure or an exception is kept. `operation` names the walk's writes in the messages
// ("SetTag_/ADD").
//
//   TagWalk walk("SetTag_/ADD");
//   while (more() && !walk.stopped()) SetTag_(NamesTagTable, next(), value);
//   walk.finish();
class TagWalk {
 public:
  explicit TagWalk(std::string_view operation);
  ~TagWalk();  // commits when finish() was not reached (the walk was left by an exception)
  TagWalk(const TagWalk&) = delete;
  TagWalk& operator=(const TagWalk&) = delete;
  // Commits the walk's writes; a failed commit ends the program.
  void finish();
  // After each write of the walk (SetTag_ and ClrTag_ call it): commits the
  // batch once it has held the file long enough.
  void wrote();
  // The walk's next write is its last: it may carry the walk's commit.
  void commitWithNextWrite();
  // Another station kept the file locked: the user was told, and the walk's
  // further writes are not tried.
  bool stopped() const { return stopped_; }
  void stop() { stopped_ = true; }

 private:
  void begin();
  std::string operation_;
  TagWalk* outer_;
  bool streaming_ = false;
  bool finished_ = false;
  bool stopped_ = false;
  std::chrono::steady_clock::time_point began_;
};

}  // namespace tolve
