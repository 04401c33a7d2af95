// Writing: unique keys, record pointers, change detection, transactions, crashes.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <functional>
#include <thread>
#include <vector>

#include "fixture.h"

namespace tolve::data::testing {
namespace {

class WriteTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    createOpen(f);
  }
  People f;
};

TEST_F(WriteTest, DuplicateUniqueKeyIsError40AndWritesNothing) {
  addPerson(f, "Ann", "", 0, "AB1");
  addPerson(f, "Ben", "", 0, "");
  addPerson(f, "Cid", "", 0, "");  // blank codes are outside the optional key: no clash

  f.clear();
  f.Name = "Dan";
  f.Code = "ab1 ";  // the same key value in another case
  EXPECT_EQ(f.add(), kDuplicateKey);
  EXPECT_EQ(errorText(), "Creates Duplicate Key");
  EXPECT_EQ(errorFile(), "PEOPLE");
  EXPECT_EQ(f.records(), 3);

  ASSERT_EQ(f.getByPointer(2), 0);
  f.Code = "Ab1";
  f.Name = "Changed";
  EXPECT_EQ(f.put(), kDuplicateKey);
  ASSERT_EQ(f.getByPointer(2), 0);
  EXPECT_EQ(f.Name.trimmed(), "Ben");
  EXPECT_EQ(f.Code.trimmed(), "");
}

// A text holding a NUL character cannot be kept by the server's text: it is
// refused whole on every engine, naming the field, and nothing is written
// (never kept cut at the NUL, the write told done). A blob and a protected
// field keep theirs whole; a change of another field of the record is done.
TEST_F(WriteTest, ATextHoldingANulIsRefusedNamingItNeverCut) {
  const std::string nul("ab\0cd", 5);
  const int64_t rec = addPerson(f, "Ann");
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* field;
  };
  const Case cases[] = {
      {"a memo", [&] { f.Notes = nul; }, "NOTES"},
      {"a string", [&] { f.Name = nul; }, "NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = std::string("The field ") + c.field + " of " + f.storageName() +
                             " holds a NUL character, which a text field cannot keep; nothing was stored";
    f.clear();
    f.Name = "Ben";
    c.set();
    EXPECT_EQ(f.add(), kFileSystemError);
    EXPECT_EQ(fileErrorText(), said);
    EXPECT_EQ(f.records(), 1);
    ASSERT_EQ(f.getByPointer(rec), 0);
    c.set();
    EXPECT_EQ(f.put(), kFileSystemError);
    EXPECT_EQ(fileErrorText(), said);
    ASSERT_EQ(f.getByPointer(rec), 0);
    EXPECT_EQ(f.Name.trimmed(), "Ann");
    EXPECT_EQ(f.Notes.value(), "");
  }
  f.clear();
  f.Name = "Cy";
  f.Photo.setText(nul);
  f.Card = nul;
  ASSERT_EQ(f.add(), 0) << errorText() << " " << fileErrorText();
  const int64_t kept = f.recordPointer();
  f.clear();
  ASSERT_EQ(f.getByPointer(kept), 0);
  EXPECT_EQ(f.Photo.value(), nul);
  EXPECT_EQ(f.Card.value().substr(0, 5), nul);
  f.City = "Changed";
  EXPECT_EQ(f.put(), 0) << errorText() << " " << fileErrorText();
}

TEST_F(WriteTest, RecordPointersAreNeverReused) {
  addPerson(f, "a");
  addPerson(f, "b");
  const int64_t last = addPerson(f, "c");
  ASSERT_EQ(f.getByPointer(last), 0);
  ASSERT_EQ(f.erase(), 0);
  EXPECT_EQ(addPerson(f, "d"), last + 1);
  // Not after closing and opening, nor after emptying the file.
  ASSERT_EQ(f.getByPointer(last + 1), 0);
  ASSERT_EQ(f.erase(), 0);
  ASSERT_EQ(f.close(), 0);
  ASSERT_EQ(f.open(), 0);
  EXPECT_EQ(addPerson(f, "e"), last + 2);
  ASSERT_EQ(f.empty(), 0);
  EXPECT_EQ(f.records(), 0);
  EXPECT_EQ(addPerson(f, "f"), last + 3);
  // A tag kept on the deleted pointer finds nothing.
  EXPECT_EQ(f.getByPointer(last), kRecordNotFound);
}

