// The window resizer: where each strategy puts a control for a new window
// size, and set-up and re-laying on a real window.
#include <gtest/gtest.h>

#include "platform/ui/window.h"
#include "shell/resizer/window_resizer.h"

namespace tolve {
namespace {

using R = WindowResizer;
using ui::ControlPosition;

struct PlaceCase {
  const char* what;
  int type;
  int strategy;  // 1 everything scales, 2 by control type, else the codes below
  uint16_t positional, resize;
  ControlPosition design;
  long designWidth, designHeight, width, height;
  ControlPosition expected;
};

constexpr int kButton = 9, kEntry = 8, kCheck = 12, kVarString = 1, kList = 14;

TEST(WindowResizer, PlacesEachControlByItsStrategies) {
  const PlaceCase cases[] = {
      {"everything scales", kButton, 1, 0, 0, {10, 20, 40, 14}, 200, 100, 400, 150, {20, 30, 80, 21}},
      {"only the width changes: y and height as designed",
       kList,
       1,
       0,
       0,
       {10, 21, 40, 15},
       200,
       100,
       300,
       100,
       {15, 21, 60, 15}},
      {"button nearer the right edge keeps its gap and size",
       kButton,
       2,
       0,
       0,
       {150, 10, 40, 14},
       200,
       100,
       300,
       100,
       {250, 10, 40, 14}},
      {"button with equal gaps keeps its left place",
       kButton,
       2,
       0,
       0,
       {80, 10, 40, 14},
       200,
       100,
       300,
       100,
       {80, 10, 40, 14}},
      {"button nearer the bottom keeps its gap to it",
       kButton,
       2,
       0,
       0,
       {10, 80, 40, 14},
       200,
       100,
       200,
       150,
       {10, 130, 40, 14}},
      {"entry widens but keeps its height", kEntry, 2, 0, 0, {10, 40, 60, 10}, 200, 100, 300, 150, {15, 60, 90, 10}},
      {"check box keeps its size while its place scales",
       kCheck,
       2,
       0,
       0,
       {10, 60, 50, 10},
       200,
       100,
       300,
       150,
       {15, 90, 50, 10}},
      {"left edge", kList, 0, R::LeftEdge, 0, {10, 20, 40, 14}, 200, 100, 300, 100, {10, 20, 60, 14}},
      {"right edge, width follows",
       kList,
       0,
       R::RightEdge,
       0,
       {150, 20, 40, 14},
       200,
       100,
       300,
       100,
       {225, 20, 60, 14}},
      {"centre, width fixed",
       kList,
       0,
       R::CentreX,
       R::FixedWidth,
       {90, 20, 20, 14},
       200,
       100,
       301,
       100,
       {140, 20, 20, 14}},
      {"centre, width follows", kList, 0, R::CentreX, 0, {90, 20, 20, 14}, 200, 100, 301, 100, {135, 20, 30, 14}},
      {"top edge", kList, 0, R::TopEdge, 0, {10, 20, 40, 14}, 200, 100, 200, 200, {10, 20, 40, 28}},
      {"bottom edge, height follows",
       kList,
       0,
       R::BottomEdge,
       0,
       {10, 80, 40, 10},
       200,
       100,
       200,
       200,
       {10, 160, 40, 20}},
      {"centre vertically, height fixed",
       kList,
       0,
       R::CentreY,
       R::FixedHeight,
       {10, 45, 40, 10},
       200,
       100,
       200,
       151,
       {10, 70, 40, 10}},
      {"the ratio is rounded to four places", kList, 1, 0, 0, {30000, 0, 0, 0}, 3, 100, 2, 100, {20001, 0, 0, 0}},
      {"fractions are dropped toward zero", kList, 1, 0, 0, {-7, 7, 7, 7}, 200, 200, 300, 300, {-10, 10, 10, 10}},
      {"variable string one unit wide keeps its natural width",
       kVarString,
       1,
       0,
       0,
       {10, 10, 1, 10},
       200,
       100,
       400,
       200,
       {20, 20, ui::DefaultExtent, 20}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    R::Entry e;
    e.type = c.type;
    e.pos = c.design;
    if (c.strategy == 2) {
      R::StrategyByType(e);
    } else if (c.strategy == 0) {
      e.positional = c.positional;
      e.resize = c.resize;
    }
    ControlPosition p = R::place(e, c.designWidth, c.designHeight, c.width, c.height);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

constexpr const char* kWindow =
    "WINDOW \"Resizing\" AT(0,0,200,100) RESIZE\n"
    "  MENUBAR\n"
    "    MENU \"&File\"\n"
    "      ITEM \"E&xit\" USE(?Exit)\n"
    "    END\n"
    "  END\n"
    "  BUTTON \"&OK\" AT(150,80,40,14) USE(?OK)\n"
    "  ENTRY AT(10,10,60,10) USE(?Name)\n"
    "  CHECK \"&Tick\" AT(10,30,50,10) USE(?Tick)\n"
    "  LIST AT(10,45,100,30) USE(?List)\n"
    "END\n";

std::vector<ControlPosition> placesOf(ui::Window& w, const std::vector<int>& controls) {
  std::vector<ControlPosition> out;
  out.reserve(controls.size());
  for (int n : controls) out.push_back(ui::GetControlPosition(w, n));
  return out;
}

bool same(const std::vector<ControlPosition>& a, const std::vector<ControlPosition>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width || a[i].height != b[i].height) return false;
  return true;
}

TEST(WindowResizer, SetupRecordsTheControlsWithoutMenus) {
  auto w = ui::LoadWindowFromText(kWindow, "Resizing");
  R resizer;
  resizer.Setup(*w, 2);
  std::vector<int> ids, types;
  for (const R::Entry& e : resizer.controls()) {
    ids.push_back(e.id);
    types.push_back(e.type);
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 4, 5, 6, 7}));  // the menu and its item are left out
  ASSERT_NE(resizer.entry(4), nullptr);
  EXPECT_EQ(resizer.entry(4)->resize, R::FixedWidth | R::FixedHeight);
  EXPECT_EQ(resizer.entry(4)->positional, R::AutoX + R::AutoY);
  EXPECT_EQ(resizer.entry(5)->resize, R::FixedHeight);

  R scalesAll;
  scalesAll.Setup(*w, 7);  // any other strategy acts as 1
  for (const R::Entry& e : scalesAll.controls()) {
    EXPECT_EQ(e.positional, 0);
    EXPECT_EQ(e.resize, 0);
  }
  scalesAll.Release();
  EXPECT_TRUE(scalesAll.controls().empty());
}

TEST(WindowResizer, RelaysOnlyWhenTheSizeChangesAndReturnsExactlyToTheDesign) {
  auto w = ui::LoadWindowFromText(kWindow, "Resizing");
  const std::vector<int> controls = {4, 5, 6, 7};
  const std::vector<ControlPosition> design = placesOf(*w, controls);
  R resizer;
  resizer.Setup(*w, 2);

  // Right after set-up, and after a mere move, nothing is re-laid: a control
  // the program placed itself stays where it put it.
  ui::SetControlPosition(*w, 7, {1, 2, 3, 4});
  resizer.Resize();
  ui::SetControlPosition(*w, 0, {50, 60, 200, 100});
  resizer.Resize();
  EXPECT_EQ(ui::GetControlPosition(*w, 7).x, 1);
  ui::SetControlPosition(*w, 7, design[3]);

  ui::SetControlPosition(*w, 0, {50, 60, 400, 200});
  resizer.Resize();
  EXPECT_EQ(ui::GetSystemProperty(ui::PropDeferMoves), "5");  // the moves of one resize go together
  EXPECT_EQ(ui::GetControlPosition(*w, 4).x, 350);            // the OK button keeps its right gap
  EXPECT_EQ(ui::GetControlPosition(*w, 7).width, 200);        // the list grows
  ui::SetControlPosition(*w, 0, {50, 60, 213, 117});
  resizer.Resize();
  ui::SetControlPosition(*w, 0, {50, 60, 200, 100});
  resizer.Resize();
  EXPECT_TRUE(same(placesOf(*w, controls), design));
}

}  // namespace
}  // namespace tolve
