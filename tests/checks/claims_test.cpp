// Claims between runs: a record another running station holds is refused
// until that run ends; a claim of a station that has ended holds nothing;
// claims framed together hold once committed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "checks_fixture.h"
#include "platform/os/station.h"
#include "shell/claims/claims.h"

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

}  // namespace
}  // namespace tolve::testing
