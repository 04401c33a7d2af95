#pragma once
// The tagging engine: numbered sets of tagged records, kept in the tag file
// (TagFile_, "TagFile_.TPS") so they outlast the procedure and the run. A tag
// marks one record of a data file by its record pointer; pointers are never
// reused, so a deleted record's tag can never mark a record added later.
//
// Every operation with a table argument does nothing (false, 0) for table 0,
// and those with a pointer likewise for pointer 0. A failed write to the tag
// file ends the program: "Error #<code> - <text> (<operation>)" in a box titled
// "Halt", then FatalStop.
//
// Walks over many tags show the progress windows of the resource S_TAG_RSC
// (resources/windows/S_TAG_RSC.win): "Counting Tags" while counting more than
// 100 tags, "Clearing Tags" (with Cancel) while clearing more than 50.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
// when the table's tags are all it holds).
void NewTag_(int table);

// Lists a table's tags in value order: the first record pointer (0 when none),
// then the next ones, 0 after the last. FirstTagged keeps the tag file in use
// while it returns a tag; NextTagged gives that use back when it returns 0.
int64_t FirstTagged(int table);
int64_t NextTagged(int table);

// The record pointers of a table's tags, in pointer order, when the table has
// at most `limit` tags; nothing (and `complete` false) when it has more.
std::vector<int64_t> TaggedPointers(int table, size_t limit, bool& complete);

// The number of tags of a table; asked again for the same table it answers
// from the count cache.
long CountTags(int table);

// Start-up (and tests): the count cache and listing state cleared.
void ClearTaggingData();

// A bulk tagging walk (tag all, untag all): the tag file is taken once and its
// writes go into one transaction, committed when the walk ends.
// `operation` names the walk's writes in the halt message ("SetTag_/ADD").
class TagWalk {
 public:
  explicit TagWalk(std::string_view operation);
  ~TagWalk();  // commits when finish() was not reached (the walk was left by an exception)
  TagWalk(const TagWalk&) = delete;
  TagWalk& operator=(const TagWalk&) = delete;
  // Commits the walk's writes; a failed commit ends the program.
  void finish();

 private:
  std::string operation_;
  bool streaming_ = false;
  bool finished_ = false;
};

}  // namespace tolve
