// The month grid at the ends of the calendar's years and for no date.
#include <gtest/gtest.h>

#include "platform/values/date.h"
#include "shell/calendar/calendar.h"

namespace tolve {
namespace {

using date::fromMDY;

TEST(CalendarGridEnds, TheFirstAndLastMonthsShowAllTheirDaysAndNoDateShowsNone) {
  for (const int32_t d : {fromMDY(12, 31, 9999), fromMDY(1, 1, 1801)}) {
    const calendar::MonthGrid g = calendar::fillMonth(d);
    int filled = 0;
    for (int i = 1; i <= calendar::kCells; ++i) filled += g.cellDate[i] != 0;
    EXPECT_EQ(filled, 31) << d;
    ASSERT_GE(g.highlightedCell, 1) << d;
    EXPECT_EQ(g.cellDate[g.highlightedCell], d);
  }
  const calendar::MonthGrid none = calendar::fillMonth(0);
  for (int i = 1; i <= calendar::kCells; ++i) EXPECT_EQ(none.cellDate[i], 0) << i;
  EXPECT_EQ(none.highlightedCell, 0);
}

}  // namespace
}  // namespace tolve
