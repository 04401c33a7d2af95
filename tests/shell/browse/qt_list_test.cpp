// The browse list on the Qt backend (offscreen): typing, arrows, page keys and
// the thumb reach the skeleton as the runtime's events, and the widget shows
// the page and the highlight the skeleton gives it.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "shell/registry/procedure_registry.h"
#include "test_browse.h"
#include "tests/support/gui_app.h"
#include "windows/TestBrowse.h"

namespace tolve::testing {
namespace {

using ui::qt::ListView;
using ui::qt::QtBackend;

class QtBrowseList : public BrowseTest {};

TEST_F(QtBrowseList, KeysAndTheThumbDriveTheSkeleton) {
  tolve::testing::ensureGuiApp();
  addNames(fixtureNames());
  registerProcedure<TestBrowse>(registry, "TestBrowse");
  QtBackend backend;
  ui::SetBackend(&backend);

  auto listOf = [&](ui::Window& w) { return static_cast<ListView*>(backend.widget(w, win::TestBrowse::List)); };
  auto highlighted = [&](ui::Window& w) {
    ListView* l = listOf(w);
    const int row = l->selected();
    if (row < 1 || row > static_cast<int>(l->rows().size())) return std::string();
    const auto& cells = l->rows()[static_cast<size_t>(row) - 1].cells;
    return cells[1].toStdString() + " " + cells[2].toStdString();
  };
  using Step = std::function<void(ui::Window&)>;
  std::vector<std::string> seen;
  auto note = [&](ui::Window& w) { seen.push_back(highlighted(w)); };
  std::vector<Step> steps = {
      [&](ui::Window& w) { note(w), QTest::keyClicks(listOf(w), QStringLiteral("ky")); },
      [&](ui::Window& w) { note(w), QTest::keyClick(listOf(w), Qt::Key_Down); },
      [&](ui::Window& w) { note(w), QTest::keyClick(listOf(w), Qt::Key_PageDown); },
      [&](ui::Window& w) { note(w), QTest::keyClick(listOf(w), Qt::Key_PageUp); },
      [&](ui::Window& w) { note(w), QTest::keyClick(listOf(w), Qt::Key_Backspace); },
      [&](ui::Window& w) {
        note(w);
        QScrollBar* bar = listOf(w)->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setSliderPosition(99);
        bar->setSliderDown(false);
      },
      [&](ui::Window& w) {
        note(w);
        seen.push_back(std::to_string(listOf(w)->thumb()) + " " + std::to_string(listOf(w)->rows().size()));
        backend.frame(w)->close();
      },
  };
  size_t next = 0;
  int idle = 0;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "TestBrowse") return;
    if (next < steps.size()) {
      steps[next++](w);
      idle = 0;
    } else if (++idle > 3) {
      ADD_FAILURE() << "the browse still waits after every step";
      backend.frame(w)->close();
    }
  });
  CallProcedure("TestBrowse");
  backend.setWaitHook({});
  ui::CloseAllWindows();
  ui::SetBackend(nullptr);

  EXPECT_EQ(next, steps.size());
  const std::vector<std::string> want = {
      "Carton Ames",  // opened at the start
      "Kyle Hill",    // "ky" located
      "Kyle Fox",     // Down
      "Omar Lee",     // PageDown: the same row of the next page
      "Kyle Fox",     // PageUp: back on the first page
      "Kyle Fox",     // Backspace: scrolling had cleared the locator, so nothing
      "Tom Quinn",    // the thumb released at 99: stop "TMEL"
      "100 5",        // the thumb the skeleton gave, the page it shows
  };
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace tolve::testing
