/*
 * Shows a month grid in a modal window and lets the user move a highlighted day by button, key or
 * mouse until one is chosen. The calendar functions do the grid arithmetic without a window:
 * fillMonth lays a month's days into numbered cells, and cellX, cellY and cellAt translate between
 * cells and positions. CalendarWindow keeps the highlighted day number, and a move to another day
 * refills the grid from it and places the box. Closing records a result and posts the close event,
 * and run returns that result after the loop.
 */
#include "shell/calendar/calendar.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ui/keys.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "windows/Calendar.h"

namespace tolve {

namespace calendar {

namespace {
// Box positions of the grid's columns and rows, in dialog units.
constexpr int kColumnX[7] = {5, 17, 29, 41, 53, 65, 77};
constexpr int kRowY[6] = {27, 39, 51, 63, 75, 87};
}  // namespace

// Cells count from 1, row by row, so cell 10 is the third column of the second row: x 29, y 39.
// The cell must be 1 to 42, or the tables are read out of bounds.
int cellX(int cell) { return kColumnX[(cell - 1) % 7]; }
int cellY(int cell) { return kRowY[(cell - 1) / 7]; }

int cellAt(long x, long y) {
  int column = 0;
  // The first column needs its own test because integer division rounds toward zero: x = 10 would
  // give (10 - 17) / 12 = 0 and land in column 2. The first row is tested apart for the same
  // reason.
  if (x >= 5 && x <= 16)
    column = 1;
  else if (x > 16 && x < 90)
    column = std::min(7, static_cast<int>((x - 17) / 12) + 2);  // 17..28 -> 2, ..., 77..89 -> 7
  int row = -1;
  if (y >= 27 && y <= 38)
    row = 0;
  else if (y > 38 && y <= 98)
    row = static_cast<int>((y - 39) / 12) + 1;  // 39..50 -> 1, ..., 87..98 -> 5
  if (column < 1 || column > 7 || row < 0 || row > 5) return 0;
  // For x = 30, y = 40 the column is 3 and the row 1, which gives cell 10.
  return column + row * 7;
}

MonthGrid fillMonth(int32_t highlighted) {
  MonthGrid g;
  // The struct starts with zero bytes; blanks are needed because unused cells are shown as text
  // too.
  std::memset(g.monthText, ' ', sizeof g.monthText);
  const int m = date::month(highlighted), y = date::year(highlighted);
  const int32_t first = date::fromMDY(m, 1, y);
  if (first == 0) return g;  // no date: an empty grid
  // December of the calendar's last year has no following month to count back from.
  const int32_t following = date::fromMDY(m + 1, 1, y);
  // The fallback of 31 is right because only December can lack a following month.
  const int days = following != 0 ? following - first : 31;
  const int start = first % 7 + 1;  // day numbers divisible by 7 fall on a Sunday
  // A month starting on a Wednesday has start 4, so its 10th falls in cell 13, whose text begins
  // at offset 36. The latest case, 31 days starting on a Saturday, ends in cell 37 and exactly
  // fills the 111 characters.
  for (int i = start; i < start + days; ++i) {
    const int dayOfMonth = i - start + 1;
    // Each cell is 3 characters, the number right-aligned in the first two.
    const std::string number = picture::format(dayOfMonth, "@n2");
    std::memcpy(g.monthText + static_cast<ptrdiff_t>(i - 1) * 3, number.data(), 2);
    g.cellDate[i] = first + i - start;
    if (g.cellDate[i] == highlighted) g.highlightedCell = i;
  }
  return g;
}

int32_t moveMonths(int32_t d, int months) {
  // Counts months from year 0 so that steps cross years by plain division. January 2024 less one
  // month is 24287: remainder 11 gives December, the quotient 2023.
  const int index = date::year(d) * 12 + date::month(d) - 1 + months;
  return date::fromMDY(index % 12 + 1, date::day(d), index / 12);
}

}  // namespace calendar

namespace {

using namespace calendar;

// Controls of the calendar window.
namespace ctl = win::Calendar;

// Keys registered with the window so that they arrive as AlertKey events. A key added here also
// needs its case in handle(), or it just gets the default action.
constexpr int kAlertKeys[] = {
    ui::KeyEnter,
    ui::KeyEsc,
    ui::KeyPgUp,
    ui::KeyPgDn,
    ui::KeyCtrl | ui::KeyPgUp,
    ui::KeyCtrl | ui::KeyPgDn,
    ui::KeyHome,
    ui::KeyLeft,
    ui::KeyRight,
    ui::KeyUp,
    ui::KeyDown,
};

// Holds one showing of the calendar. highlighted_ is the current day, and grid_, the box and the
// shown date must follow it. The methods that draw use window_, which run() sets, so they must not
// be called before it.
class CalendarWindow {
 public:
  // given_ keeps the caller's value even when it is 0, so cancelling returns 0 and not today's
  // date.
  CalendarWindow(int32_t initialDate, bool startToday)
      : given_(initialDate), opening_(startToday || initialDate == 0 ? date::today() : initialDate) {
    highlighted_ = opening_;
  }

