// Opening and creating: missing, foreign, damaged and outdated files.
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/values/text.h"
#include "tests/support/this_test.h"

namespace tolve::data::testing {
namespace {

// The fixture's file with one field more: another record layout.
class PeopleWider : public People {
 public:
  PeopleWider() { field("EXTRA", Extra); }
  StringVariable Extra{5};
};

// The fixture's file with a key more: same records, other keys.
class PeopleMoreKeys : public People {
 public:
  Key& ByCity = key("BYCITY", {City}, Dup);
};

// The fixture's file keeping an index of the people owing an amount, in name order.
class PeopleKeptIndex : public People {
 public:
  PeopleKeptIndex() { keepIndex("OWING", column(Amount) + " <> 0", {&ByName}); }
};

using OpenTest = DataTest;

// The query plan's details of a statement on a file's connection.
std::string planOf(RecordFile& f, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(data::sqlite::handle(f), ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &s, nullptr) != SQLITE_OK)
    return sqlite3_errmsg(data::sqlite::handle(f));
  while (sqlite3_step(s) == SQLITE_ROW)
    out += reinterpret_cast<const char*>(sqlite3_column_text(s, 3)) + std::string("\n");
  sqlite3_finalize(s);
  return out;
}

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(OpenTest, ErrorCodesOfOpeningFollowTheRuntime) {
  TOLVE_SQLITE_ONLY("files and folders");
  People f;
  EXPECT_EQ(f.open(), kFileNotFound);
  EXPECT_EQ(errorText(), "File Not Found");
  EXPECT_EQ(f.next(), kFileNotOpen);
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.open(), kFileAlreadyOpen);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "PEOPLE.TPS"));

  // Creating again (another station found the file missing at the same moment)
  // leaves the file and its records as they are.
  f.Name = "kept";
  ASSERT_EQ(f.add(), 0);
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.records(), 1);
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();

  // Read-only opens refuse writes.
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(f.open(0x40), 0);
  f.Name = "x";
  EXPECT_EQ(f.add(), kAccessDenied);
  ASSERT_EQ(f.close(), 0);

  setDataFolder((dir_ / "missing").string());
  EXPECT_EQ(f.create(), kPathNotFound);
}

TEST_F(OpenTest, ForeignOrDamagedFilesAreReportedNeverCrash) {
  TOLVE_SQLITE_ONLY("files of other kinds");
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    std::vector<int> codes;  // acceptable codes
  };
  auto sqliteWith = [](const char* sql) {
    return [sql](const std::filesystem::path& p) {
      sqlite3* db = nullptr;
      sqlite3_open(p.c_str(), &db);
      sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      sqlite3_close(db);
    };
  };
  const Case cases[] = {
      {"a text file",
       [](const std::filesystem::path& p) { std::ofstream(p) << "NAME,CITY\r\nAnn,Oslo\r\n"; },
       {kInvalidRecordDeclaration}},
      {"an empty file", [](const std::filesystem::path& p) { std::ofstream{p}; }, {kInvalidRecordDeclaration}},
      {"a database without our table", sqliteWith("CREATE TABLE other(x)"), {kInvalidRecordDeclaration}},
      {"a database with a table of that name only",
       sqliteWith("CREATE TABLE rec(rec INTEGER PRIMARY KEY, ver INTEGER)"),
       {kInvalidRecordDeclaration}},
      {"our file with its pages overwritten",
       [](const std::filesystem::path& p) {
         People g;
         g.create();
         std::fstream io(p, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(0);
         io << std::string(size_t{4096} * 3, '\x5a');
       },
       {kInvalidRecordDeclaration, kFileSystemError}},
  };
  for (const Case& c : cases) {
    const auto path = dir_ / "PEOPLE.TPS";
    std::filesystem::remove(path);
    c.make(path);
    const std::string before = contents(path);
    People f;
    const int code = f.open();
    EXPECT_EQ(contents(path), before) << c.what << ": a file not ours is left as it was";
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal")) << c.what;
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << c.what << ": " << code;
    EXPECT_FALSE(f.isOpen()) << c.what;
    EXPECT_EQ(f.next(), kFileNotOpen) << c.what;
  }
}

