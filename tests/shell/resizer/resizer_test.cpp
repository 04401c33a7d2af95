// The window resizer: where each strategy puts a control for a new window
// size, and set-up and re-laying on a real window.
#include <gtest/gtest.h>

#include "platform/ui/window.h"
#include "shell/resizer/window_resizer.h"

namespace tolve {
namespace {

using R = WindowResizer;
using ui::ControlPosition;

// The tests check R::place() alone against a table of cases, and Setup(), Resize() and Release()
// on a window loaded from text. A case gives a control's designed place, the designed and the new
// window size, and the place expected. `strategy` decides how the test fills the control's entry
// before it calls R::place(); the two code fields are read when it is 0, and stay 0 where a case
// leaves them out.
struct PlaceCase {
  const char* what;
  int type;
  int strategy;  // 1 everything scales, 2 by control type, else the codes below
  uint16_t positional = 0, resize = 0;
  ControlPosition design;
  // The first pair belongs to `design`, the second to `expected`: from 200 by 100 to 300 by 150
  // the factor is 1.5, so an x of 10 becomes 15.
  long designWidth, designHeight, width, height;
  ControlPosition expected;
};

constexpr int kButton = 9, kEntry = 8, kCheck = 12, kVarString = 1, kList = 14;

// Where each strategy puts a control, case by case.
const PlaceCase kPlaceCases[] = {
    {.what = "everything scales",
     .type = kButton,
     .strategy = 1,
     .design = {10, 20, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 400,
     .height = 150,
     .expected = {20, 30, 80, 21}},
    {.what = "only the width changes: y and height as designed",
     .type = kList,
     .strategy = 1,
     .design = {10, 21, 40, 15},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 100,
     .expected = {15, 21, 60, 15}},
    {.what = "button nearer the right edge keeps its gap and size",
     .type = kButton,
     .strategy = 2,
     .design = {150, 10, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 100,
     .expected = {250, 10, 40, 14}},
    {.what = "button with equal gaps keeps its left place",
     .type = kButton,
     .strategy = 2,
     .design = {80, 10, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 100,
     .expected = {80, 10, 40, 14}},
    {.what = "button nearer the bottom keeps its gap to it",
     .type = kButton,
     .strategy = 2,
     .design = {10, 80, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 200,
     .height = 150,
     .expected = {10, 130, 40, 14}},
    {.what = "entry widens but keeps its height",
     .type = kEntry,
     .strategy = 2,
     .design = {10, 40, 60, 10},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 150,
     .expected = {15, 60, 90, 10}},
    {.what = "check box keeps its size while its place scales",
     .type = kCheck,
     .strategy = 2,
     .design = {10, 60, 50, 10},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 150,
     .expected = {15, 90, 50, 10}},
    {.what = "left edge",
     .type = kList,
     .strategy = 0,
     .positional = R::LeftEdge,
     .design = {10, 20, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 100,
     .expected = {10, 20, 60, 14}},
    {.what = "right edge, width follows",
     .type = kList,
     .strategy = 0,
     .positional = R::RightEdge,
     .design = {150, 20, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 300,
     .height = 100,
     .expected = {225, 20, 60, 14}},
    {.what = "centre, width fixed",
     .type = kList,
     .strategy = 0,
     .positional = R::CentreX,
     .resize = R::FixedWidth,
     .design = {90, 20, 20, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 301,
     .height = 100,
     .expected = {140, 20, 20, 14}},
    {.what = "centre, width follows",
     .type = kList,
     .strategy = 0,
     .positional = R::CentreX,
     .design = {90, 20, 20, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 301,
     .height = 100,
     .expected = {135, 20, 30, 14}},
    {.what = "top edge",
     .type = kList,
     .strategy = 0,
     .positional = R::TopEdge,
     .design = {10, 20, 40, 14},
     .designWidth = 200,
     .designHeight = 100,
     .width = 200,
     .height = 200,
     .expected = {10, 20, 40, 28}},
    {.what = "bottom edge, height follows",
     .type = kList,
     .strategy = 0,
     .positional = R::BottomEdge,
     .design = {10, 80, 40, 10},
     .designWidth = 200,
     .designHeight = 100,
     .width = 200,
     .height = 200,
     .expected = {10, 160, 40, 20}},
    {.what = "centre vertically, height fixed",
     .type = kList,
     .strategy = 0,
     .positional = R::CentreY,
     .resize = R::FixedHeight,
     .design = {10, 45, 40, 10},
     .designWidth = 200,
     .designHeight = 100,
     .width = 200,
     .height = 151,
     .expected = {10, 70, 40, 10}},
    {.what = "the ratio is rounded to four places",
     .type = kList,
     .strategy = 1,
     .design = {30000, 0, 0, 0},
     .designWidth = 3,
     .designHeight = 100,
     .width = 2,
     .height = 100,
     .expected = {20001, 0, 0, 0}},
    {.what = "fractions are dropped toward zero",
     .type = kList,
     .strategy = 1,
     .design = {-7, 7, 7, 7},
     .designWidth = 200,
     .designHeight = 200,
     .width = 300,
     .height = 300,
     .expected = {-10, 10, 10, 10}},
    {.what = "variable string one unit wide keeps its natural width",
     .type = kVarString,
     .strategy = 1,
     .design = {10, 10, 1, 10},
     .designWidth = 200,
     .designHeight = 100,
     .width = 400,
     .height = 200,
     .expected = {20, 20, ui::DefaultExtent, 20}},
};

TEST(WindowResizer, PlacesEachControlByItsStrategies) {
  for (const PlaceCase& c : kPlaceCases) {
    SCOPED_TRACE(c.what);
    R::Entry e;
    // Type and place are set before the strategy, because StrategyByType() gets nothing but the
    // entry to go by. With strategy 1 the codes stay as a new entry has them.
    e.type = c.type;
    e.pos = c.design;
    if (c.strategy == 2) {
      // A button chosen by type holds on to the nearer edge: at x 150 and 40 wide in a window of
      // 200 its right gap is 10, so in 300 it lands on 300 - 10 - 40 = 250. With 80 free on both
      // sides the left gap is kept.
      R::StrategyByType(e);
    } else if (c.strategy == 0) {
      e.positional = c.positional;
      e.resize = c.resize;
    }
    // The ratio is rounded first: 2/3 becomes 0.6667, which takes 30000 to 20001, not 20000.
    // Results then lose their fraction toward zero, so -7 times 1.5 gives -10. A centred control
    // with a fixed width of 20 in 301 would start at 140.5 and starts at 140; if its width
    // follows, 20 times 1.505 gives 30 and the start is 135.
    ControlPosition p = R::place(e, c.designWidth, c.designHeight, c.width, c.height);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
  }
}

// Controls are numbered in the order of this text: menu bar 1, menu 2, item 3, button 4, entry 5,
// check box 6, list 7. The tests use these numbers, so a control added in between shifts them.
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

// Places come back in the order of `controls`, so design[3] below belongs to list 7, the fourth
// number asked for.
std::vector<ControlPosition> placesOf(ui::Window& w, const std::vector<int>& controls) {
  std::vector<ControlPosition> out;
  out.reserve(controls.size());
  for (int n : controls) out.push_back(ui::GetControlPosition(w, n));
  return out;
}

// Compares without tolerance. Unequal lengths are turned away first, because the loop indexes both
// lists by the size of `a`.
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
  // By type the button keeps both its measures and finds its edge in either direction, while the
  // entry keeps just its height and may widen.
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
  // The list is put back by hand so that the size changes below start from the designed layout.
  ui::SetControlPosition(*w, 7, design[3]);

  // The window doubles: the button's right gap of 200 - 150 - 40 = 10 gives x 400 - 10 - 40 = 350,
  // and the list's width goes from 100 to 200.
  ui::SetControlPosition(*w, 0, {50, 60, 400, 200});
  resizer.Resize();
  EXPECT_EQ(ui::GetSystemProperty(ui::PropDeferMoves), "5");  // the moves of one resize go together
  EXPECT_EQ(ui::GetControlPosition(*w, 4).x, 350);            // the OK button keeps its right gap
  EXPECT_EQ(ui::GetControlPosition(*w, 7).width, 200);        // the list grows
  // An uneven size makes fractions that get dropped: the entry's width of 60 times 1.065 becomes
  // 63. Scaling back from there would give 63 times 0.939, cut to 59, so the way back to 60 must
  // start from the recorded design and not from the current places.
  ui::SetControlPosition(*w, 0, {50, 60, 213, 117});
  resizer.Resize();
  ui::SetControlPosition(*w, 0, {50, 60, 200, 100});
  resizer.Resize();
  EXPECT_TRUE(same(placesOf(*w, controls), design));
}

}  // namespace
}  // namespace tolve
