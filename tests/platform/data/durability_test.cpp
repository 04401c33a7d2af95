// When a write is on disk: every write has reached the disk when it returns,
// except those made under UnsyncedWrites or in a transaction begun by
// logoutUnsynced, which other stations see at once and the file's next
// synced commit takes to the disk with it.
#include <functional>

#include "fixture.h"
#include "tests/support/disk_syncs.h"

namespace tolve::data::testing {
namespace {

using tolve::testing::DiskSyncs;

constexpr const char* kLog = "PEOPLE.TPS-wal";

class DurabilityTest : public DataTest {
 protected:
  void SetUp() override {
    TOLVE_SQLITE_ONLY("disk syncs");
    DataTest::SetUp();
    createOpen(f);
    addPerson(f, "first");  // the log is begun (SQLite syncs a new log's header)
    disk.reset();
  }
  // The records another station reads now.
  static int64_t seenElsewhere() {
    People other;
    EXPECT_EQ(other.open(), 0) << errorText();
    return other.records();
  }

  DiskSyncs disk;  // before the file opens, so that its files are watched
  People f;
};

struct WriteCase {
  const char* name;
  std::function<void(People&)> write;
  int64_t records;  // afterwards
};

void readFirst(People& f) {
  ASSERT_EQ(f.setRecordOrder(), 0);
  ASSERT_EQ(f.next(), 0);
}

// Each on a file of one record.
const WriteCase kWrites[] = {
    {"add",
     [](People& f) {
       f.clear();
       f.Name = "added";
       ASSERT_EQ(f.add(), 0) << errorText();
     },
     2},
    {"put",
     [](People& f) {
       readFirst(f);
       f.City = "Peoria";
       ASSERT_EQ(f.put(), 0) << errorText();
     },
     1},
    {"erase",
     [](People& f) {
       readFirst(f);
       ASSERT_EQ(f.erase(), 0) << errorText();
     },
     0},
    {"add holding the file",
     [](People& f) {
       ASSERT_EQ(f.lock(1), 0) << errorText();
       f.clear();
       f.Name = "added";
       ASSERT_EQ(f.add(), 0) << errorText();
       ASSERT_EQ(f.unlock(), 0) << errorText();
     },
     2},
};

TEST_F(DurabilityTest, UnsyncedWritesAreSeenAtOnceAndReachTheDiskWithTheNextWrite) {
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.name);
    f.empty();
    addPerson(f, "first");
    disk.reset();
    {
      UnsyncedWrites holding(f);
      c.write(f);
    }
    EXPECT_EQ(disk.syncs(kLog), 0);
    EXPECT_TRUE(disk.unsynced(kLog));
    EXPECT_EQ(seenElsewhere(), c.records);

    // After the scope every write waits for the disk again, and takes the
    // unsynced one with it.
    addPerson(f, "saved");
    EXPECT_EQ(disk.syncs(kLog), 1);
    EXPECT_FALSE(disk.unsynced(kLog));
    EXPECT_EQ(seenElsewhere(), c.records + 1);
  }
}

TEST_F(DurabilityTest, AWriteInATransactionIsSyncedAtItsCommitAlsoWithinTheScope) {
  const std::pair<const char*, std::function<void()>> kInTransactions[] = {
      {"logout and commit",
       [this] {
         ASSERT_EQ(logout(1, {&f}), 0);
         kWrites[0].write(f);
         ASSERT_EQ(commit(), 0);
       }},
      {"stream and flush",
       [this] {
         ASSERT_EQ(f.stream(), 0);
         kWrites[0].write(f);
         ASSERT_EQ(f.flush(), 0);
       }},
  };
  for (const auto& [name, write] : kInTransactions) {
    SCOPED_TRACE(name);
    disk.reset();
    {
      UnsyncedWrites holding(f);
      write();
    }
    EXPECT_EQ(disk.syncs(kLog), 1);
    EXPECT_FALSE(disk.unsynced(kLog));
  }
}

// Once it has ended, committed or rolled back, the file's writes wait for
// the disk again.
TEST_F(DurabilityTest, AnUnsyncedTransactionIsSeenAtOnceAndReachesTheDiskWithTheNextWrite) {
  ASSERT_EQ(logoutUnsynced(1, {&f}), 0);
  kWrites[0].write(f);
  ASSERT_EQ(commit(), 0);
  EXPECT_EQ(disk.syncs(kLog), 0);
  EXPECT_TRUE(disk.unsynced(kLog));
  EXPECT_EQ(seenElsewhere(), 2);

  addPerson(f, "saved");
  EXPECT_EQ(disk.syncs(kLog), 1);
  EXPECT_FALSE(disk.unsynced(kLog));

  ASSERT_EQ(logoutUnsynced(1, {&f}), 0);
  kWrites[0].write(f);
  ASSERT_EQ(rollback(), 0);
  addPerson(f, "saved again");
  EXPECT_EQ(disk.syncs(kLog), 2);
  EXPECT_FALSE(disk.unsynced(kLog));
  EXPECT_EQ(seenElsewhere(), 4);
}

TEST_F(DurabilityTest, EveryOtherWriteIsOnDiskWhenItReturns) {
  for (const WriteCase& c : kWrites) {
    SCOPED_TRACE(c.name);
    f.empty();
    addPerson(f, "first");
    disk.reset();
    c.write(f);
    EXPECT_EQ(disk.syncs(kLog), 1);
    EXPECT_FALSE(disk.unsynced(kLog));
  }
}

}  // namespace
}  // namespace tolve::data::testing
