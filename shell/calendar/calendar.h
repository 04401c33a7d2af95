#pragma once
// The pop-up month grid from which the user picks a date with the mouse or the
// keyboard (resource windows/Calendar.win). It keeps no window position, opens
// no file and does not use the request and response globals.
#include <cstdint>
#include <string_view>

namespace tolve {

// Shows the calendar and returns the chosen day number when it closes.
//  title        the window's caption (trailing spaces dropped), unless it is
//               blank or keepCaption is set: then the caption stays "Calendar"
//  initialDate  the day highlighted at opening (0: today)
//  startToday   open on today whatever initialDate says
// Enter, OK, a second click on the same spot of the grid and the close box
// return the highlighted date; Esc and Cancel return initialDate unchanged.
int32_t Calendar(std::string_view title, bool keepCaption, int32_t initialDate, bool startToday);

// The calendar opened on `date` (today when 0) with the caption "Calendar".
inline int32_t Calendar(int32_t date) { return Calendar({}, true, date, false); }

// The month grid of the calendar, apart from the window, so the rules of the
// grid can be checked on their own.
namespace calendar {

constexpr int kCells = 42;
constexpr int kMonthTextSize = 111;  // 37 cells of 3 characters: the most a month needs

struct MonthGrid {
  int32_t cellDate[kCells + 1] = {};  // 1..42; 0 = an empty cell
  std::string_view text() const { return {monthText, kMonthTextSize}; }
  char monthText[kMonthTextSize] = {};
  int highlightedCell = 0;  // the cell of the highlighted date
};

// The grid of the month holding `highlighted`.
MonthGrid fillMonth(int32_t highlighted);
// A cell's box position in dialog units (cell 1..42).
int cellX(int cell);
int cellY(int cell);
// The cell under a mouse position over the grid, 0 outside it.
int cellAt(long x, long y);

// The same day of the month `months` months away, built from month, day and
// year: a day the target month does not have carries into the month after it.
int32_t moveMonths(int32_t date, int months);

}  // namespace calendar

}  // namespace tolve
