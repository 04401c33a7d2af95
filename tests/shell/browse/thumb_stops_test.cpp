// Thumb stops: the generators' worked examples, and the table a browse keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/browse/thumb_stops.h"

namespace tolve {
namespace {

TEST(ThumbStops, TextStopsFollowTheWorkedExamples) {
  struct Case {
    const char* low;
    const char* high;
    int width;
    // Stops 1, 2, 50, 99 and 100, each cut to the width.
    const char* stops[5];
  };
  const Case cases[] = {
      {"AB", "AD", 2, {"AB", "AB", "AB", "AC", "AD"}},
      {"CARTON", "TRAY", 15, {"CART", "CFMJ", "KTYP", "TMEL", "TRAY"}},
      // Mixed case and the low text's own case do not matter to the stops.
      {"Carton", "Tray", 15, {"CART", "CFMJ", "KTYP", "TMEL", "TRAY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    ThumbStops t;
    t.buildText(c.low, c.high, c.width);
    const int at[5] = {1, 2, 50, 99, 100};
    for (int i = 0; i < 5; ++i) {
      std::string want = c.stops[i];
      want.resize(static_cast<size_t>(c.width), ' ');
      EXPECT_EQ(t.stop(at[i]), want) << at[i];
    }
  }
}

TEST(ThumbStops, GeneratorGivesTheUncutStops) {
  SetupStringStops("AD", "AB", 2, StopUpperLetters, 0);
  std::vector<std::string> got;
  got.reserve(100);
  for (int i = 0; i < 100; ++i) got.push_back(NextStringStop());
  EXPECT_EQ(got[0], "AB   ");
  EXPECT_EQ(got[1], "ABANS");
  EXPECT_EQ(got[49], "ABZRM");
  EXPECT_EQ(got[98], "ACZIZ");
  EXPECT_EQ(got[99], "AD   ");  // stop 100 is the high part itself
  // One record: every stop is the key itself.
  SetupStringStops("SMITH", "SMITH", 5, StopUpperLetters, 0);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(NextStringStop().substr(0, 5), "SMITH");
}

TEST(ThumbStops, RealStopsAndTheThumbOfAKey) {
  SetupRealStops(10, 109);
  for (int n = 0; n < 100; ++n) EXPECT_DOUBLE_EQ(NextRealStop(), 10 + n);
  // A 101st call goes on past the high value.
  EXPECT_GT(NextRealStop(), 109);

  ThumbStops t;
  t.buildText("Carton", "Tray", 15);
  EXPECT_EQ(t.thumbFor("Kyle"), 51);
  EXPECT_EQ(t.thumbFor("cart"), 0);  // stop 1: below 2
  EXPECT_EQ(t.thumbFor("Carton"), 2);
  EXPECT_EQ(t.thumbFor("Zed"), 100);                       // no stop so high
  EXPECT_EQ(t.thumbFor("\xc9mile"), t.thumbFor("Emile"));  // among the E, as the list sorts it
  ThumbStops n;
  n.buildNumbers(10, 109, 0);
  EXPECT_EQ(n.stop(41), "50");
  EXPECT_EQ(n.thumbFor("50"), 41);
}

}  // namespace
}  // namespace tolve
