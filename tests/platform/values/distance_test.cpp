/*
 * Checks a length type that can be built from inches, points or metric units and read back in each
 * of them. A table compares the readings of known lengths, and the later tests cover rounding,
 * arithmetic and comparison. Rounding belongs to the reading, not to the stored length.
 */
#include "platform/values/distance.h"

#include <gtest/gtest.h>

namespace tolve {
namespace {

// One length read out in every unit: the papers and sizes the program meets.
TEST(Distance, EveryUnitReadsTheSameLength) {
  struct Case {
    const char* what;
    Distance d;
    int thousandths, tenthsMm;
    double points;
  };
  const Case cases[] = {
      {"letter width", Distance::thousandths(8500), 8500, 2159, 612},
      {"letter width in points", Distance::points(612), 8500, 2159, 612},
      {"A4 width", Distance::millimetres(210), 8268, 2100, 595.2756},
      {"A4 height", Distance::tenthsOfMillimetre(2970), 11693, 2970, 841.8898},
      {"4 in custom paper", Distance::tenthsOfMillimetre(1016), 4000, 1016, 288},
      {"one inch", Distance::inches(1), 1000, 254, 72},
      {"a shift to the left", Distance::thousandths(-50), -50, -13, -3.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.d.inThousandths(), c.thousandths);
    EXPECT_EQ(c.d.inTenthsOfMillimetre(), c.tenthsMm);
    // Points come from the unrounded length: 210 mm is 595.2756 points, while its rounded 8268
    // thousandths would give 595.296 and miss the tolerance.
    EXPECT_NEAR(c.d.inPoints(), c.points, 1e-4);
  }
}

// The last check builds 3 - 1 * 2 + 0.5 = 1.5 tenths of a millimetre, as an inch has 254 of them,
// and reads 2.
TEST(Distance, DefinitionInchesAreExactAndRoundHalfAwayFromZero) {
  EXPECT_EQ(Distance::inches(*Decimal::parse("11.688")).inThousandths(), 11688);
  EXPECT_EQ(Distance::inches(*Decimal::parse("-0.05")), -Distance::thousandths(50));
  EXPECT_EQ(Distance::inches(*Decimal::parse("8.25")).inInchesDecimal().toString(), "8.250");
  // Half a thousandth rounds away from zero in both directions.
  EXPECT_EQ(Distance::inches(*Decimal::parse("0.0005")).inThousandths(), 1);
  EXPECT_EQ(Distance::inches(*Decimal::parse("-0.0005")).inThousandths(), -1);
  // Half a tenth of a millimetre likewise.
  EXPECT_EQ((Distance::tenthsOfMillimetre(3) - Distance::tenthsOfMillimetre(1) * 2 + Distance::inchesOf(0.5 / 254))
                .inTenthsOfMillimetre(),
            2);
}

TEST(Distance, ArithmeticKeepsTheUnit) {
  const Distance paper = Distance::thousandths(8500), margin = Distance::inches(*Decimal::parse("0.3"));
  EXPECT_EQ((paper - margin).inThousandths(), 8200);
  EXPECT_LT(margin, paper);
  // 10 / 72 of an inch is 138.9 thousandths.
  EXPECT_EQ(Distance::pointsOf(10).inThousandths(), 139);  // a 10-point font's height
  // Equality holds across units because 254 mm is exactly 10 inches.
  EXPECT_EQ(Distance::millimetres(254), Distance::inches(10));
}

}  // namespace
}  // namespace tolve
