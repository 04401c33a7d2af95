/*
 * Converts between calendar dates and day numbers, and between clock times and hundredths of a
 * second, all in integer arithmetic. Both date directions go through a day count from 1970 shifted
 * by kEpoch, and the part getters check the range first, so a bad value yields 0. The current date
 * and time come from the system's local time unless a fixed pair is set; that pair and its flag
 * are shared under clockMutex.
 */
#include "platform/values/date.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace tolve::date {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (month 1..12).
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years run from March here, which puts the leap day last: January and February count to the
  // year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted to round down: -1 gives era -1.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days since 1 March: 1 April gives (153 * 1 + 2) / 5 = 31.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int y, m, d;
};

Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing. On an era's last day, 146096, this is (146096 - 100 +
  // 4 - 1) / 365 = 399; without the final term it would be 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Day 0 is 28 December 1800, so 1 January 1801 is day 4. Constants, not run-time
// initialisers: other modules' start-up code may already ask for dates.
constexpr int64_t kEpoch = daysFromCivil(1800, 12, 28);
// Days 1 to 3 still belong to 1800 and are refused, as is kNoDate.
constexpr int32_t kFirst = 4;
constexpr int32_t kLast = static_cast<int32_t>(daysFromCivil(9999, 12, 31) - kEpoch);
constexpr int32_t kTimeLimit = 24 * 360000;  // hundredths in a day

std::mutex clockMutex;
bool clockFixed = false;
int32_t fixedDayValue = 0, fixedTimeValue = 0;

}  // namespace

bool isValid(int32_t day) { return day >= kFirst && day <= kLast; }

int32_t fromMDY(int month, int day, int year) {
  if (year < 1 || year > 20000) return kNoDate;  // far outside; keeps the sums small
  int64_t m0 = static_cast<int64_t>(month) - 1;
  // Rounds down for months below 1: month 0 of 2024 has m0 = -1, giving 2023 and then m0 = 11,
  // December.
  int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  m0 -= (y - year) * 12;
  // Counting on from the first of the month lets excess days carry over.
  const int64_t serial = daysFromCivil(y, m0 + 1, 1) + static_cast<int64_t>(day) - 1 - kEpoch;
  if (serial < kFirst || serial > kLast) return kNoDate;
  return static_cast<int32_t>(serial);
}

int month(int32_t day) { return isValid(day) ? civilFromDays(kEpoch + day).m : 0; }
int day(int32_t day) { return isValid(day) ? civilFromDays(kEpoch + day).d : 0; }
int year(int32_t day) { return isValid(day) ? civilFromDays(kEpoch + day).y : 0; }
// Day 0 was a Sunday.
int weekday(int32_t day) { return isValid(day) ? day % 7 : 0; }

int32_t timeFromHMS(int h, int m, int s, int hundredths) {
  const int64_t t = ((static_cast<int64_t>(h) * 60 + m) * 60 + s) * 100 + hundredths;
  // Only the total has an upper limit, so 90 minutes count as 1:30.
  if (h < 0 || m < 0 || s < 0 || hundredths < 0 || t >= kTimeLimit) return kNoTime;
  return static_cast<int32_t>(t + 1);
}

static bool validTime(int32_t time) { return time >= 1 && time <= kTimeLimit; }
int hour(int32_t time) { return validTime(time) ? (time - 1) / 360000 : 0; }
// 13:45:30.00 is 4953001: 4953000 / 6000 = 825, and 825 % 60 = 45.
int minute(int32_t time) { return validTime(time) ? (time - 1) / 6000 % 60 : 0; }
int second(int32_t time) { return validTime(time) ? (time - 1) / 100 % 60 : 0; }

static std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

int32_t today() {
  {
    std::lock_guard lock(clockMutex);
    if (clockFixed) return fixedDayValue;
  }
  const std::tm tm = localNow();
  return fromMDY(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
}

int32_t clockTime() {
  {
    std::lock_guard lock(clockMutex);
    if (clockFixed) return fixedTimeValue;
  }
  const auto now = std::chrono::system_clock::now();
  const auto centis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() / 10 % 100;
  const std::tm tm = localNow();
  // A leap second counts as 59; at 23:59:60 the total would reach kTimeLimit and give kNoTime.
  return timeFromHMS(tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(centis));
}

void setClock(int32_t fixedDay, int32_t fixedTime) {
  std::lock_guard lock(clockMutex);
  clockFixed = true;
  fixedDayValue = fixedDay;
  fixedTimeValue = fixedTime;
}

void resetClock() {
  std::lock_guard lock(clockMutex);
  clockFixed = false;
}

}  // namespace tolve::date
