// Claims between runs: a record another running station holds is refused
// until that run ends; a claim of a station that has ended holds nothing.
#include <gtest/gtest.h>

#include <sqlite3.h>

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
  sqlite3* db = nullptr;
  char* err = nullptr;
  ASSERT_EQ(sqlite3_open(dataPath("CLAIMS.TPS").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE rec SET F_STATION = '999999999:1'", nullptr, nullptr, &err), SQLITE_OK)
      << (err ? err : "");
  sqlite3_close(db);
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(9));
}

}  // namespace
}  // namespace tolve::testing