  int32_t run(std::string_view title, bool keepCaption) {
    ui::Bindings b;
    // Three texts per row: i = 4 is "Cal:Row2Week". The last, i = 16, is the sixth row's Week, and
    // there is no sixth Sat because a month never reaches beyond cell 37.
    for (int i = 0; i < 17; ++i) {
      const int row = i / 3 + 1;
      const char* part[] = {"Sun", "Week", "Sat"};
      b.byLabel.emplace_back("Cal:Row" + std::to_string(row) + part[i % 3], &parts_[i]);
    }
    b.byLabel.emplace_back("Cal:Highlighted", &shownDate_);
    ui::ModalWindow modal("Calendar", b);
    window_ = &*modal;
    modal.open();
    const std::string caption(text::trimRight(title));
    if (!keepCaption && !caption.empty()) ui::SetProperty(*window_, 0, ui::PropText, caption);
    for (int key : kAlertKeys) ui::AlertKey(*window_, 0, key);
    // Fills the grid before the loop, so the opening month is there without waiting for a move.
    refill();
    modal.run([this] {
      showDate();
      const ui::AfterEvent after = handle();
      showDate();  // what the user sees while the calendar waits
      return after;
    });
    // The close box goes past close(), so result_ is empty then and the highlighted day counts as
    // chosen.
    return result_.value_or(highlighted_);
  }

 private:
  // Returns what the loop does with the runtime's default action.
  ui::AfterEvent handle() {
    switch (ui::CurrentEvent()) {
      case ui::Event::Accepted:
        switch (ui::CurrentEventControl()) {
          case ctl::OkButton:
            close(highlighted_);
            break;
          case ctl::CancelButton:
            close(given_);
            break;
          case ctl::TodayButton:
            moveTo(date::today());
            break;
          case ctl::PreviousMonth:
            moveTo(moveMonths(highlighted_, -1));
            break;
          case ctl::NextMonth:
            moveTo(moveMonths(highlighted_, 1));
            break;
          default:
            break;
        }
        return ui::AfterEvent::CarryOutDefault;
      case ui::Event::AlertKey:
        switch (ui::CurrentKeyCode()) {
          case ui::KeyEnter:
            close(highlighted_);
            break;
          case ui::KeyEsc:
            close(given_);
            break;
          case ui::KeyPgUp:
            moveTo(moveMonths(highlighted_, -1));
            break;
          case ui::KeyPgDn:
            moveTo(moveMonths(highlighted_, 1));
            break;
          case ui::KeyCtrl | ui::KeyPgUp:
            moveTo(moveMonths(highlighted_, -12));
            break;
          case ui::KeyCtrl | ui::KeyPgDn:
            moveTo(moveMonths(highlighted_, 12));
            break;
          case ui::KeyHome:
            moveTo(opening_);
            break;
          case ui::KeyLeft:
            // Days are plain consecutive numbers, so steps of 1 and 7 cross month and year ends
            // without special care; 7 is one row of the grid.
            moveTo(highlighted_ - 1);
            break;
          case ui::KeyRight:
            moveTo(highlighted_ + 1);
            break;
          case ui::KeyUp:
            moveTo(highlighted_ - 7);
            break;
          case ui::KeyDown:
            moveTo(highlighted_ + 7);
            break;
          default:
            return ui::AfterEvent::CarryOutDefault;
        }
        // Keys handled above must not also have their usual effect in the window.
        return ui::AfterEvent::SkipDefault;
      case ui::Event::MouseUp:
        if (ui::CurrentEventControl() != ctl::Grid) return ui::AfterEvent::CarryOutDefault;
        pickCell(ui::MouseX(), ui::MouseY());
        return ui::AfterEvent::SkipDefault;
      default:
        return ui::AfterEvent::CarryOutDefault;
    }
  }

