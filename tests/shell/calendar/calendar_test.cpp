// The calendar pop-up: its month grid, the moves by day, week, month and year,
// mouse picks, and the date it returns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/date.h"
#include "platform/values/variable.h"
#include "shell/calendar/calendar.h"
#include "windows/Calendar.h"

namespace tolve {
namespace {

using date::fromMDY;
using ui::headless::Script;
using ui::headless::WindowScript;

namespace ctl = win::Calendar;

// Checks the calendar on two levels. Some tests call the month arithmetic and cell geometry
// directly, while the others go through run, which queues user actions on a headless script, opens
// the window and hands back the date it returned. Dates are int32_t day numbers, so a week later
// is + 7, and 0 stands for no date. The fixture pins today to May 15, 2024 before a test starts,
// because the cases that open on today or press the Today button expect that day.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { date::setClock(fromMDY(5, 15, 2024), 1); }
  // The clock is shared by the whole program, so a pinned day left behind would leak into tests
  // that run later.
  void TearDown() override { date::resetClock(); }

  // Runs the calendar with the script's actions; the outcome must be clean.
  int32_t run(const std::function<void(WindowScript&)>& actions, int32_t initialDate, bool startToday = false,
              std::string_view title = {}, bool keepCaption = false) {
    Script script;
    // Actions are only queued here, before any window exists. The checks among them execute later,
    // while Calendar is running inside headless::run, so what they capture by reference must
    // outlive that call.
    actions(script.on("Calendar"));
    // -1 differs from the 0 that Cancel returns when no date was given, so a Calendar call that
    // never finished does not look like a cancelled one.
    int32_t result = -1;
    auto outcome = ui::headless::run(script, [&] { result = Calendar(title, keepCaption, initialDate, startToday); });
    EXPECT_TRUE(outcome.ok) << outcome.failure;
    return result;
  }
};

TEST_F(CalendarTest, MonthStartingOnSaturdayWith31DaysFills37Cells) {
  // March 2025 starts on a Saturday.
  calendar::MonthGrid g = calendar::fillMonth(fromMDY(3, 31, 2025));
  // The 1st falls in the Saturday column, cell 7, so day d sits in cell 6 + d and the 31st in cell
  // 37.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(g.cellDate[i], 0) << i;
  EXPECT_EQ(g.cellDate[7], fromMDY(3, 1, 2025));
  EXPECT_EQ(g.cellDate[37], fromMDY(3, 31, 2025));
  for (int i = 38; i <= 42; ++i) EXPECT_EQ(g.cellDate[i], 0) << i;
  EXPECT_EQ(g.highlightedCell, 37);
  // Three characters per cell, the day right-aligned in the first two.
  EXPECT_EQ(g.text().substr(0, 24), std::string(18, ' ') + " 1  2 ");
  // A cell's text starts at 3 * (cell - 1), so offset 105 is cell 36, the 30th. The text stops
  // after the last day's cell: 37 * 3 = 111 characters, not the 126 of all 42 cells.
  EXPECT_EQ(g.text().substr(105, 6), "30 31 ");
  EXPECT_EQ(g.text().size(), 111u);
  // A month starting on Sunday begins in the first cell.
  calendar::MonthGrid sep = calendar::fillMonth(fromMDY(9, 10, 2024));
  EXPECT_EQ(sep.cellDate[1], fromMDY(9, 1, 2024));
  EXPECT_EQ(sep.cellDate[30], fromMDY(9, 30, 2024));
  EXPECT_EQ(sep.cellDate[31], 0);
  EXPECT_EQ(sep.highlightedCell, 10);
}

TEST_F(CalendarTest, MouseColumnsAndRowsFollowTheGridBounds) {
  struct Case {
    long x, y;
    int cell;
  };
  // Cells are 12 by 12 from the corner (5, 27): the column is (x - 5) / 12 + 1 and the row (y -
  // 27) / 12 + 1, so x 16 is still column 1 and x 17 is column 2. The right edge is inclusive: x
  // 89 would give column 8 but counts as column 7. Points outside the grid give 0.
  const Case cases[] = {
      {5, 27, 1},  {16, 38, 1}, {17, 27, 2}, {28, 27, 2}, {29, 27, 3}, {76, 27, 6},
      {77, 27, 7}, {89, 27, 7}, {5, 39, 8},  {5, 50, 8},  {5, 51, 15}, {89, 98, 42},
      {5, 87, 36}, {4, 30, 0},  {90, 30, 0}, {10, 26, 0}, {10, 99, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(calendar::cellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  // The box of each cell lies inside the cell the mouse finds there.
  for (int cell = 1; cell <= 42; ++cell)
    EXPECT_EQ(calendar::cellAt(calendar::cellX(cell) + 1, calendar::cellY(cell) + 1), cell) << cell;
}

TEST_F(CalendarTest, MonthAndYearMovesKeepTheDayAndCarryExcessDays) {
  struct Case {
    int32_t from;
    int months;
    int32_t to;
  };
  // The day number is kept and days beyond the month's end spill over: 31 February 2023 is three
  // days past the 28th, so March 3. A backward move can therefore stay in the month it started
  // from, as March 31 minus one month does. Twelve months from a leap day end on March 1 for the
  // same reason.
  const Case cases[] = {
      {fromMDY(5, 15, 2024), 1, fromMDY(6, 15, 2024)},
      {fromMDY(12, 15, 2024), 1, fromMDY(1, 15, 2025)},
      {fromMDY(1, 15, 2024), -1, fromMDY(12, 15, 2023)},
      {fromMDY(1, 31, 2023), 1, fromMDY(3, 3, 2023)},  // 31 February carries into March
      {fromMDY(3, 31, 2023), -1, fromMDY(3, 3, 2023)},
      {fromMDY(5, 31, 2024), 1, fromMDY(7, 1, 2024)},  // 31 June
      {fromMDY(2, 29, 2024), 12, fromMDY(3, 1, 2025)},
      {fromMDY(2, 29, 2024), -12, fromMDY(3, 1, 2023)},
  };
  for (const Case& c : cases) EXPECT_EQ(calendar::moveMonths(c.from, c.months), c.to) << c.from << " " << c.months;
}

TEST_F(CalendarTest, ReturnsTheHighlightedDateOrTheGivenDateOnCancel) {
  const int32_t today = fromMDY(5, 15, 2024);
  const int32_t given = fromMDY(8, 20, 2023);
  using ui::headless::WindowScript;
  struct Case {
    const char* what;
    std::function<void(WindowScript&)> actions;
    int32_t initial;
    bool startToday;
    int32_t expected;
  };
  // OK, Enter and the close box return the highlighted date, while Esc and Cancel return the
  // initial one whatever was highlighted. That is why cancelling a calendar opened on today with
  // no date gives 0 and not today.
  const std::vector<Case> cases = {
      {"Enter on today", [](WindowScript& s) { s.key(0, ui::KeyEnter); }, 0, true, today},
      {"OK", [](WindowScript& s) { s.press(ctl::OkButton); }, given, false, given},
      {"start today overrides the date", [](WindowScript& s) { s.press(ctl::OkButton); }, given, true, today},
      {"Esc", [](WindowScript& s) { s.key(0, ui::KeyRight).key(0, ui::KeyEsc); }, given, false, given},
      {"Cancel", [](WindowScript& s) { s.key(0, ui::KeyPgDn).press(ctl::CancelButton); }, given, false, given},
      {"Cancel when opened on today", [](WindowScript& s) { s.press(ctl::CancelButton); }, 0, true, 0},
      {"close box", [](WindowScript& s) { s.key(0, ui::KeyDown).close(); }, given, false, given + 7},
      {"day and week moves", [](WindowScript& s) { s.key(0, ui::KeyRight).key(0, ui::KeyUp).key(0, ui::KeyEnter); },
       today, false, today - 6},
      {"Right on the last day", [](WindowScript& s) { s.key(0, ui::KeyRight).key(0, ui::KeyEnter); },
       fromMDY(5, 31, 2024), false, fromMDY(6, 1, 2024)},
      {"Left on the first day", [](WindowScript& s) { s.key(0, ui::KeyLeft).key(0, ui::KeyEnter); },
       fromMDY(3, 1, 2024), false, fromMDY(2, 29, 2024)},
      {"next month carries", [](WindowScript& s) { s.key(0, ui::KeyPgDn).press(ctl::OkButton); }, fromMDY(1, 31, 2023),
       false, fromMDY(3, 3, 2023)},
      {"previous month button", [](WindowScript& s) { s.press(ctl::PreviousMonth).press(ctl::OkButton); }, today, false,
       fromMDY(4, 15, 2024)},
      {"next month button", [](WindowScript& s) { s.press(ctl::NextMonth).press(ctl::OkButton); }, today, false,
       fromMDY(6, 15, 2024)},
      {"a year earlier", [](WindowScript& s) { s.key(0, ui::KeyCtrl | ui::KeyPgUp).press(ctl::OkButton); }, today,
       false, fromMDY(5, 15, 2023)},
      {"a year later", [](WindowScript& s) { s.key(0, ui::KeyCtrl | ui::KeyPgDn).press(ctl::OkButton); }, today, false,
       fromMDY(5, 15, 2025)},
      {"Home after months",
       [](WindowScript& s) {
         // From August 20, 2023 these keys reach October 19, 2023. Home then goes back to the date
         // the calendar opened on, which here is neither today nor the first of a month.
         s.key(0, ui::KeyPgDn).key(0, ui::KeyPgDn).key(0, ui::KeyLeft).key(0, ui::KeyHome).press(ctl::OkButton);
       },
       given, false, given},
      {"Today", [](WindowScript& s) { s.key(0, ui::KeyPgUp).press(ctl::TodayButton).press(ctl::OkButton); }, given,
       false, today},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.actions, c.initial, c.startToday), c.expected) << c.what;
}

TEST_F(CalendarTest, GridShowsTheMonthAndTheBoxFollowsTheHighlight) {
  // May 2024 starts on a Wednesday: cell 4. The 15th is cell 18 (row 3, Wednesday).
  auto box = [](ui::Window& w) {
    return std::make_pair(w.propertyInt(ctl::Highlight, ui::PropXPos), w.propertyInt(ctl::Highlight, ui::PropYPos));
  };
  run(
      [&](WindowScript& s) {
        s.check([&](ui::Window& w) {
           EXPECT_EQ(w.property(ctl::Cal_Highlighted, ui::PropScreenText), "May 15, 2024");
           EXPECT_EQ(w.control(ctl::Cal_Row1Sun)->variable->text(), "  ");
           // A row is shown through three variables: Sunday and Saturday apart, Monday to Friday
           // as one text. Here Monday and Tuesday are six blanks, then the 1st to the 3rd follow
           // at three characters a day, without the blank after Friday.
           EXPECT_EQ(w.control(ctl::Cal_Row1Week)->variable->text(), "       1  2  3");
           EXPECT_EQ(w.control(ctl::Cal_Row1Sat)->variable->text(), " 4");
           EXPECT_EQ(w.control(ctl::Cal_Row6Sun)->variable->text(), "  ");
           // Cell 18 is column 4 of row 3: x = 5 + 3 * 12 = 41 and y = 27 + 2 * 12 = 51.
           EXPECT_EQ(box(w), std::make_pair(41L, 51L));
         })
            .key(0, ui::KeyRight)
            .key(0, ui::KeyRight)
            .key(0, ui::KeyRight)
            .key(0, ui::KeyRight)
            .check([&](ui::Window& w) {
              EXPECT_EQ(box(w), std::make_pair(5L, 63L));  // Sunday the 19th, next row
              EXPECT_EQ(w.property(ctl::Cal_Highlighted, ui::PropScreenText), "May 19, 2024");
            })
            .key(0, ui::KeyPgUp)  // March 2024 has 31 days from a Friday: the 31st alone in the sixth row
            .key(0, ui::KeyPgUp)
            .check([&](ui::Window& w) {
              EXPECT_EQ(w.control(ctl::Cal_Row6Sun)->variable->text(), "31");
              EXPECT_EQ(w.control(ctl::Cal_Row6Week)->variable->text().substr(0, 2), "  ");
              EXPECT_EQ(w.control(ctl::Cal_Row1Sat)->variable->text(), " 2");
            })
            .key(0, ui::KeyEnter);
      },
      fromMDY(5, 15, 2024));
}

// A click that lands on a day moves the highlight there, and repeating it on the same spot accepts
// the date, so the first script needs no button. The point (80, 40) is column 7 of row 2, cell 14,
// and with the 1st in cell 4 that is May 11.
TEST_F(CalendarTest, MousePicksACellAndASecondClickOnTheSameSpotCloses) {
  // May 2024: cell 4 is the 1st (x 41, y 27); cells 1-3 are empty.
  EXPECT_EQ(run([](WindowScript& s) { s.clickAt(ctl::Grid, 42, 30).clickAt(ctl::Grid, 42, 30); }, fromMDY(5, 15, 2024)),
            fromMDY(5, 1, 2024));
  // A first click moves the highlight; OK returns it.
  EXPECT_EQ(run([](WindowScript& s) { s.clickAt(ctl::Grid, 80, 40).press(ctl::OkButton); }, fromMDY(5, 15, 2024)),
            fromMDY(5, 11, 2024));
  // Clicking an empty cell changes nothing, and a second click there does not close.
  EXPECT_EQ(run(
                [](WindowScript& s) {
                  s.clickAt(ctl::Grid, 6, 30)
                      .clickAt(ctl::Grid, 6, 30)
                      .check([](ui::Window& w) {
                        EXPECT_TRUE(w.isOpen());
                        EXPECT_EQ(w.property(ctl::Cal_Highlighted, ui::PropScreenText), "May 15, 2024");
                      })
                      .press(ctl::OkButton);
                },
                fromMDY(5, 15, 2024)),
            fromMDY(5, 15, 2024));
}

TEST_F(CalendarTest, CaptionIsTheTitleUnlessKept) {
  auto caption = [&](std::string_view title, bool keep) {
    std::string seen;
    // The returned date is ignored; the caption has to be read by a check while the window is
    // open.
    run(
        [&](WindowScript& s) {
          s.check([&](ui::Window& w) { seen = w.property(0, ui::PropText); }).key(0, ui::KeyEsc);
        },
        0, true, title, keep);
    return seen;
  };
  // Trailing blanks of the title are dropped. When the caption is kept, or the title is all
  // blanks, the window shows its own caption, Calendar.
  EXPECT_EQ(caption("Contact Date    ", false), "Contact Date");
  EXPECT_EQ(caption("Contact Date", true), "Calendar");
  EXPECT_EQ(caption("   ", false), "Calendar");
}

}  // namespace
}  // namespace tolve
