// The tagging engine: tags by record pointer in numbered sets, the count cache,
// listing, clearing fast and slow with its progress window, and the halt on a
// failed write to the tag file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include "browse_fixture.h"
#include "platform/data/server/server_engine.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/data/write_turn.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "tests/support/data_folder.h"
#include "tests/support/disk_syncs.h"
#include "windows/S_TAG_RSC.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace tagging = win::S_TAG_RSC::P4_PROGRESSWINDOW;

class Tagging : public BrowseTest {
 protected:
  // Tags pointers first..last of a table with value "V<pointer>".
  void tagRange(int table, int64_t first, int64_t last) {
    for (int64_t p = first; p <= last; ++p) SetTag_(table, p, "V" + std::to_string(p));
  }
  long tagRecords() {
    AcquireFile(TagFile_);
    long n = static_cast<long>(TagFile_.records());
    ReleaseFile(TagFile_);
    return n;
  }
  void tagAllAsAnotherStationTags(const std::vector<int64_t>& pointers);
};

TEST_F(Tagging, SetClearAndTestByTableAndPointer) {
  SetTag_(NamesTagTable, 7, "Christopher-Long");
  SetTag_(NamesTagTable, 7, "Anna");  // again: one tag, new value
  SetTag_(GenealogyTagTable, 7, "Other set");
  EXPECT_TRUE(IsTagged(NamesTagTable, 7));
  EXPECT_TRUE(IsTagged(GenealogyTagTable, 7));
  EXPECT_FALSE(IsTagged(NamesTagTable, 8));
  EXPECT_EQ(tagRecords(), 2);
  EXPECT_EQ(CountTags(NamesTagTable), 1);

  // Values are cut to 10 characters and list the set in value order.
  SetTag_(NamesTagTable, 3, "Christopher-Long");
  EXPECT_EQ(FirstTagged(NamesTagTable), 7);  // "Anna"
  EXPECT_EQ(NextTagged(NamesTagTable), 3);   // "Christophe"
  EXPECT_EQ(TagFile_.Val.text(), "Christophe");
  EXPECT_EQ(NextTagged(NamesTagTable), 0);
  EXPECT_EQ(FileUsers(TagFile_), 0);  // the listing gave its use back

  ClrTag_(NamesTagTable, 7);
  ClrTag_(NamesTagTable, 7);  // untagging an untagged record changes nothing
  EXPECT_FALSE(IsTagged(NamesTagTable, 7));
  EXPECT_TRUE(IsTagged(GenealogyTagTable, 7));
  EXPECT_EQ(CountTags(NamesTagTable), 1);

  // Table 0 and pointer 0 do nothing.
  SetTag_(0, 5, "x");
  SetTag_(NamesTagTable, 0, "x");
  EXPECT_FALSE(IsTagged(0, 5));
  EXPECT_FALSE(IsTagged(NamesTagTable, 0));
  EXPECT_EQ(FirstTagged(0), 0);
  EXPECT_EQ(tagRecords(), 2);
}

// A walk narrows its view to a table's tags while they are few: their
// pointers in pointer order, that table's alone, none when over the limit;
// a listing under way goes on where it was.
TEST_F(Tagging, TaggedPointersListsOneTablesTagsUpToTheLimit) {
  for (int64_t p : {40, 5, 17}) SetTag_(NamesTagTable, p, "V" + std::to_string(100 - p));
  SetTag_(GenealogyTagTable, 9, "Other set");
  struct Case {
    int table;
    size_t limit;
    bool complete;
    std::vector<int64_t> pointers;
  };
  for (const Case& c : {Case{NamesTagTable, 3, true, {5, 17, 40}}, Case{NamesTagTable, 2, false, {}},
                        Case{GenealogyTagTable, 5, true, {9}}, Case{InvoicesTagTable, 5, true, {}}}) {
    bool complete = !c.complete;
    EXPECT_EQ(TaggedPointers(c.table, c.limit, complete), c.pointers) << c.table << " limit " << c.limit;
    EXPECT_EQ(complete, c.complete) << c.table << " limit " << c.limit;
  }
  EXPECT_EQ(FirstTagged(NamesTagTable), 40);  // "V60"
  bool complete = false;
  TaggedPointers(NamesTagTable, 5, complete);
  EXPECT_EQ(NextTagged(NamesTagTable), 17);  // "V83"
  EXPECT_EQ(NextTagged(NamesTagTable), 5);   // "V95"
  EXPECT_EQ(NextTagged(NamesTagTable), 0);
  EXPECT_EQ(FileUsers(TagFile_), 0);
}

