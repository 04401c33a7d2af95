#pragma once
// The names procedures on a real X server: the names tests' fixture (data and
// settings folders, MAIL filled by the test) with the Qt backend on the test
// program's display, and a player that acts as the user in each window as it
// comes up, through Qt's input events.
//
//   play({{"BrowseMAIL", [&](ui::Window& w) { click(w, browse::kOpen); }},
//         {"UpdateMAIL", [&](ui::Window& w) { click(w, form::kCancel); }},
//         {"BrowseMAIL", [&](ui::Window& w) { click(w, browse::kClose); }}},
//        [] { CallProcedure("BrowseMAIL"); });
#include <QMessageBox>
#include <QTest>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/qt/qt_backend.h"
#include "tests/desktop/x_session.h"
#include "tests/names/names_fixture.h"

// Rectangles in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

namespace tolve::testing {

class DesktopTest : public NamesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One thing the user does: in the window `window` once it is the innermost
  // one on the screen; or, with `window` "message", on the message box then
  // shown (its text is kept in `messages`), or "popup" on the popup menu:
  // `act` then looks at the window beneath, and `answer` is chosen.
  struct Step {
    Step(std::string window, std::function<void(ui::Window&)> act, std::string answer = {})
        : window(std::move(window)), act(std::move(act)), answer(std::move(answer)) {}
    std::string window;
    std::function<void(ui::Window&)> act;
    std::string answer;  // "message" or "popup": the button or item text chosen
  };
  // Runs `start` with the steps played in order; every step must be reached
  // within the time, and a window left open at the end is closed.
  void play(std::vector<Step> steps, const std::function<void()>& start);

  // The user's means: a left click on a control's widget (a button, an entry),
  // keys typed into the focused widget of the innermost window.
  void click(ui::Window& w, int control, Qt::MouseButton button = Qt::LeftButton, QPoint at = {});
  void type(const QString& text);
  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  QWidget* widget(ui::Window& w, int control) { return backend->widget(w, control); }
  QWidget* frame(ui::Window& w) { return backend->frame(w); }

  // The print preview `w` as it opens: as high as the screen, whole on it, one
  // whole page at the window's height, every button of its toolbar in view.
  void expectWholePageAtScreensHeight(ui::Window& w);

  std::optional<ui::qt::QtBackend> backend;
  std::vector<std::string> messages;  // the texts of the message boxes shown
};

// Waits (a few seconds at most) until the window manager has done with the
// window: its frame stays where it is. False when it did not settle.
bool settled(QWidget* window);

// The screen a widget shows on, without the window manager's panels.
QRect screenArea(QWidget* w);

// With TOLVE_KEEP_SCREENS=1, keeps the window as the screen shows it, frame
// and all, as screenshots/flows/<name>.png (a picture to look at).
void keepScreen(QWidget* window, const std::string& name);

}  // namespace tolve::testing