TEST_F(WriteTest, AWatchedRecordChangedByAnotherStationIsNotOverwritten) {
  const int64_t rec = addPerson(f, "Ann", "Oslo");
  People other;  // a second station: its own connection to the same file
  ASSERT_EQ(other.open(), 0);

  f.watch();
  ASSERT_EQ(f.getByPointer(rec), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  other.City = "Bergen";
  ASSERT_EQ(other.put(), 0);

  f.City = "Paris";
  EXPECT_EQ(f.put(), kRecordChanged);
  EXPECT_EQ(errorText(), "Record Changed By Another Station");
  EXPECT_EQ(f.erase(), kRecordChanged);
  ASSERT_EQ(other.getByPointer(rec), 0);
  EXPECT_EQ(other.City.trimmed(), "Bergen");

  // Watch again and re-read: the other station's version, and the next write goes through.
  f.watch();
  ASSERT_EQ(f.reget(f.recordPosition()), 0);
  EXPECT_EQ(f.City.trimmed(), "Bergen");
  f.City = "Paris";
  ASSERT_EQ(f.put(), 0);
  f.City = "Rome";  // this station's own writes do not count as a change
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  EXPECT_EQ(other.City.trimmed(), "Rome");

  // Unwatched writes do not check; a record another station deleted is not available.
  ASSERT_EQ(other.erase(), 0);
  EXPECT_EQ(f.put(), kRecordNotAvailable);
  EXPECT_EQ(f.records(), 0);
}

// A watched put undone by a rollback leaves the record at the version read:
// the next put is not taken for another station's change, and a real change
// after it still is.
TEST_F(WriteTest, AWatchedPutRolledBackIsNotTakenForAnotherStationsChange) {
  const int64_t rec = addPerson(f, "Ann", "Oslo");
  f.watch();
  ASSERT_EQ(f.getByPointer(rec), 0);
  f.City = "Paris";
  ASSERT_EQ(logout(1, {&f}), 0);
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(f.put(), 0);  // two writes of its own in the transaction
  ASSERT_EQ(rollback(), 0);
  ASSERT_EQ(f.put(), 0) << errorText();

  // Committed writes of its own keep the watch, and another station's change still shows.
  f.City = "Rome";
  ASSERT_EQ(logout(1, {&f}), 0);
  ASSERT_EQ(f.put(), 0);
  ASSERT_EQ(commit(), 0);
  People other;
  ASSERT_EQ(other.open(), 0);
  ASSERT_EQ(other.getByPointer(rec), 0);
  other.City = "Bergen";
  ASSERT_EQ(other.put(), 0);
  f.City = "Lima";
  EXPECT_EQ(f.put(), kRecordChanged);
  ASSERT_EQ(other.getByPointer(rec), 0);
  EXPECT_EQ(other.City.trimmed(), "Bergen");
}

TEST_F(WriteTest, TransactionWaitsForAnotherStationThenGivesUpWritingNothing) {
  People other;
  ASSERT_EQ(other.open(), 0);
  ASSERT_EQ(logout(2, {&other}), 0);
  addPerson(other, "held");

  // This thread already has a transaction: a second one is refused at once.
  EXPECT_EQ(logout(2, {&f}), kTransactionActive);
  // Another thread is another station's process for this purpose.
  int waited = -1;
  int64_t records = -1;
  std::thread station([&] {
    People mine;
    ASSERT_EQ(mine.open(), 0);
    waited = logout(2, {&mine});
    records = mine.records();
  });
  station.join();
  EXPECT_EQ(waited, kFileLocked);
  EXPECT_EQ(records, 0);  // the other station's uncommitted record is not seen
  ASSERT_EQ(rollback(), 0);
  EXPECT_EQ(f.records(), 0);

  // A transaction that commits writes all; one rolled back writes nothing.
  ASSERT_EQ(logout(2, {&f}), 0);
  addPerson(f, "one");
  addPerson(f, "two");
  ASSERT_EQ(commit(), 0);
  ASSERT_EQ(logout(2, {&f}), 0);
  addPerson(f, "three");
  ASSERT_EQ(rollback(), 0);
  EXPECT_EQ(f.records(), 2);
  EXPECT_EQ(commit(), kNoTransaction);

  // Over two files: when one cannot be had, the other is let go as well.
  People second("SECOND.TPS");
  createOpen(second);
  ASSERT_EQ(other.lock(1), 0);
  EXPECT_EQ(logout(1, {&second, &f}), kFileLocked);
  EXPECT_FALSE(inTransaction());
  ASSERT_EQ(other.unlock(), 0);
  People secondStation("SECOND.TPS");
  ASSERT_EQ(secondStation.open(), 0);
  EXPECT_EQ(secondStation.lock(0), 0);  // nothing holds it
  ASSERT_EQ(secondStation.unlock(), 0);
  ASSERT_EQ(logout(1, {&second, &f}), 0);
  addPerson(second, "both");
  addPerson(f, "both");
  ASSERT_EQ(commit(), 0);
  EXPECT_EQ(secondStation.records(), 1);
  EXPECT_EQ(f.records(), 3);
}

TEST_F(WriteTest, APlainWriteWaitsForAnotherStationsLockThenFails) {
  People other;
  ASSERT_EQ(other.open(), 0);
  ASSERT_EQ(other.lock(1), 0);
  f.clear();
  f.Name = "late";
  EXPECT_EQ(f.add(), kFileLocked);
  ASSERT_EQ(other.unlock(), 0);
  EXPECT_EQ(f.records(), 0);
  EXPECT_EQ(f.add(), 0);
}

TEST_F(WriteTest, ACrashInsideATransactionLeavesNoTraceOfIt) {
  addPerson(f, "before");
  ASSERT_EQ(f.close(), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    People station;
    if (station.open() != 0 || logout(2, {&station}) != 0) _exit(2);
    for (int i = 0; i < 500; ++i) {
      station.clear();
      station.Name = "lost";
      station.Notes = std::string(90, 'x');
      if (station.add() != 0) _exit(3);
    }
    ::kill(::getpid(), SIGKILL);  // dies before the commit
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

  ASSERT_EQ(f.open(), 0) << errorText();
  EXPECT_EQ(f.records(), 1);
  ASSERT_EQ(f.setRecordOrder(), 0);
  ASSERT_EQ(f.next(), 0);
  EXPECT_EQ(f.Name.trimmed(), "before");
  if (!tolve::testing::onServer()) {
    EXPECT_EQ(tolve::testing::storedRows(f, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  }
  // The server's pointers taken by the rolled-back adds are not given again
  // either (its counter is outside transactions): a gap, never a reuse.
  if (tolve::testing::onServer())
    EXPECT_GT(addPerson(f, "after"), 1);
  else
    EXPECT_EQ(addPerson(f, "after"), 2);
}

// Stations starting together on a folder without the file each create it;
// none may take the log of the file another has begun to use for a leftover.
TEST_F(WriteTest, StationsCreatingAFileAtOnceLoseNoneOfEachOthersWrites) {
  constexpr int kStations = 3, kAdds = 20, kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const std::string name = "ROUND" + std::to_string(round);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> stations;
    for (int s = 0; s < kStations; ++s) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(go[1]);
        char c;
        if (::read(go[0], &c, 1) != 0) _exit(2);  // all start when the pipe closes
        // A station the others held off past its wait is told the file is
        // locked and tries again, as its user would: on a loaded machine the
        // wait passes with nothing wrong, and no write may be lost either way.
        auto untilFree = [](auto step) {
          int rc = step();
          for (int tries = 0; rc == kFileLocked && tries < 50; ++tries) rc = step();
          return rc;
        };
        People station(name);
        if (untilFree([&] { return station.create(); }) != 0 || untilFree([&] { return station.open(); }) != 0)
          _exit(3);
        for (int i = 0; i < kAdds; ++i) {
          station.clear();
          station.Name = "s" + std::to_string(s) + "-" + std::to_string(i);
          if (untilFree([&] { return station.add(); }) != 0) _exit(4);
        }
        _exit(station.close() == 0 ? 0 : 5);
      }
      stations.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (const pid_t child : stations) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "station status " << status;
    }
    People all(name);
    ASSERT_EQ(all.open(), 0) << errorText();
    EXPECT_EQ(all.records(), kStations * kAdds);
    ASSERT_EQ(all.close(), 0);
  }
}

TEST_F(WriteTest, StreamGathersWritesAndLocksHoldOtherStationsOff) {
  ASSERT_EQ(f.stream(), 0);
  for (int i = 0; i < 50; ++i) addPerson(f, std::to_string(i));
  People other;
  ASSERT_EQ(other.open(), 0);
  EXPECT_EQ(other.records(), 0);  // not yet committed
  EXPECT_EQ(other.lock(0), kFileLocked);
  ASSERT_EQ(f.flush(), 0);
  EXPECT_EQ(other.records(), 50);
}

// A read transaction reads one snapshot; a write of the station ends it first
// (so it writes on the newest state, never failing on an older snapshot),
// and what another station wrote shows once the scope is over.
TEST_F(WriteTest, AReadTransactionIsOneSnapshotAndAWriteEndsIt) {
  People a, b;
  createOpen(a);
  ASSERT_EQ(b.open(), 0);
  const int64_t anna = addPerson(a, "Anna", "Oslo");
  {
    ReadTransaction reading({&a});
    ASSERT_EQ(a.getByPointer(anna), 0);
    addPerson(b, "Bert");       // another station writes meanwhile
    EXPECT_EQ(a.records(), 1);  // the snapshot
    a.City = "Bergen";
    EXPECT_EQ(a.put(), 0) << errorText();  // ends the read transaction, then writes
    EXPECT_EQ(a.records(), 2);
    EXPECT_EQ(logout(1, {&a}), 0);  // nothing is held: a transaction may begin
    EXPECT_EQ(commit(), 0);
  }
  {
    ReadTransaction reading({&a});
    EXPECT_EQ(a.records(), 2);
    addPerson(b, "Carl");
    EXPECT_EQ(a.records(), 2);
  }
  EXPECT_EQ(a.records(), 3);  // the next scope sees it
  ASSERT_EQ(b.getByPointer(anna), 0);
  EXPECT_EQ(b.City.text(), std::string("Bergen    "));
}

// The change count moves with every commit, this station's or another's, and
// stays while nobody commits: reads, a read transaction's end and a write
// rolled back leave it. A file opened again never repeats an earlier count.
TEST_F(WriteTest, TheChangeCountMovesWithEveryCommitAndOnlyThen) {
  People other;
  ASSERT_EQ(other.open(), 0);
  const int64_t anna = addPerson(f, "Anna");
  std::vector<uint64_t> seen;
  auto moved = [&](const char* what) {
    const uint64_t count = f.changeCount();
    EXPECT_NE(count, 0u) << what;
    for (uint64_t before : seen) EXPECT_NE(count, before) << what;
    seen.push_back(count);
    EXPECT_EQ(f.changeCount(), count) << what << ", asked again";
  };
  auto stayed = [&](const char* what) { EXPECT_EQ(f.changeCount(), seen.back()) << what; };

  moved("the first count");
  ASSERT_EQ(f.getByPointer(anna), 0);
  EXPECT_EQ(f.records(), 1);
  {
    ReadTransaction reading({&f, &other});
    EXPECT_EQ(other.records(), 1);
  }
  stayed("after reads");
  addPerson(other, "Bert");
  moved("another station added");
  f.Name = "Anne";
  ASSERT_EQ(f.put(), 0);
  moved("this station's put");
  ASSERT_EQ(other.lock(1), 0);
  ASSERT_EQ(other.getByPointer(anna), 0);
  other.City = "Oslo";
  ASSERT_EQ(other.put(), 0);
  stayed("another station's write not yet committed");
  ASSERT_EQ(other.unlock(), 0);
  moved("another station's lock released");
  ASSERT_EQ(logout(1, {&other}), 0);
  addPerson(other, "Carl");
  ASSERT_EQ(rollback(), 0);
  stayed("another station's transaction rolled back");
  ASSERT_EQ(f.close(), 0);
  EXPECT_EQ(f.changeCount(), 0u) << "closed";
  ASSERT_EQ(f.open(), 0);
  moved("opened again");
  std::thread station([] {
    People third;
    ASSERT_EQ(third.open(), 0);
    third.Name = "Dora";
    ASSERT_EQ(third.add(), 0);
  });
  station.join();
  moved("a station of another thread added");
}

}  // namespace
}  // namespace tolve::data::testing
