// What lies on top where a window's controls overlap on Qt, whatever the
// display: a list or entry declared before the sheet or group box drawn
// around it is above it and takes the click; a text over a tab lets the click
// through to the tab; a sheet of blank tabs shows no tab bar until one has a
// caption. (tests/desktop/stacking_test.cpp walks every window on a real display.)
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <memory>
#include <string>

#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/qt/sheet_widget.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

struct Rows : ListSource {
  int rows() const override { return 3; }
  int columns() const override { return 1; }
  std::string cell(int row, int) const override { return "Definition " + std::to_string(row); }
};

struct QtStacking : ::testing::Test {
  QtStacking() { SetBackend(&backend); }
  ~QtStacking() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }

  // The control whose widget takes a click at `p` on the client area (0: none).
  int topAt(const Window& w, QPoint p) const {
    QWidget* client = backend.client(w);
    for (QWidget* top = client->childAt(p); top; top = top->parentWidget())
      for (int n : w.order())
        if (backend.widget(w, n) == top) return n;
    return 0;
  }
  // Where control `n` is, on the client area.
  QRect placeOf(const Window& w, int n) const {
    QWidget* c = backend.widget(w, n);
    return QRect(c->mapTo(backend.client(w), QPoint(0, 0)), c->size());
  }

  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  StringVariable name{10};
  Rows rows;
};

// A picture declared first and reaching over a sheet (a bookmark form's
// globe) never covers the entries on the sheet's page.
TEST_F(QtStacking, APictureOverASheetLiesBeneathTheEntriesOnIt) {
  const char* structure = R"(
WINDOW "Web" AT(,,200,80) SYSTEM
  IMAGE "Wrld.gif" AT(60,1,80,78) USE(?World)
  SHEET AT(4,9,190,42) USE(?Sheet)
    TAB "" USE(?Tab1)
      ENTRY AT(10,20,120,10) USE(NAME)
    END
  END
END
)";
  auto w = LoadWindowFromText(structure, "Web", {.inOrder = {&name}});
  OpenWindowStructure(*w);
  const int entry = w->find("NAME");
  EXPECT_EQ(topAt(*w, placeOf(*w, entry).center()), entry);
}

TEST_F(QtStacking, ControlsDeclaredBeforeTheirFrameLieAboveItAndTextsLetClicksThrough) {
  const char* structure = R"(
WINDOW "Definitions" AT(,,240,160) SYSTEM
  LIST AT(10,24,200,50) USE(?List) COLUMN("Name",60,L)
  ENTRY AT(20,96,60,10) USE(NAME)
  STRING "Make a selection above and press Print below" AT(4,4,232,12) USE(?Hint)
  SHEET AT(4,4,232,116) USE(?Sheet)
    TAB "&Name" USE(?NameTab)
    END
    TAB "&Type" USE(?TypeTab)
    END
  END
  GROUP "Bank" AT(10,84,100,30) USE(?Bank)
  END
  BUTTON "&Print" AT(10,130,40,14) USE(?Print)
END
)";
  auto w = LoadWindowFromText(structure, "Definitions", {.inOrder = {&name}});
  w->setListSource(w->find("?List"), &rows);
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  QCoreApplication::processEvents();
  for (const char* use : {"?List", "NAME", "?Print"}) {
    const QRect place = placeOf(*w, w->find(use));
    for (QPoint p : {place.center(), place.topLeft() + QPoint(3, 3), place.bottomRight() - QPoint(3, 3)})
      EXPECT_EQ(topAt(*w, p), w->find(use)) << use << " is covered";
  }
  // The hint runs over the tab bar: a click on the second tab reaches the sheet.
  auto* sheet = static_cast<SheetWidget*>(backend.widget(*w, w->find("?Sheet")));
  const QPoint tab = sheet->mapTo(backend.client(*w), sheet->tabArea(1).center());
  ASSERT_TRUE(placeOf(*w, w->find("?Hint")).contains(tab));
  ASSERT_EQ(topAt(*w, tab), w->find("?Sheet"));
  QWidget* target = backend.client(*w)->childAt(tab);
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(backend.client(*w), tab));
  EXPECT_EQ(w->propertyInt(w->find("?Sheet"), PropSelected), 2);
}

TEST_F(QtStacking, ASheetOfBlankTabsShowsNoTabBarUntilOneHasACaption) {
  const char* structure = R"(
WINDOW "Bank" AT(,,200,100) SYSTEM
  SHEET AT(4,4,192,80) USE(?Sheet)
    TAB USE(?BankTab)
      GROUP "Bank Information" AT(10,8,180,60) USE(?Bank)
      END
    END
  END
END
)";
  auto w = LoadWindowFromText(structure, "Bank", {});
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  auto* sheet = static_cast<QTabWidget*>(backend.widget(*w, w->find("?Sheet")));
  EXPECT_FALSE(sheet->tabBar()->isVisible());
  SetProperty(*w, w->find("?BankTab"), PropText, "&Bank");
  EXPECT_TRUE(sheet->tabBar()->isVisible());
}

}  // namespace
}  // namespace tolve::ui::qt