TEST_F(Tagging, ADeletedRecordsTagNeverReachesANewRecord) {
  std::vector<int64_t> p = addNames({{"Anna", "Ames"}, {"Bert", "Brown"}});
  SetTag_(NamesTagTable, p[1], "Bert");
  AcquireFile(MAIL);
  ASSERT_EQ(MAIL.getByPointer(p[1]), 0);
  ASSERT_EQ(MAIL.erase(), 0);
  MAIL.clear();
  MAIL.FirstName = "Carl";
  ASSERT_EQ(MAIL.add(), 0);
  const int64_t added = MAIL.recordPointer();
  ReleaseFile(MAIL);
  EXPECT_NE(added, p[1]);
  EXPECT_FALSE(IsTagged(NamesTagTable, added));
}

TEST_F(Tagging, CountingOpensItsWindowOnlyForMoreThanAHundredTagsAndCountsOnce) {
  tagRange(NamesTagTable, 1, 100);
  tagRange(GenealogyTagTable, 1, 150);
  Script script;
  long small = -1, large = -1, again = -1;
  auto outcome = ui::headless::run(script, [&] {
    ClearTaggingData();
    small = CountTags(NamesTagTable);
    large = CountTags(GenealogyTagTable);
    again = CountTags(GenealogyTagTable);
  });
  expectOk(outcome);
  EXPECT_EQ(small, 100);
  EXPECT_EQ(large, 150);
  EXPECT_EQ(again, 150);
  EXPECT_EQ(script.opened(), std::vector<std::string>{"S_TAG_RSC/P9$PROGRESSWINDOW"});
  // The engine's own adds and deletes keep the cache true.
  SetTag_(GenealogyTagTable, 999, "new");
  ClrTag_(GenealogyTagTable, 1);
  EXPECT_EQ(CountTags(GenealogyTagTable), 150);
}

TEST_F(Tagging, ClearingEmptiesTheFileOrDeletesOnlyTheSetsTags) {
  struct Case {
    const char* name;
    int otherBefore, otherAfter;  // tags of another table in the file
    int tags;
    bool window;
  };
  const Case cases[] = {
      {"only the set", 0, 0, 300, false},  // the whole file at once
      {"others before", 5, 0, 40, false},  // one by one, no window up to 50
      {"others after", 0, 5, 120, true},   // more than 50: "Clearing Tags"
  };
  // On a server the set's tags go in one statement, however many: no window.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcquireFile(TagFile_);
    TagFile_.empty();
    ReleaseFile(TagFile_);
    ClearTaggingData();
    // Tables sort by number inside the file: table 1 lies before 8, 22 after.
    if (c.otherBefore) tagRange(NamesTagTable, 1, c.otherBefore);
    tagRange(DraftsTagTable, 1, c.tags);
    if (c.otherAfter) tagRange(GenealogyTagTable, 1, c.otherAfter);
    Script script;
    auto outcome = ui::headless::run(script, [&] { NewTag_(DraftsTagTable); });
    expectOk(outcome);
    EXPECT_EQ(FirstTagged(DraftsTagTable), 0);
    EXPECT_EQ(CountTags(DraftsTagTable), 0);
    EXPECT_EQ(tagRecords(), c.otherBefore + c.otherAfter);
    bool shown = false;
    for (const std::string& w : script.opened()) shown = shown || w == "S_TAG_RSC/P4$PROGRESSWINDOW";
    EXPECT_EQ(shown, c.window && !onServer());
  }
}

TEST_F(Tagging, CancelledClearingKeepsTheRemainingTags) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a clearing walked tag by tag, with its window";
  tagRange(NamesTagTable, 1, 3);
  tagRange(DraftsTagTable, 1, 200);
  Script script;
  script.on("S_TAG_RSC/P4$PROGRESSWINDOW").press(tagging::ProgressCancel);
  auto outcome = ui::headless::run(script, [&] { NewTag_(DraftsTagTable); });
  expectOk(outcome);
  // The first 50 went before the window opened; Cancel came at its first chance.
  long left = 0;
  for (int64_t p = FirstTagged(DraftsTagTable); p != 0; p = NextTagged(DraftsTagTable)) ++left;
  EXPECT_GT(left, 0);
  EXPECT_LT(left, 200 - 50 + 1);
  EXPECT_EQ(tagRecords(), 3 + left);
  EXPECT_EQ(CountTags(DraftsTagTable), left);
  // Nothing else of the file was touched.
  for (int64_t p = 1; p <= 3; ++p) EXPECT_TRUE(IsTagged(NamesTagTable, p));
}