// The file made with three people, Cid, ann and Ben (each in the city of that name), left open.
void makeThree(People& f) {
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  for (const char* name : {"Cid", "ann", "Ben"}) {
    f.clear();
    f.Name = name;
    f.City = name;
    ASSERT_EQ(f.add(), 0);
  }
}

// The file at `path` removed with its log and made again with the three, closed.
void makeThreeAfresh(People& f, const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  makeThree(f);
  ASSERT_EQ(f.close(), 0);
}

TEST_F(OpenTest, AnotherLayoutIsInvalidOtherKeysMustBeRebuilt) {
  TOLVE_SQLITE_ONLY("files changed through SQLite");
  {
    People f;
    makeThree(f);
  }
  PeopleWider wider;
  EXPECT_EQ(wider.open(), kInvalidRecordDeclaration);
  EXPECT_EQ(errorText(), "Invalid Record Declaration");

  PeopleMoreKeys more;
  EXPECT_EQ(more.open(), kKeyFileMustBeRebuilt);
  EXPECT_EQ(errorText(), "Key File Must Be Rebuilt");
  ASSERT_EQ(more.build(), 0) << fileErrorText();
  ASSERT_EQ(more.open(), 0);
  ASSERT_EQ(more.setKeyOrder(more.ByCity), 0);
  std::string order;
  while (more.next() == 0) order += std::string(more.City.trimmed()) + " ";
  EXPECT_EQ(order, "ann Ben Cid ");

  // A dropped index is found missing as well.
  ASSERT_EQ(sqlite3_exec(data::sqlite::handle(more), "DROP INDEX K_BYNAME", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(more.close(), 0);
  EXPECT_EQ(more.open(), kKeyFileMustBeRebuilt);
  ASSERT_EQ(more.build(), 0);
  EXPECT_EQ(more.open(), 0);
}

// A table another tool changed while the notes stayed: one with a column
// more still holds every column of the layout; one without a column of it
// is another layout, though its notes say not.
TEST_F(OpenTest, ATableChangedByAnotherToolIsCheckedForItsColumns) {
  TOLVE_SQLITE_ONLY("files changed through SQLite");
  struct Case {
    const char* alter;
    int code;
  };
  for (const Case& c : {Case{"ALTER TABLE rec ADD COLUMN other TEXT", kNoError},
                        Case{"ALTER TABLE rec DROP COLUMN \"F_NOTES\"", kInvalidRecordDeclaration}}) {
    People f;
    makeThreeAfresh(f, dir_ / "PEOPLE.TPS");
    ASSERT_EQ(f.open(), 0);
    ASSERT_EQ(sqlite3_exec(data::sqlite::handle(f), c.alter, nullptr, nullptr, nullptr), SQLITE_OK) << c.alter;
    ASSERT_EQ(f.close(), 0);
    closeKeptConnections();
    EXPECT_EQ(f.open(), c.code) << c.alter;
    f.close();
  }
}

TEST_F(OpenTest, DeclarationLookupByLabel) {
  People f;
  EXPECT_EQ(f.findField("PEO:name")->variable, &f.Name);
  EXPECT_EQ(f.findField("Notes")->kind, FieldKind::Memo);
  EXPECT_TRUE(f.findField("card")->isProtected);
  EXPECT_EQ(f.findField("OTHER:Name"), nullptr);
  EXPECT_EQ(f.findKey("peo:ByCode"), &f.ByCode);
  EXPECT_EQ(f.storageName(), "PEOPLE.TPS");
  // A protected field in a key is a declaration error, found at first use.
  struct Bad : RecordFile {
    Bad() : RecordFile("BAD", "BAD") { field("SECRET", Secret, Protected); }
    StringVariable Secret{5};
    Key& BySecret = key("BYSECRET", {Secret});
  } bad;
  EXPECT_THROW(bad.create(), std::logic_error);
}

// A file made before an index was kept gains it at its next opening, reads
// of its filter go through it, and a version keeping none opens it as before.
TEST_F(OpenTest, AFileGainsAKeptIndexThatServesItsFilter) {
  TOLVE_SQLITE_ONLY("query plans");
  {
    People before;
    createOpen(before);
    addPerson(before, "Cleo", "Oslo", 0, "", "12.50");
    addPerson(before, "Abel", "Rome");
    addPerson(before, "Bert", "Rome", 0, "", "-3");
    before.close();
  }
  PeopleKeptIndex f;
  ASSERT_EQ(f.open(), 0) << errorText();
  const std::string condition = f.keptCondition("OWING");
  const std::string plan = planOf(f, "SELECT rec FROM rec WHERE (" + condition + ") AND (" + f.column(f.Name) +
                                         ",rec)>('',0) ORDER BY " + f.column(f.Name) + ",rec LIMIT 8");
  EXPECT_NE(plan.find("X_OWING_BYNAME"), std::string::npos) << plan;
  View v(f);
  v.setOrder(&f.ByName);
  v.setFilter({.predicate = {}, .sql = condition, .params = {}});
  ASSERT_EQ(v.open(), 0);
  std::vector<std::string> names;
  while (v.next() == 0) names.emplace_back(text::trimRight(f.Name.text()));
  EXPECT_EQ(names, (std::vector<std::string>{"Bert", "Cleo"}));
  f.close();
  People without;
  EXPECT_EQ(without.open(), 0) << errorText();
  EXPECT_THROW(without.keptCondition("OWING"), std::logic_error);
}

// An index kept after the file was opened once is made at its next opening
// on a new connection, as one declared from the start.
TEST_F(OpenTest, AnIndexKeptAfterAnOpeningIsMadeAtTheNext) {
  TOLVE_SQLITE_ONLY("kept indexes");
  People f;
  makeThree(f);
  ASSERT_EQ(f.close(), 0);
  f.keepIndex("OWING", f.column(f.Amount) + " <> 0", {&f.ByName});
  closeKeptConnections();
  ASSERT_EQ(f.open(), 0) << errorText();
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(data::sqlite::handle(f), "SELECT 1 FROM sqlite_master WHERE name='X_OWING_BYNAME'", -1,
                               &s, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
  sqlite3_finalize(s);
}

// A kept index made by an earlier version over a wider condition is made
// anew over the current one at the next writable opening: read through the
// old one, a list would take every row the old condition took.
TEST_F(OpenTest, AKeptIndexOfAnotherConditionIsMadeAnew) {
  TOLVE_SQLITE_ONLY("kept indexes");
  {
    PeopleKeptIndex before;  // every amount but zero
    createOpen(before);
    addPerson(before, "Cleo", "Oslo", 0, "", "12.50");
    addPerson(before, "Bert", "Rome", 0, "", "-3");
    before.close();
  }
  struct Owing : People {
    Owing() { keepIndex("OWING", column(Amount) + " > 0", {&ByName}); }
  };
  auto pragma = [](RecordFile& f, const char* sql) {
    sqlite3_stmt* s = nullptr;
    std::string out;
    sqlite3_prepare_v2(data::sqlite::handle(f), sql, -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return out;
  };
  auto indexSql = [&](RecordFile& f) { return pragma(f, "SELECT sql FROM sqlite_master WHERE name='X_OWING_BYNAME'"); };
  Owing f;
  ASSERT_EQ(f.open(0x40), 0) << errorText();
  EXPECT_TRUE(indexSql(f).ends_with(" <> 0")) << "a read-only opening changes nothing";
  f.close();
  ASSERT_EQ(f.open(), 0) << errorText();
  EXPECT_TRUE(indexSql(f).ends_with(f.keptCondition("OWING"))) << indexSql(f);
  View v(f);
  v.setOrder(&f.ByName);
  v.setFilter({.predicate = {}, .sql = f.keptCondition("OWING"), .params = {}});
  ASSERT_EQ(v.open(), 0);
  std::vector<std::string> names;
  while (v.next() == 0) names.emplace_back(text::trimRight(f.Name.text()));
  EXPECT_EQ(names, (std::vector<std::string>{"Cleo"}));
  const std::string schema = pragma(f, "PRAGMA schema_version");
  f.close();
  closeKeptConnections();
  ASSERT_EQ(f.open(), 0);  // nothing to make again
  EXPECT_EQ(pragma(f, "PRAGMA schema_version"), schema);
}

// The fixture's file with an order of its own: by city, then name.
class PeopleByCityName : public People {
 public:
  Key& ByCityName = order("BYCITYNAME", {City, Name});
};

// A file made before an order was kept gains its index at its next opening;
// a view reads in the order, positions come back to their record, and a
// version keeping none opens the file as before: the order is no key.
TEST_F(OpenTest, AFileGainsAnOrderThatAViewReadsIn) {
  TOLVE_SQLITE_ONLY("query plans");
  {
    People before;
    createOpen(before);
    for (auto [name, city] : {std::pair{"Cleo", "Rome"}, {"Abel", "Rome"}, {"Bert", "Oslo"}, {"Abel", "Oslo"}})
      addPerson(before, name, city);
    before.close();
  }
  PeopleByCityName f;
  ASSERT_EQ(f.open(), 0) << errorText();
  EXPECT_EQ(f.keys().size(), 4u);
  const std::string plan =
      planOf(f, "SELECT rec FROM rec WHERE (" + f.column(f.City) + "," + f.column(f.Name) +
                    ",rec)>('','',0) ORDER BY " + f.column(f.City) + "," + f.column(f.Name) + ",rec LIMIT 8");
  EXPECT_NE(plan.find("O_BYCITYNAME"), std::string::npos) << plan;
  View v(f);
  v.setOrder(&f.ByCityName);
  ASSERT_EQ(v.open(), 0);
  std::vector<std::string> read;
  std::string second;
  while (v.next() == 0) {
    read.push_back(std::string(text::trimRight(f.City.text())) + " " + std::string(text::trimRight(f.Name.text())));
    if (read.size() == 2) second = v.position();
  }
  EXPECT_EQ(read, (std::vector<std::string>{"Oslo Abel", "Oslo Bert", "Rome Abel", "Rome Cleo"}));
  ASSERT_EQ(v.reset(second), 0);
  ASSERT_EQ(v.next(), 0);
  EXPECT_EQ(text::trimRight(f.Name.text()), "Bert");
  f.close();
  People without;
  EXPECT_EQ(without.open(), 0) << errorText();
}

// A walk through the file reads through SQLite's small default cache; the
// large one is back when it ends, and at the next opening of a file closed
// during a walk. The records read are the same either way.
TEST_F(OpenTest, AWalkReadsThroughASmallCacheAndGivesTheLargeOneBack) {
  TOLVE_SQLITE_ONLY("the page cache");
  People f;
  createOpen(f);
  for (int i = 0; i < 50; ++i) addPerson(f, "P" + std::to_string(i));
  auto cacheKiB = [&f] {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(data::sqlite::handle(f), "PRAGMA cache_size", -1, &s, nullptr);
    const int64_t size = sqlite3_step(s) == SQLITE_ROW ? -sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return size;
  };
  const int64_t large = cacheKiB();
  EXPECT_GT(large, 2000);
  f.send("FULLSCAN=on");
  const int64_t small = cacheKiB();
  EXPECT_GT(small, 0);
  EXPECT_LT(small, large);
  EXPECT_EQ(f.records(), 50);
  f.send("FULLSCAN=off");
  EXPECT_EQ(cacheKiB(), large);
  f.send("FULLSCAN=on");
  ASSERT_EQ(f.close(), kNoError);
  ASSERT_EQ(f.open(), kNoError);  // the kept connection
  EXPECT_EQ(cacheKiB(), large);
  int64_t counted = 0;
  ASSERT_EQ(f.countRecords({{&f.Name, std::string("P7")}}, counted), kNoError);
  EXPECT_EQ(counted, 1);
  ASSERT_EQ(f.countRecords({}, counted), kNoError);
  EXPECT_EQ(counted, 50);
}

// A closed file's connection is kept for its next opening; whatever happened
// to the file meanwhile is seen then, as by a fresh connection.
TEST_F(OpenTest, WhatHappensToAClosedFileIsSeenAtItsNextOpening) {
  TOLVE_SQLITE_ONLY("kept connections");
  const auto path = dir_ / "PEOPLE.TPS";
  auto withSql = [&](const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
  };
  People other;  // another station's
  struct Case {
    const char* what;
    std::function<void()> change;
    int code;
    int64_t records = 0;  // when it opens
  };
  const std::string overwritten = "its pages overwritten in place";
  const Case cases[] = {
      {"nothing", [] {}, kNoError, 3},
      {"another station added a record",
       [&] {
         ASSERT_EQ(other.open(), 0);
         other.clear();
         ASSERT_EQ(other.add(), 0);
         ASSERT_EQ(other.close(), 0);
       },
       kNoError, 4},
      {"another station replaced it and holds the new one open",
       [&] {
         ASSERT_EQ(other.remove(), 0);
         ASSERT_EQ(other.create(), 0);
         ASSERT_EQ(other.open(), 0);
         other.clear();
         ASSERT_EQ(other.add(), 0);
       },
       kNoError, 1},
      {"removed", [&] { std::filesystem::remove(path); }, kFileNotFound},
      {"its format changed by another program", [&] { withSql("UPDATE meta SET value='4' WHERE name='format'"); },
       kInvalidRecordDeclaration},
      {"a key's index dropped by another program", [&] { withSql("DROP INDEX K_BYNAME"); }, kKeyFileMustBeRebuilt},
      {overwritten.c_str(),
       [&] {
         std::fstream io(path, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(0);
         io << std::string(size_t{4096} * 3, '\x5a');
       },
       kInvalidRecordDeclaration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    People f;
    makeThreeAfresh(f, path);
    c.change();
    const std::string before = contents(path);
    EXPECT_EQ(f.open(), c.code);
    if (c.code != kNoError) {
      EXPECT_FALSE(f.isOpen());
      // Not even what the kept connection held goes into a file written from outside.
      if (c.what == overwritten) {
        EXPECT_TRUE(contents(path) == before) << "a file not ours is left as it was";
      }
      continue;
    }
    EXPECT_EQ(f.records(), c.records);
    ASSERT_EQ(f.close(), 0);
    // The other station's file is whole, open or closed.
    if (other.isOpen()) {
      EXPECT_EQ(other.records(), c.records);
      ASSERT_EQ(other.close(), 0);
      ASSERT_EQ(f.open(), 0);
      EXPECT_EQ(f.records(), c.records);
      ASSERT_EQ(f.close(), 0);
    }
  }
}

// A file open while the data folder changes keeps its connection, when closed,
// for the file it reached: the next opening, in the new folder, reads the new
// folder's file, and going back reads the first one again.
TEST_F(OpenTest, AConnectionClosedAfterTheDataFolderChangedIsKeptForItsOwnFile) {
  TOLVE_SQLITE_ONLY("kept connections");
  const std::string first = dataFolderPath();  // a copy: the setting changes below
  const auto second = dir_ / "second";
  std::filesystem::create_directory(second);
  People f;
  setDataFolder(second.string());
  ASSERT_EQ(f.create(), 0);
  ASSERT_EQ(f.open(), 0);
  f.clear();
  f.Name = "only";
  ASSERT_EQ(f.add(), 0);
  ASSERT_EQ(f.close(), 0);
  setDataFolder(first);
  makeThree(f);  // open in the first folder
  setDataFolder(second.string());
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.records(), 1);
  ASSERT_EQ(f.close(), 0);
  setDataFolder(first);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(f.records(), 3);
  ASSERT_EQ(f.close(), 0);
}

// Another process's station (this program started again, not forked: a fork
// would close the connection kept here) changes the file between two openings
// of it here, which the kept connection serves: the second opening sees the
// change at once, its records or a file it must refuse.
constexpr const char* kOtherStation = "TOLVE_TEST_OTHER_STATION";

TEST_F(OpenTest, AChangeByAnotherProcessIsSeenAtTheKeptConnectionsNextOpening) {
  TOLVE_SQLITE_ONLY("kept connections");
  if (const char* asked = std::getenv(kOtherStation)) {
    // The other process: "add <folder>", "add-and-end <folder>" (it ends with
    // the file open: its commit stays in the log), "drop <file>" or "none <file>".
    const std::string_view line(asked);
    const std::string_view what = line.substr(0, line.find(' '));
    const std::string where(line.substr(what.size() + 1));
    if (what == "add" || what == "add-and-end") {
      setDataFolder(where);
      People station;
      ASSERT_EQ(station.open(), 0);
      addPerson(station, "Other");
      if (what == "add-and-end") ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      ASSERT_EQ(station.close(), 0);
    } else if (what == "drop") {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(where.c_str(), &db), SQLITE_OK);
      EXPECT_EQ(sqlite3_exec(db, "DROP INDEX K_BYNAME", nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    return;
  }
  auto otherStation = [&](const std::string& asked) {
    const pid_t child = tolve::testing::startThisTestAgain({std::string(kOtherStation) + "=" + asked});
    ASSERT_GT(child, 0) << "the other station could not be started";
    ASSERT_TRUE(tolve::testing::endedWell(child)) << "the other station failed";
  };
  const auto path = dir_ / "PEOPLE.TPS";
  struct Case {
    const char* what;
    std::string asked;
    int code;
    int64_t records = 0;  // when it opens
  };
  const Case cases[] = {
      {"did nothing", "none " + path.string(), kNoError, 3},
      {"added a record", "add " + dir_.string(), kNoError, 4},
      {"added a record and ended", "add-and-end " + dir_.string(), kNoError, 4},
      {"dropped a key's index", "drop " + path.string(), kKeyFileMustBeRebuilt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    People f;
    makeThreeAfresh(f, path);
    ASSERT_EQ(f.open(), 0);  // the kept connection, nothing changed
    EXPECT_EQ(f.records(), 3);
    ASSERT_EQ(f.close(), 0);
    otherStation(c.asked);
    EXPECT_EQ(f.open(), c.code);
    if (c.code == kNoError) {
      EXPECT_EQ(f.records(), c.records);
      f.Name = "Other";
      EXPECT_EQ(f.get(f.ByName), c.records == 4 ? kNoError : kRecordNotFound);
      ASSERT_EQ(f.close(), 0);
    }
  }
}

// A station forked from this process after a file was closed here uses the
// file as any other station does, while this process closes and opens it
// again: nothing of the connection kept here goes with the fork.
TEST_F(OpenTest, AStationForkedAfterAClosingUsesTheFileSafely) {
  std::optional<People> f(std::in_place);
  makeThree(*f);
  ASSERT_EQ(f->close(), 0);
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char go = 0;
    People station;
    if (station.open() != 0 || station.add() != 0) ::_exit(2);
    if (::write(toParent[1], "x", 1) != 1 || ::read(toChild[0], &go, 1) != 1) ::_exit(3);
    station.clear();
    if (station.add() != 0 || station.records() != 5 || station.close() != 0) ::_exit(4);
    ::_exit(0);
  }
  char ready = 0;
  ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
  // The other station holds the file open: this one closes its own for good and opens it anew.
  f.reset();
  People again;
  ASSERT_EQ(again.open(), 0);
  EXPECT_EQ(again.records(), 4);
  ASSERT_EQ(::write(toChild[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the other station died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(again.records(), 5);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}

}  // namespace
}  // namespace tolve::data::testing
