#pragma once
// Dates are day numbers: 1 January 1801 is day 4 (counted from 28 December 1800);
// 0 is no date. Years 1801 to 9999. Times are hundredths of a second since
// midnight plus one (1 = 00:00:00.00); 0 is no time.
#include <cstdint>
#include <functional>

namespace tolve::date {

constexpr int32_t kNoDate = 0;
constexpr int32_t kNoTime = 0;

// A day number from month, day and year. Excess days (and months 13+, day 0)
// carry into the following (or previous) month, as the runtime's DATE() does:
// fromMDY(2, 30, 2023) is 2 March 2023. Outside 1801..9999: kNoDate.
int32_t fromMDY(int month, int day, int year);

// Parts of a day number; all 0 for kNoDate or an out-of-range value.
int month(int32_t day);
int day(int32_t day);
int year(int32_t day);
int weekday(int32_t day);   // 0 Sunday .. 6 Saturday
bool isValid(int32_t day);  // within 1 January 1801 .. 31 December 9999

// A time from hours, minutes, seconds and hundredths.
int32_t timeFromHMS(int h, int m, int s, int hundredths = 0);
int hour(int32_t time);
int minute(int32_t time);
int second(int32_t time);

// "Today" and "now" come from one clock that tests can set.
int32_t today();
int32_t clockTime();
void setClock(int32_t fixedDay, int32_t fixedTime);  // fixes the clock
void resetClock();                                   // back to the system's

}  // namespace tolve::date