// Tagging every record straight from the file gives the tags a walk of
// SetTag_ would: each record once with its value cut to 10 characters, a tag
// there already taking the new value, other sets untouched, the count right.
TEST_F(Tagging, TaggingEveryRecordFromTheFileGivesWhatAWalkWould) {
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(5000);
  for (int i = 0; i < 5000; ++i) names.push_back({i % 7 ? "Name" + std::to_string(i) : "Christopher-Long", "L"});
  const std::vector<int64_t> pointers = addNames(names);
  SetTag_(NamesTagTable, pointers[7], "old value");
  SetTag_(NamesTagTable, pointers[8], "Name8");
  SetTag_(GenealogyTagTable, pointers[7], "Other set");
  EXPECT_EQ(CountTags(NamesTagTable), 2);
  AcquireFile(MAIL);
  int steps = 0;
  const bool done = TagEveryRecord(NamesTagTable, MAIL, MAIL.FirstName, [&] { ++steps; });
  ReleaseFile(MAIL);
  ASSERT_TRUE(done);
  // In steps of a bounded time in a data folder; on a server one statement.
  EXPECT_EQ(steps > 1, !onServer()) << steps;
  EXPECT_EQ(CountTags(NamesTagTable), 5000);
  std::map<int64_t, std::string> values;
  for (int64_t p = FirstTagged(NamesTagTable); p != 0; p = NextTagged(NamesTagTable))
    values[p] = std::string(text::trimRight(TagFile_.Val.text()));
  ASSERT_EQ(values.size(), 5000u);
  EXPECT_EQ(values[pointers[7]], "Christophe");  // was "old value"
  EXPECT_EQ(values[pointers[8]], "Name8");
  EXPECT_EQ(values[pointers[1234]], "Name1234");
  EXPECT_TRUE(IsTagged(GenealogyTagTable, pointers[7]));
  EXPECT_EQ(tagRecords(), 5001);
}

// Tag all into a set with no tag knows the set's count without asking the
// file again (on a server, no further exchange); into a set holding a tag of
// a record since deleted, it counts on from the count it had. A set this
// station found empty as it cleared it is not read first: on a server, one
// exchange less.
TEST_F(Tagging, TaggingEveryRecordCountsTheSetRightWhetherItWasEmptyOrNot) {
  const std::vector<int64_t> pointers = addNames({{"Anna", "Ames"}, {"Bert", "Brown"}, {"Cleo", "Cole"}});
  enum class Set { Empty, ClearedWhenEmpty, WithDeletedRecordsTag };
  std::map<Set, uint64_t> tagAllExchanges;
  for (const Set set : {Set::Empty, Set::ClearedWhenEmpty, Set::WithDeletedRecordsTag}) {
    SCOPED_TRACE(static_cast<int>(set));
    NewTag_(NamesTagTable);
    ClearTaggingData();
    if (set == Set::ClearedWhenEmpty) NewTag_(NamesTagTable);
    if (set == Set::WithDeletedRecordsTag) SetTag_(NamesTagTable, pointers.back() + 100, "Gone");
    const bool withDeletedRecordsTag = set == Set::WithDeletedRecordsTag;
    AcquireFile(MAIL);
    uint64_t before = data::server::exchanges();
    ASSERT_TRUE(TagEveryRecord(NamesTagTable, MAIL, MAIL.FirstName, {}));
    tagAllExchanges[set] = data::server::exchanges() - before;
    ReleaseFile(MAIL);
    before = data::server::exchanges();
    EXPECT_EQ(CountTags(NamesTagTable), withDeletedRecordsTag ? 4 : 3);
    if (!withDeletedRecordsTag) {
      EXPECT_EQ(data::server::exchanges(), before);
    }
    ClearTaggingData();
    EXPECT_EQ(CountTags(NamesTagTable), withDeletedRecordsTag ? 4 : 3);  // counted anew
  }
  if (onServer()) {
    EXPECT_EQ(tagAllExchanges[Set::ClearedWhenEmpty] + 1, tagAllExchanges[Set::Empty]);
  }
}

