// Claims between runs: a record another running station holds is refused
// until that run ends; a claim of a station that has ended holds nothing;
// claims framed together hold once committed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "checks_fixture.h"
#include "platform/os/station.h"
#include "shell/claims/claims.h"
#include "tests/support/disk_syncs.h"

namespace tolve::testing {
namespace {

using Claims = ChecksTest;

TEST_F(Claims, ARecordIsHeldByOneRunUntilItEndsAndADeadStationHoldsNothing) {
  EXPECT_TRUE(os::StationAlive(os::StationName()));
  EXPECT_FALSE(os::StationAlive("999999999:1"));
  {
    RecordClaims first(CHECKS), second(CHECKS);
    EXPECT_TRUE(first.claim(7));
    EXPECT_TRUE(first.claim(7));
    EXPECT_FALSE(second.claim(7));  // this station is running: its claim holds
    EXPECT_TRUE(second.claim(8));
    first.releaseAll();
    EXPECT_TRUE(second.claim(7));
  }
  // A station that ended while holding record 9.
  RecordClaims dead(CHECKS);
  ASSERT_TRUE(dead.claim(9));
  // Rewrite the claim as held by an ended station, then claim it anew.
  storedRows("CLAIMS.TPS", "UPDATE {table} SET \"F_STATION\" = '999999999:1'");
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(9));
}

// The claims rows another station sees now (on SQLite, read from the table itself).
int claimsSeen() {
  const auto rows =
      storedRows("CLAIMS.TPS", std::string("SELECT count(*) FROM {table}") + (onServer() ? "" : " NOT INDEXED"));
  return rows.empty() ? -1 : std::atoi(rows[0].c_str());
}

TEST_F(Claims, ClaimsFramedTogetherHoldOnlyOnceCommittedAndAnOpenFrameIsDropped) {
  RecordClaims run(CHECKS);
  ASSERT_TRUE(run.claim(1));  // a claim of its own creates the file
  run.begin();
  EXPECT_TRUE(run.claim(7));
  EXPECT_TRUE(run.claim(8));
  EXPECT_EQ(claimsSeen(), 1);
  EXPECT_TRUE(run.commit());
  EXPECT_EQ(claimsSeen(), 3);
  run.begin();
  EXPECT_TRUE(run.claim(9));
  run.releaseAll();  // the run ends with the frame open: nothing of it holds
  EXPECT_EQ(claimsSeen(), 0);
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(9));
}

// A claim is for the other running stations to see: framed or on its own,
// it is committed without waiting for the disk. Its printing mark outlasts
// the station: it is on disk, with the claims before it, when markPrinting
// returns.
TEST_F(Claims, AClaimWaitsForNoDiskAndItsPrintingMarkIsOnDisk) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: disk syncs";
  constexpr const char* kLog = "CLAIMS.TPS-wal";
  DiskSyncs disk;  // before the claims file opens
  RecordClaims run(CHECKS);
  ASSERT_TRUE(run.claim(1)) << run.error();  // the file made, its log begun
  disk.reset();
  ASSERT_TRUE(run.claim(2));
  ASSERT_TRUE(run.begin()) << run.error();
  ASSERT_TRUE(run.claim(3));
  ASSERT_TRUE(run.claim(4));
  ASSERT_TRUE(run.commit()) << run.error();
  EXPECT_EQ(disk.syncs(kLog), 0);
  EXPECT_TRUE(disk.unsynced(kLog));
  EXPECT_EQ(claimsSeen(), 4);

  EXPECT_TRUE(run.markPrinting({1, 2, 3, 4}).empty()) << run.error();
  EXPECT_GE(disk.syncs(kLog), 1);
  EXPECT_FALSE(disk.unsynced(kLog));
}

// Just before its pages go out a run marks its claims printing: a claim
// another station took over meanwhile is lost, and its page must not print.
// A marked claim is never taken over unasked, also from an ended station: a
// run that printed and could not post keeps it, and the next run is told the
// record may have printed until a user takes it over.
TEST_F(Claims, AClaimMarkedPrintingIsLostOnlyBeforeTheMarkAndIsNeverTakenOverUnasked) {
  RecordClaims run(CHECKS);
  for (int64_t p : {1, 2, 3}) ASSERT_TRUE(run.claim(p));
  // Record 2 was taken over while this station's session was gone.
  storedRows("CLAIMS.TPS", "UPDATE {table} SET \"F_STATION\" = '999999999:1' WHERE \"F_PTR\" = 2");
  EXPECT_EQ(run.markPrinting({1, 2, 3}), std::vector<int64_t>{2});
  EXPECT_TRUE(run.error().empty()) << run.error();
  {
    RecordClaims other(CHECKS);
    EXPECT_FALSE(other.claim(1));
    EXPECT_TRUE(other.claim(2));  // taken over from an ended station, as before
  }
  run.keep(3);  // printed, not posted
  run.releaseAll();
  // An ended station's marked claim.
  RecordClaims dead(CHECKS);
  ASSERT_TRUE(dead.claim(5));
  storedRows("CLAIMS.TPS", "UPDATE {table} SET \"F_STATION\" = 'printing:999999999:1' WHERE \"F_PTR\" = 5");
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(1));
  for (int64_t p : {3, 5}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(next.claim(p));
    EXPECT_TRUE(next.maybePrinted());
    EXPECT_TRUE(next.takeOver(p));
    EXPECT_TRUE(next.claim(p));
  }
  next.releaseAll();
  EXPECT_EQ(claimsSeen(), 0);
}

}  // namespace
}  // namespace tolve::testing
