// Every text the structures give is readable in its control at the default
// font (condensed at most as far as fitted_text.h allows), on a real display
// with its window manager.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/ui/qt/fitted_text.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/structure.h"
#include "platform/values/date.h"
#include "resources/resources.h"
#include "shell/calendar/calendar.h"
#include "tests/desktop/desktop_fixture.h"

namespace tolve::testing {
namespace {

using ui::qt::fittedWidth;

class TextFit : public DesktopTest {
 protected:
  // Labels that run into the next control on their line (among those shown
  // with them), added to `cut`.
  void runsInto(ui::Window& w, std::vector<std::string>& cut) {
    for (int n : w.order()) {
      auto* l = qobject_cast<QLabel*>(widget(w, n));
      if (!l || l->text().trimmed().isEmpty() || !w.isVisible(n)) continue;
      for (int m : w.order()) {
        QWidget* o = widget(w, m);
        const ui::Control* d = w.control(m);
        const bool shows = ui::takesFocus(d->kind) || qobject_cast<QLabel*>(o);
        if (m == n || !o || d->parent != w.control(n)->parent || !w.isVisible(m) || !shows) continue;
        // Where its text ends, and a little space before the next one.
        const QRect a = l->geometry(), b = o->geometry();
        const int room = l->contentsRect().width();
        const int end =
            (l->alignment() & (Qt::AlignRight | Qt::AlignHCenter))
                ? a.right()
                : a.left() + l->contentsRect().left() + std::min(room, fittedWidth(l->fontMetrics(), l->text(), room));
        if (b.left() > a.left() && b.top() < a.bottom() && b.bottom() > a.top() && end + 2 > b.left())
          cut.push_back(w.name() + " " + w.control(n)->use + " \"" + l->text().toStdString() + "\" runs into " +
                        d->use);
      }
    }
  }
  // Texts whose line a group box's border runs through, added to `cut`.
  void throughBorders(ui::Window& w, std::vector<std::string>& cut) {
    for (int g : w.order()) {
      auto* box = qobject_cast<QGroupBox*>(widget(w, g));
      if (!box || !w.isVisible(g) || box->property("tolveUnboxed").toBool()) continue;
      // The border's top line as drawn: the first row darker than the box's
      // inside, three quarters across (clear of the title).
      const QImage drawn = box->grab().toImage();
      const int x = drawn.width() * 3 / 4, inside = qGray(drawn.pixel(x, drawn.height() / 2));
      int line = 0;
      while (line < drawn.height() / 2 && qGray(drawn.pixel(x, line)) > inside - 8) ++line;
      if (line >= drawn.height() / 2) continue;  // no border drawn
      const int border = box->geometry().top() + line;
      for (int n : w.order()) {
        QWidget* c = widget(w, n);
        if (!c || n == g || !w.isVisible(n) || c->parentWidget() != box->parentWidget()) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c))
          text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
          text = b->text();
        if (text.trimmed().isEmpty() || !box->geometry().contains(c->geometry().center())) continue;
        // The text's line: its height, centred in its control.
        const int top = c->geometry().center().y() - c->fontMetrics().height() / 2;
        if (top <= border && border < top + c->fontMetrics().height())
          cut.push_back(w.name() + " " + w.control(n)->use + " \"" + text.toStdString() +
                        "\" runs through the border of " + w.control(g)->use);
      }
    }
  }
};