// Untagging every record straight from the file removes what a walk of
// ClrTag_ would: the set's tags of the file's records, and only those (a
// deleted record's tag and another set's stay), the count right.
TEST_F(Tagging, UntaggingEveryRecordFromTheFileRemovesWhatAWalkWould) {
  std::vector<std::pair<std::string, std::string>> names;
  names.reserve(5000);
  for (int i = 0; i < 5000; ++i) names.push_back({"Name" + std::to_string(i), "L"});
  const std::vector<int64_t> pointers = addNames(names);
  AcquireFile(MAIL);
  ASSERT_TRUE(TagEveryRecord(NamesTagTable, MAIL, MAIL.FirstName, {}));
  SetTag_(GenealogyTagTable, pointers[7], "Other set");
  storedRows(MAIL, "DELETE FROM {table} WHERE rec=" + std::to_string(pointers[9]));
  int steps = 0;
  const bool done = UntagEveryRecord(NamesTagTable, MAIL, [&] { ++steps; });
  ReleaseFile(MAIL);
  ASSERT_TRUE(done);
  EXPECT_EQ(steps > 1, !onServer()) << steps;
  EXPECT_EQ(CountTags(NamesTagTable), 1);
  ClearTaggingData();
  EXPECT_EQ(CountTags(NamesTagTable), 1);  // counted anew
  EXPECT_TRUE(IsTagged(NamesTagTable, pointers[9]));
  EXPECT_FALSE(IsTagged(NamesTagTable, pointers[8]));
  EXPECT_TRUE(IsTagged(GenealogyTagTable, pointers[7]));
  EXPECT_EQ(tagRecords(), 2);
}

// A tag another station writes while tag all begins, held until tag all
// waits for the file, is a tag tag all updates like any other: the program
// goes on (no duplicate key halting it) and that name takes its first name.
// So also where this station counted the set empty before and reads nothing.
TEST_F(Tagging, TaggingEveryRecordUpdatesATagAnotherStationAddedAsItBegan) {
  const std::vector<int64_t> pointers = addNames({{"Anna", "Ames"}, {"Bert", "Brown"}, {"Cleo", "Cole"}});
  for (const bool countedEmpty : {false, true}) {
    SCOPED_TRACE(countedEmpty);
    NewTag_(NamesTagTable);
    ClearTaggingData();
    if (countedEmpty) ASSERT_EQ(CountTags(NamesTagTable), 0);
    tagAllAsAnotherStationTags(pointers);
  }
}

// The tags of `pointers` (three names: Anna, Bert, Cleo) after tag all, while
// another station's tag of the second, held until tag all waits, goes in.
void Tagging::tagAllAsAnotherStationTags(const std::vector<int64_t>& pointers) {
  AcquireFile(MAIL);
  AcquireFile(TagFile_);  // made before the hold
  {
    StoredHold other(TagFile_.storageName());
    other.run("INSERT INTO {table}(" + TagFile_.column(TagFile_.Usr) + "," + TagFile_.column(TagFile_.Tbl) + "," +
              TagFile_.column(TagFile_.Ptr) + "," + TagFile_.column(TagFile_.Val) + ") VALUES(0," +
              std::to_string(NamesTagTable) + "," + std::to_string(pointers[1]) + ",'other')");
    std::thread later([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      other.commit();
    });
    const bool done = TagEveryRecord(NamesTagTable, MAIL, MAIL.FirstName, {});
    later.join();
    EXPECT_TRUE(done);
  }
  ReleaseFile(TagFile_);
  ReleaseFile(MAIL);
  ClearTaggingData();
  EXPECT_EQ(CountTags(NamesTagTable), 3);
  std::map<int64_t, std::string> values;
  for (int64_t p = FirstTagged(NamesTagTable); p != 0; p = NextTagged(NamesTagTable))
    values[p] = std::string(text::trimRight(TagFile_.Val.text()));
  EXPECT_EQ(values,
            (std::map<int64_t, std::string>{{pointers[0], "Anna"}, {pointers[1], "Bert"}, {pointers[2], "Cleo"}}));
}

