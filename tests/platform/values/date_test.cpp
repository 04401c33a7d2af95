/*
 * Checks the conversion of calendar dates and clock times to single integers and back. Dates built
 * by fromMDY are taken apart again by month, day, year and weekday, and times built by timeFromHMS
 * by hour, minute and second. The last test fixes the clock, which is state outside the test, and
 * releases it again.
 */
#include <gtest/gtest.h>

#include "platform/values/date.h"

namespace tolve::date {
namespace {

// In these rows weekday is the day number modulo 7: 58015 = 7 * 8287 + 6, a Saturday.
TEST(Date, DayNumbers) {
  struct Case {
    int m, d, y;
    int32_t day;
    int weekday;
  };
  const Case cases[] = {
      {1, 1, 1801, 4, 4},         {10, 31, 1959, 58015, 6},
      {2, 29, 2000, 72746, 2},    {3, 1, 1900, 36222, 4},  // 1900 is no leap year
      {12, 31, 9999, 2994626, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fromMDY(c.m, c.d, c.y), c.day) << c.m << "/" << c.d << "/" << c.y;
    EXPECT_EQ(month(c.day), c.m);
    EXPECT_EQ(day(c.day), c.d);
    EXPECT_EQ(year(c.day), c.y);
    EXPECT_EQ(weekday(c.day), c.weekday);
    EXPECT_TRUE(isValid(c.day));
  }
}

TEST(Date, ExcessCarriesIntoTheNextMonthOrYear) {
  EXPECT_EQ(fromMDY(2, 30, 2023), fromMDY(3, 2, 2023));
  EXPECT_EQ(fromMDY(13, 1, 2023), fromMDY(1, 1, 2024));
  EXPECT_EQ(fromMDY(14, 31, 2023), fromMDY(3, 2, 2024));  // February 31, 2024
  EXPECT_EQ(fromMDY(3, 0, 2024), fromMDY(2, 29, 2024));   // day 0: last of the month before
  EXPECT_EQ(fromMDY(0, 1, 2024), fromMDY(12, 1, 2023));
  EXPECT_EQ(fromMDY(1, 32 + 29, 2024), fromMDY(3, 1, 2024));
}

TEST(Date, OutsideTheRangeIsNoDate) {
  EXPECT_EQ(fromMDY(12, 31, 1800), kNoDate);
  EXPECT_EQ(fromMDY(1, 1, 10000), kNoDate);
  // The limits hold after the carry: this would be day 2994627, one past the last, and January 0,
  // 1801 would be day 3, one before the first.
  EXPECT_EQ(fromMDY(12, 32, 9999), kNoDate);
  EXPECT_EQ(fromMDY(1, 0, 1801), kNoDate);
  EXPECT_EQ(fromMDY(1, 1, -5), kNoDate);
  EXPECT_EQ(fromMDY(INT32_MAX, INT32_MAX, 2000), kNoDate);
  for (int32_t bad : {0, 3, -1, 2994627}) {
    EXPECT_FALSE(isValid(bad));
    EXPECT_EQ(month(bad) + day(bad) + year(bad) + weekday(bad), 0);
  }
}

TEST(Date, Times) {
  EXPECT_EQ(timeFromHMS(0, 0, 0), 1);
  const int32_t t = timeFromHMS(13, 45, 30, 25);
  EXPECT_EQ(t, ((13 * 60 + 45) * 60 + 30) * 100 + 25 + 1);
  EXPECT_EQ(hour(t), 13);
  EXPECT_EQ(minute(t), 45);
  EXPECT_EQ(second(t), 30);
  // Times count hundredths of a second with midnight as 1, so this one is 8640000. Dividing by
  // 360000 without first taking off the 1 would give hour 24.
  EXPECT_EQ(hour(timeFromHMS(23, 59, 59, 99)), 23);
  EXPECT_EQ(timeFromHMS(24, 0, 0), kNoTime);
  EXPECT_EQ(timeFromHMS(-1, 0, 0), kNoTime);
  EXPECT_EQ(hour(kNoTime) + minute(kNoTime) + second(kNoTime), 0);
}

TEST(Date, ClockCanBeFixed) {
  setClock(fromMDY(10, 31, 1959), timeFromHMS(9, 30, 0));
  EXPECT_EQ(today(), 58015);
  EXPECT_EQ(clockTime(), timeFromHMS(9, 30, 0));
  // Without this, later code in the same process would still see 1959.
  resetClock();
  EXPECT_TRUE(isValid(today()));
  EXPECT_GT(year(today()), 2000);
  EXPECT_GE(clockTime(), 1);
}

}  // namespace
}  // namespace tolve::date
