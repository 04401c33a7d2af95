// Claims between runs: a record another running station holds is refused
// until that run ends; a claim of a station that has ended holds nothing;
// claims framed together hold once committed.
#include <gtest/gtest.h>

#include <sqlite3.h>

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
  sqlite3* db = nullptr;
  char* err = nullptr;
  ASSERT_EQ(sqlite3_open(dataPath("CLAIMS.TPS").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE rec SET F_STATION = '999999999:1'", nullptr, nullptr, &err), SQLITE_OK)
      << (err ? err : "");
  sqlite3_close(db);
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(9));
}

// The claims rows another station sees now.
int claimsSeen(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return -1;
  int n = -1;
  char* err = nullptr;
  sqlite3_exec(
      db, "SELECT count(*) FROM rec NOT INDEXED",
      [](void* out, int, char** v, char**) {
        *static_cast<int*>(out) = std::atoi(v[0]);
        return 0;
      },
      &n, &err);
  if (err) ADD_FAILURE() << err;
  sqlite3_free(err);
  sqlite3_close(db);
  return n;
}

TEST_F(Claims, ClaimsFramedTogetherHoldOnlyOnceCommittedAndAnOpenFrameIsDropped) {
  RecordClaims run(CHECKS);
  ASSERT_TRUE(run.claim(1));  // a claim of its own creates the file
  run.begin();
  EXPECT_TRUE(run.claim(7));
  EXPECT_TRUE(run.claim(8));
  EXPECT_EQ(claimsSeen(dataPath("CLAIMS.TPS")), 1);
  EXPECT_TRUE(run.commit());
  EXPECT_EQ(claimsSeen(dataPath("CLAIMS.TPS")), 3);
  run.begin();
  EXPECT_TRUE(run.claim(9));
  run.releaseAll();  // the run ends with the frame open: nothing of it holds
  EXPECT_EQ(claimsSeen(dataPath("CLAIMS.TPS")), 0);
  RecordClaims next(CHECKS);
  EXPECT_TRUE(next.claim(9));
}

}  // namespace
}  // namespace tolve::testing