TEST_F(Tagging, AFailedWriteToTheTagFileEndsTheProgram) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the tag file made read-only through its connection";
  SetTag_(NamesTagTable, 1, "first");  // the file exists
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "Error #");
  int exitCode = 0;
  auto outcome = ui::headless::run(script, [&] {
    AcquireFile(TagFile_);
    sqlite3_exec(data::sqlite::handle(TagFile_), "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    try {
      SetTag_(NamesTagTable, 2, "second");
    } catch (const ProgramHalt& halt) {
      exitCode = halt.exitCode;
    }
    sqlite3_exec(data::sqlite::handle(TagFile_), "PRAGMA query_only=0", nullptr, nullptr, nullptr);
    ReleaseFile(TagFile_);
  });
  expectOk(outcome);
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.caption, "Halt");
  EXPECT_NE(script.messages()[0].request.text.find("(SetTag_/ADD)"), std::string::npos)
      << script.messages()[0].request.text;
  EXPECT_FALSE(IsTagged(NamesTagTable, 2));
}

// A tag write refused for want of space is told in words, once for a whole
// walk, and the program goes on: the tag file is whole, its tags as they were;
// with room on the disk again the tags are written.
TEST_F(Tagging, ATagWriteOnAFullDiskIsToldAndTheProgramGoesOn) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a full disk under the data folder's files";
  SetTag_(NamesTagTable, 1, "first");  // the file exists
  FullDisk disk;
  disk.fill("TagFile_.TPS");
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "is full").answerMessage(ui::ButtonOk, "is full");
  bool halted = false;
  auto outcome = ui::headless::run(script, [&] {
    try {
      SetTag_(NamesTagTable, 2, "second");
      TagWalk walk("SetTag_/ADD");
      for (int64_t p = 10; p < 400 && !walk.stopped(); ++p) SetTag_(NamesTagTable, p, "walked");
      walk.finish();
    } catch (const ProgramHalt&) {
      halted = true;
    }
  });
  expectOk(outcome);
  EXPECT_FALSE(halted);
  EXPECT_GT(disk.refused(), 0);
  ASSERT_EQ(script.messages().size(), 2u);
  for (const auto& m : script.messages()) {
    EXPECT_EQ(m.request.caption, "Tagging");
    EXPECT_NE(m.request.text.find("The disk holding the data folder " + data::dataFolderPath() + " is full"),
              std::string::npos)
        << m.request.text;
  }
  disk.empty();
  EXPECT_TRUE(IsTagged(NamesTagTable, 1));
  EXPECT_FALSE(IsTagged(NamesTagTable, 2));
  EXPECT_FALSE(IsTagged(NamesTagTable, 10));
  SetTag_(NamesTagTable, 2, "second");
  EXPECT_TRUE(IsTagged(NamesTagTable, 2));
}