  // A move to another day: within the shown month only the box moves, into
  // another month the grid is filled anew. Days outside the calendar's years
  // are not reached.
  void moveTo(int32_t d) {
    // Tested before anything changes, so a refused move leaves the day and the grid as they were.
    if (!date::isValid(d)) return;
    highlighted_ = d;
    refill();
  }

  // Rebuilds the grid and cuts its text into the row parts bound to the window. A row is 7 cells
  // of 3 characters: Sunday is at 0, Monday to Friday take 14 characters from 3, and Saturday is
  // at 18. The blank after each part is left out.
  void refill() {
    grid_ = fillMonth(highlighted_);
    for (int i = 0; i < 17; ++i) {
      const int row = i / 3;
      const char* rowText = grid_.monthText + static_cast<ptrdiff_t>(row) * 21;
      // Rows end at the month text's end: the sixth row has 6 of its 21 characters.
      auto part = [&](int from, int count) {
        std::string s;
        // The second condition stops the sixth row's Week at the end of the text: it starts at 105
        // + 3 = 108 and gets 3 characters instead of 14.
        for (int k = from; k < from + count && row * 21 + k < kMonthTextSize; ++k) s += rowText[k];
        return s;
      };
      switch (i % 3) {
        case 0:
          parts_[i] = part(0, 2);
          break;
        case 1:
          parts_[i] = part(3, 14);
          break;
        default:
          parts_[i] = part(18, 2);
          break;
      }
    }
    placeBox(grid_.highlightedCell);
    ui::DisplayControls(*window_, ctl::Cal_Row1Sun, ctl::Cal_Row6Week);
  }

  void showDate() {
    shownDate_ = highlighted_;
    if (window_->isOpen()) ui::DisplayControls(*window_, ctl::Cal_Highlighted, ctl::Cal_Highlighted);
  }

  void placeBox(int cell) {
    // Cell 0 means the grid has no highlighted day, and the box stays where it was.
    if (cell < 1) return;
    boxX_ = cellX(cell);
    boxY_ = cellY(cell);
    ui::SetProperty(*window_, ctl::Highlight, ui::PropXPos, boxX_);
    ui::SetProperty(*window_, ctl::Highlight, ui::PropYPos, boxY_);
  }

  void pickCell(long x, long y) {
    // The second click must hit exactly the same coordinates; another point in the same cell
    // counts as a new first click.
    if (lastClick_ && lastClick_->first == x && lastClick_->second == y) {
      close(highlighted_);  // a second click on the same spot
      return;
    }
    lastClick_ = std::make_pair(x, y);
    const int cell = cellAt(x, y);
    if (cell == 0 || grid_.cellDate[cell] == 0) {
      // Forgets the click, or a second one on an empty cell would close the calendar.
      lastClick_.reset();
      return;
    }
    // The clicked day belongs to the month already shown, so moving the box is enough and the grid
    // is not refilled.
    highlighted_ = grid_.cellDate[cell];
    grid_.highlightedCell = cell;
    placeBox(cell);
  }

  // The result is stored apart from highlighted_ because cancelling returns another date than the
  // highlighted one.
  void close(int32_t result) {
    result_ = result;
    ui::PostEvent(*window_, ui::Event::CloseWindow);
  }

  const int32_t given_;
  // Where the Home key goes back to, which need not be today.
  const int32_t opening_;
  int32_t highlighted_ = 0;
  std::optional<int32_t> result_;
  std::optional<std::pair<long, long>> lastClick_;
  MonthGrid grid_;
  // The position of cell 1, until placeBox sets another.
  long boxX_ = 5, boxY_ = 27;
  // The lengths repeat 2, 14, 2 in the order refill() fills them and end with the sixth row's 14.
  StringVariable parts_[17] = {StringVariable(2),  StringVariable(14), StringVariable(2),  StringVariable(2),
                               StringVariable(14), StringVariable(2),  StringVariable(2),  StringVariable(14),
                               StringVariable(2),  StringVariable(2),  StringVariable(14), StringVariable(2),
                               StringVariable(2),  StringVariable(14), StringVariable(2),  StringVariable(2),
                               StringVariable(14)};
  LongVariable shownDate_;
  ui::Window* window_ = nullptr;  // the calendar window while run() shows it
};

}  // namespace

int32_t Calendar(std::string_view title, bool keepCaption, int32_t initialDate, bool startToday) {
  CalendarWindow calendar(initialDate, startToday);
  return calendar.run(title, keepCaption);
}

}  // namespace tolve