// Every text the structures give is readable at the default font: no prompt,
// string, button, check, radio or group title is wider than its control (once
// condensed as far as it may be), and no list header wider than its column.
TEST_F(TextFit, EveryTextFitsItsControl) {
  std::vector<std::string> cut;
  for (const std::string& path : resources::list("windows/")) {
    const std::string procedure = path.substr(8, path.size() - 8 - 4);       // "windows/" ... ".win"
    if (procedure.rfind("Test", 0) == 0 || procedure == "Sample") continue;  // the tests' own structures
    for (const ui::Record& r : ui::parseWindows(*resources::read(path), path)) {
      const ui::Attribute* label = r.attribute("LABEL");
      auto w = ui::LoadWindow(procedure, {}, label ? label->arg(0) : std::string());
      ui::OpenWindowStructure(*w);
      ui::DisplayControls(*w, 0, 0);
      // What is measured does not wait for the window manager: the widgets are
      // placed when the window opens (a loaded machine shows it late).
      (void)QTest::qWaitForWindowExposed(frame(*w), 30000);
      auto report = [&](int n, const QString& text, int need, int room) {
        if (need > room)
          cut.push_back(w->name() + " " + w->control(n)->use + " \"" + text.toStdString() + "\" needs " +
                        std::to_string(need) + " px, has " + std::to_string(room));
      };
      for (int n : w->order()) {
        QWidget* c = widget(*w, n);
        if (!c || w->propertyInt(n, ui::PropHide) != 0) continue;  // a hidden control shows nothing
        const QFontMetrics fm(c->font());
        if (auto* l = qobject_cast<QLabel*>(c); l && !l->text().isEmpty()) {
          // A prompt's access key shows underlined, without its "&".
          QString shown = l->text();
          if (l->buddy()) shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
          // A place tall enough for more lines takes them.
          const QRect room = l->contentsRect();
          // (the last line's descenders may touch its edge)
          const QRect lines = fm.boundingRect(room, Qt::TextWordWrap, shown);
          if (room.height() >= 2 * fm.height() && lines.width() <= room.width() &&
              lines.height() <= room.height() + fm.descent())
            continue;
          report(n, shown, fittedWidth(fm, shown, room.width()), room.width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(c); b && !b->text().isEmpty()) {
          QString shown = b->text();
          shown.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
          if (shown.trimmed().isEmpty()) continue;
          const int text = fm.horizontalAdvance(shown);
          if (qobject_cast<QPushButton*>(b)) {
            // Inside the button's frame, beside its icon; a button with an
            // icon and no room for its text shows the icon alone.
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (icon && text + icon + 2 * frame + 2 > b->width()) continue;
            const int room = b->width() - 2 * frame - 2;
            // A button tall enough for two lines takes them.
            const QRect inside = b->rect().adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1);
            const QRect lines = fm.boundingRect(inside, Qt::AlignCenter | Qt::TextWordWrap, shown);
            if (inside.height() >= 2 * fm.height() && inside.contains(lines)) continue;
            report(n, shown, fittedWidth(fm, shown, room) + 2 * frame + 2, b->width());
          } else {
            // Beside the check's or radio's mark, condensed as a label's.
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect room = b->style()->subElementRect(
                qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, b);
            report(n, shown, fittedWidth(fm, shown, room.width()), room.width());
          }
        } else if (auto* g = qobject_cast<QGroupBox*>(c); g && !g->title().isEmpty()) {
          QString shown = g->title();
          shown.remove(QLatin1Char('&'));
          report(n, shown, fm.horizontalAdvance(shown) + 2 * fm.averageCharWidth(), g->width());
        } else if (auto* list = dynamic_cast<ui::qt::ListView*>(c)) {
          for (int col = 1; col <= list->headers().size(); ++col) {
            const QString h = list->headers()[col - 1];
            const int room = list->headerTextRect(col).width();
            // Columns running on past the list's edge are for its horizontal scrolling.
            if (list->columnsRunOn() && list->headerTextRect(col).right() >= list->viewport()->width()) continue;
            if (!h.isEmpty()) report(n, h, fittedWidth(fm, h, room), room);
          }
        }
      }
      runsInto(*w, cut);
      throughBorders(*w, cut);
      ui::CloseWindowStructure(*w);
    }
  }
  std::string all;
  for (const std::string& c : cut) all += "\n  " + c;
  EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:" << all;
}

// The month grid: each week's numbers in their cells, the day names apart.
TEST_F(TextFit, TheCalendarKeepsItsDaysInTheirCells) {
  std::vector<std::string> cut;
  play({{"Calendar",
         [&](ui::Window& w) {
           runsInto(w, cut);
           for (int n : w.order())
             if (auto* l = qobject_cast<QLabel*>(widget(w, n)); l && !l->text().isEmpty()) {
               const int room = l->contentsRect().width();
               if (fittedWidth(l->fontMetrics(), l->text(), room) > room)
                 cut.push_back(w.control(n)->use + " \"" + l->text().toStdString() + "\"");
             }
           key(Qt::Key_Escape);
         }}},
       [] { Calendar(date::fromMDY(10, 14, 2026)); });
  std::string all;
  for (const std::string& c : cut) all += "\n  " + c;
  EXPECT_TRUE(cut.empty()) << all;
}

}  // namespace
}  // namespace tolve::testing