// Two stations (two processes on one data folder): each runs a long tag walk
// while the other tags single names. A walk commits in short batches, so a
// single write waits for one batch at most, never for the whole walk: both
// finish, nothing halts, and nothing is lost unsaid. On a machine loaded far
// enough that a batch's commit outlasts the lock waits, a single write is
// refused as the tag file in use (a message to the user, shown by the tests of
// that message): such a tag is not stored, every other one is, and most get in.
TEST_F(Tagging, TwoStationsWalkAndTagSinglesWithoutHaltOrLoss) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  // A walk long enough to outlast several of its batches on a fast build: a
  // single write that waited one batch is then told from one that waited for
  // the whole walk.
  constexpr int64_t kWalk = 300000, kSingles = 150;
  constexpr int kWalkA = 1, kSinglesB = 2, kWalkB = 3, kSinglesA = 4;
  SetTag_(kSinglesA, kSingles + 1, "made");  // the file exists before the stations start
  ASSERT_EQ(FileUsers(TagFile_), 0);
  // Each returns its duration in milliseconds: the walk's whole, the longest
  // single write. A walk stops only with the message that the tag file is in
  // use (then `stopped` is set); one stopped unsaid ends the run.
  auto walk = [](int table, int64_t& stopped) {
    const auto t0 = Clock::now();
    Script script;
    script.on("").answerMessage(ui::ButtonOk, "in use at another station");
    const auto outcome = ui::headless::run(
        script,
        [&] {
          TagWalk w("SetTag_/ADD");
          for (int64_t p = 1; p <= kWalk && !w.stopped(); ++p) SetTag_(table, p, "W");
          w.finish();
          stopped = script.messages().empty() ? 0 : 1;
          if (w.stopped() && !stopped) throw std::runtime_error("a walk stopped unsaid");
        },
        false);
    if (!outcome.ok) throw std::runtime_error(outcome.failure);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - t0).count();
  };
  // The singles go on for about as long as the other station's walk. Each
  // returns the longest single write in milliseconds and counts in `refused`
  // the writes refused with the message that the tag file is in use; a tag
  // neither set nor refused so ends the run.
  auto singles = [](int table, int64_t& refused) {
    Clock::duration longest{};
    Script script;
    for (int64_t p = 1; p <= kSingles; ++p) script.on("").answerMessage(ui::ButtonOk, "in use at another station");
    const auto outcome = ui::headless::run(
        script,
        [&] {
          for (int64_t p = 1; p <= kSingles; ++p) {
            const size_t said = script.messages().size();
            const auto t0 = Clock::now();
            SetTag_(table, p, "S");
            longest = std::max(longest, Clock::now() - t0);
            if (script.messages().size() > said)
              ++refused;
            else if (!IsTagged(table, p))
              throw std::runtime_error("a tag was lost unsaid");
            std::this_thread::sleep_for(milliseconds(12));
          }
        },
        false);
    if (!outcome.ok) throw std::runtime_error(outcome.failure);
    return std::chrono::duration_cast<milliseconds>(longest).count();
  };
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int code = 0;
    int64_t times[4] = {0, 0, 0, 0};  // the longest single, the walk, the singles refused, the walk stopped
    try {
      times[0] = singles(kSinglesB, times[2]);
      times[1] = walk(kWalkB, times[3]);
    } catch (const ProgramHalt&) {
      code = 3;
    } catch (...) {
      code = 4;
    }
    if (::write(pipeEnds[1], times, sizeof times) != sizeof times) code = 6;
    ::_exit(code);
  }
  bool halted = false;
  int64_t walkA = 0, longestA = 0, refusedA = 0, stoppedA = 0;
  try {
    walkA = walk(kWalkA, stoppedA);
    longestA = singles(kSinglesA, refusedA);
  } catch (const ProgramHalt&) {
    halted = true;
  }
  int64_t timesB[4] = {0, 0, 0, 0};
  EXPECT_EQ(::read(pipeEnds[0], timesB, sizeof timesB), static_cast<ssize_t>(sizeof timesB));
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(halted);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other station halted or lost a tag unsaid";
  if (stoppedA == 0) {
    EXPECT_LT(timesB[0], walkA / 2) << "a single write waited for most of the other station's walk";
  }
  if (timesB[3] == 0) {
    EXPECT_LT(longestA, timesB[1] / 2) << "a single write waited for most of the other station's walk";
  }

  AcquireFile(TagFile_);
  auto count = [&](int table) {
    int64_t n = -1;
    EXPECT_EQ(TagFile_.countRecords({{&TagFile_.Tbl, int64_t{table}}}, n), 0) << data::errorText();
    return n;
  };
  // A walk stopped with its message keeps what it tagged before it stopped.
  if (stoppedA == 0) {
    EXPECT_EQ(count(kWalkA), kWalk);
  }
  if (timesB[3] == 0) {
    EXPECT_EQ(count(kWalkB), kWalk);
  }
  EXPECT_EQ(count(kSinglesB), kSingles - timesB[2]);
  EXPECT_EQ(count(kSinglesA), kSingles + 1 - refusedA);
  EXPECT_LE(timesB[2], kSingles / 2) << "a walk kept the other station's single writes out";
  EXPECT_LE(refusedA, kSingles / 2) << "a walk kept the other station's single writes out";
  ReleaseFile(TagFile_);
}

// A station the system runs late (here: it takes its turn, then does nothing
// for most of a second) still finds the tag file free when it comes to write:
// another station's walk waits for it between two batches instead of going on
// after a pause it missed.
TEST_F(Tagging, AWalkLetsInAStationThatComesLateForItsTurn) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the turns file and the file's write lock, looked at directly";
  SetTag_(GenealogyTagTable, 1, "made");  // the file exists before the walk starts
  const std::string stop = path("stop");
  int begun[2], walked[2];
  ASSERT_EQ(::pipe(begun), 0);
  ASSERT_EQ(::pipe(walked), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other station: a walk that goes on until it is told to stop.
    int code = 0;
    int64_t p = 0;
    try {
      TagWalk walk("SetTag_/ADD");
      if (::write(begun[1], "w", 1) != 1) code = 6;
      while (!walk.stopped() && (++p % 1000 != 0 || !std::filesystem::exists(stop))) SetTag_(NamesTagTable, p, "W");
      walk.finish();
      if (walk.stopped()) code = 2;
    } catch (...) {
      code = 3;
    }
    if (::write(walked[1], &p, sizeof p) != sizeof p) code = 6;
    ::_exit(code);
  }
  char c = 0;
  ASSERT_EQ(::read(begun[0], &c, 1), 1);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(TagFile_.path().c_str(), &db), SQLITE_OK);
  for (int late = 1; late <= 3; ++late) {
    {
      const data::WriteTurn turn(TagFile_);
      auto lockFree = [&] {  // no wait at all
        const bool free = sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!free) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return free;
      };
      // Once its batch ends the walk stands aside (however late the system
      // runs either station) ...
      bool free = false;
      for (int i = 0; i < 3000 && !free; ++i)
        if (!(free = lockFree())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_TRUE(free) << "late turn " << late << ": the walk never stood aside";
      // ... and stays aside while the turn is held, where a pause of a few
      // milliseconds between its batches would have let it take the file again.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_TRUE(lockFree()) << "late turn " << late << ": " << sqlite3_errmsg(db);
    }
    // Its turn given back, the walk goes on for a while.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  sqlite3_close(db);
  std::ofstream(stop) << "stop";
  int64_t written = 0;
  EXPECT_EQ(::read(walked[0], &written, sizeof written), static_cast<ssize_t>(sizeof written));
  for (int fd : {begun[0], begun[1], walked[0], walked[1]}) ::close(fd);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the walk stopped or failed";
  EXPECT_EQ(tagRecords(), written);  // the walk's (its last step saw the stop) and "made"
}

// A single tag write that meets a lock held past every wait is reported in a
// message, and the program goes on with the tag unchanged.
TEST_F(Tagging, AWriteThatStaysLockedIsReportedNotHalted) {
  SetTag_(NamesTagTable, 1, "first");
  TagFile other;  // another station's connection
  ASSERT_EQ(other.open(), 0);
  ASSERT_EQ(other.lock(1), 0);
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "in use at another station");
  bool halted = false;
  auto outcome = ui::headless::run(script, [&] {
    try {
      SetTag_(NamesTagTable, 2, "second");
    } catch (const ProgramHalt&) {
      halted = true;
    }
  });
  other.unlock();
  other.close();
  expectOk(outcome);
  EXPECT_FALSE(halted);
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_NE(script.messages()[0].request.text.find("(SetTag_/ADD)"), std::string::npos);
  EXPECT_FALSE(IsTagged(NamesTagTable, 2));
  SetTag_(NamesTagTable, 2, "second");  // the lock is gone: the write goes through
  EXPECT_TRUE(IsTagged(NamesTagTable, 2));
}

// A station that never gives its turn back (stopped while it held the file
// for a walk's moment) delays another station's tag writes by no more than a
// lock wait: a single write, and a walk at its start, are reported as the tag
// file in use, once, the tags stay as they were, and once the turn is free the
// write goes through.
TEST_F(Tagging, AWriteWhoseTurnIsHeldPastTheWaitIsReported) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the turns file beside the tag file, locked as another station would";
  SetTag_(NamesTagTable, 1, "first");
  const int held = ::open((TagFile_.path() + "-turns").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // another open file: another station's lock
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "in use at another station");
  script.on("").answerMessage(ui::ButtonOk, "in use at another station");
  bool walkStopped = false;
  auto outcome = ui::headless::run(script, [&] {
    SetTag_(NamesTagTable, 2, "second");
    TagWalk walk("SetTag_/ALL");
    for (int64_t p = 3; p < 6 && !walk.stopped(); ++p) SetTag_(NamesTagTable, p, "walk");
    walkStopped = walk.stopped();
    walk.finish();
  });
  ::close(held);
  expectOk(outcome);
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_NE(script.messages()[0].request.text.find("(SetTag_/ADD)"), std::string::npos);
  EXPECT_NE(script.messages()[1].request.text.find("(SetTag_/ALL)"), std::string::npos);
  EXPECT_TRUE(walkStopped);
  EXPECT_EQ(CountTags(NamesTagTable), 1);
  SetTag_(NamesTagTable, 2, "second");
  EXPECT_TRUE(IsTagged(NamesTagTable, 2));
}

}  // namespace
}  // namespace tolve::testing
