// Window positions in tolve.INI: what a closed window writes, and how a
// window is put back from what is stored.
#include <gtest/gtest.h>

#include "platform/ui/input.h"
#include "platform/ui/window.h"
#include "shell/positions/window_position.h"
#include "shell/registry/procedure_registry.h"
#include "shell/resizer/window_resizer.h"
#include "tests/support/shell/probe.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

// Same caption form and AT as the structure below, but with RESIZE. That attribute decides whether
// a stored width and height count when a place is restored. The AT numbers are repeated in the
// restore test as the expected design place, so the two must change together.
constexpr const char* kResizable =
    "WINDOW \"Sized\" AT(10,12,200,100) RESIZE\n"
    "  BUTTON \"&Done\" AT(10,10,40,14) USE(?Done)\n"
    "END\n";
constexpr const char* kFixed =
    "WINDOW \"Fixed\" AT(10,12,200,100)\n"
    "  BUTTON \"&Done\" AT(10,10,40,14) USE(?Done)\n"
    "END\n";

using Positions = ShellTest;

// Control number 0 addresses the window itself, so this is the window's own place and size.
ui::ControlPosition placeOf(ui::Window& w) { return ui::GetControlPosition(w, 0); }

// Two runs of one procedure share only what the INI holds. The second script neither moves nor
// resizes, so the place it finds can only come from what the first run wrote on closing.
TEST_F(Positions, AWindowMovedAndResizedReopensThere) {
  registerProbe(registry, "Sized", kResizable, nullptr);
  Script first;
  first.on("Sized").move(30, 40).resize(250, 150).close();
  expectOk(ui::headless::run(first, [] { CallProcedure("Sized"); }));
  EXPECT_EQ(ini("Sized", "XPosit"), "30");
  EXPECT_EQ(ini("Sized", "Height"), "150");
  EXPECT_EQ(ini("Sized", "Maximize"), "No");

  ui::ControlPosition reopened;
  // Starts at a value that is neither yes nor no, so the comparison with 0 fails if the scripted
  // check never runs.
  long maximized = -1;
  Script second;
  second.on("Sized")
      .check([&](ui::Window& w) {
        reopened = placeOf(w);
        maximized = ui::GetPropertyInt(w, 0, ui::PropMaximized);
      })
      .close();
  expectOk(ui::headless::run(second, [] { CallProcedure("Sized"); }));
  EXPECT_EQ(reopened.x, 30);
  EXPECT_EQ(reopened.y, 40);
  EXPECT_EQ(reopened.width, 250);
  EXPECT_EQ(reopened.height, 150);
  EXPECT_EQ(maximized, 0);
}

TEST_F(Positions, TheResizerLaysOutARestoredSizeAndEachResizeByTheUser) {
  // The OK button sits nearer the right edge: it keeps its gap to it.
  constexpr const char* kWithButton =
      "WINDOW \"Sized\" AT(10,12,200,100) RESIZE\n"
      "  BUTTON \"&OK\" AT(150,10,40,14) USE(?OK)\n"
      "END\n";
  // All four values are stored because a resizable window without a usable width stays where its
  // structure puts it. The height equals the designed 100, so only the width differs.
  tolve::ini::put("tolve.INI", "Sized", "XPosit", "30");
  tolve::ini::put("tolve.INI", "Sized", "YPosit", "40");
  tolve::ini::put("tolve.INI", "Sized", "Width", "300");
  tolve::ini::put("tolve.INI", "Sized", "Height", "100");
  registerProbe(registry, "Sized", kWithButton, [](Probe& p) { p.useResizer(WindowResizer::ByControlType); });
  std::vector<long> buttonX;
  // Control 1 is the button, the only control in the structure.
  auto probe = [&](ui::Window& w) { buttonX.push_back(ui::GetControlPosition(w, 1).x); };
  Script script;
  // The first check comes before any scripted resize, so it sees the layout made for the restored
  // width of 300.
  script.on("Sized").check(probe).resize(400, 100).check(probe).resize(200, 100).check(probe).close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Sized"); }));
  // By design the button's left edge is 200 - 150 = 50 from the right side. Keeping that distance
  // gives 300 - 50 = 250, 400 - 50 = 350 and 200 - 50 = 150.
  EXPECT_EQ(buttonX, (std::vector<long>{250, 350, 150}));
}

TEST_F(Positions, AMinimizedWindowSavesNothing) {
  tolve::ini::put("tolve.INI", "Sized", "XPosit", "77");
  tolve::ini::put("tolve.INI", "Sized", "Maximize", "Yes");
  registerProbe(registry, "Sized", kResizable, nullptr);
  Script script;
  // The move to 30, 40 comes first so that a save would show: XPosit would no longer be 77 and
  // YPosit would no longer be empty.
  script.on("Sized").move(30, 40).check([](ui::Window& w) { ui::input::iconized(w); }).close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Sized"); }));
  EXPECT_EQ(ini("Sized", "XPosit"), "77");
  EXPECT_EQ(ini("Sized", "Maximize"), "Yes");
  EXPECT_EQ(ini("Sized", "YPosit"), "");
}

TEST_F(Positions, AMaximizedWindowIsStoredAtItsNormalPlaceAndLeftUnmaximized) {
  auto w = ui::LoadWindowFromText(kResizable, "Sized");
  // The normal place is set before the window is maximized; these are the numbers the save must
  // write.
  ui::SetControlPosition(*w, 0, {5, 6, 300, 200});
  ui::SetProperty(*w, 0, ui::PropMaximized, 1L);
  SaveWindowPosition("tolve.INI", "Sized", *w);
  EXPECT_EQ(ui::GetPropertyInt(*w, 0, ui::PropMaximized), 0);
  EXPECT_EQ(ini("Sized", "Maximize"), "Yes");
  EXPECT_EQ(ini("Sized", "XPosit") + "," + ini("Sized", "YPosit") + "," + ini("Sized", "Width") + "," +
                ini("Sized", "Height"),
            "5,6,300,200");
}

TEST_F(Positions, RestoreFollowsWhatIsStored) {
  // The cases name their members, and such initializers must follow the order of declaration. A
  // case that leaves out a flag gets false or 0.
  struct Case {
    const char* what;
    const char* structure;
    bool maximizedAtOpen = false;  // the window's state when it is restored
    std::vector<std::pair<const char*, const char*>> stored;
    ui::ControlPosition expected;
    long maximized = 0;
  };
  const ui::ControlPosition design{10, 12, 200, 100};
  const std::vector<std::pair<const char*, const char*>> normal = {
      {"Maximize", "No"}, {"XPosit", "30"}, {"YPosit", "40"}, {"Width", "250"}, {"Height", "150"}};
  // XPosit is the gate: if it is missing or not a number, nothing is applied, not even Maximize.
  // Past that gate, place and Maximize are judged separately: with XPosit 30, YPosit 0 and
  // Maximize Yes the window stays at 10, 12 but ends maximized. A y of 0 counts as not stored,
  // while -5 is a real coordinate.
  const Case cases[] = {
      {.what = "first run: nothing stored", .structure = kResizable, .stored = {}, .expected = design},
      {.what = "stored normal", .structure = kResizable, .stored = normal, .expected = {30, 40, 250, 150}},
      {.what = "closed maximized: normal place, then maximized",
       .structure = kResizable,
       .stored = {{"Maximize", "Yes"}, {"XPosit", "30"}, {"YPosit", "40"}, {"Width", "250"}, {"Height", "150"}},
       .expected = {30, 40, 250, 150},
       .maximized = 1},
      {.what = "maximized by design: place not applied, then unmaximized",
       .structure = kResizable,
       .maximizedAtOpen = true,
       .stored = normal,
       .expected = design},
      {.what = "fixed size keeps its size", .structure = kFixed, .stored = normal, .expected = {30, 40, 200, 100}},
      {.what = "x missing: nothing restored, not even maximized",
       .structure = kResizable,
       .stored = {{"Maximize", "Yes"}, {"YPosit", "40"}, {"Width", "250"}, {"Height", "150"}},
       .expected = design},
      {.what = "x not a number",
       .structure = kResizable,
       .stored = {{"Maximize", "Yes"}, {"XPosit", "abc"}, {"YPosit", "40"}, {"Width", "250"}, {"Height", "150"}},
       .expected = design},
      {.what = "y of 0 keeps the place, maximized still applies",
       .structure = kResizable,
       .stored = {{"Maximize", "Yes"}, {"XPosit", "30"}, {"YPosit", "0"}, {"Width", "250"}, {"Height", "150"}},
       .expected = design,
       .maximized = 1},
      {.what = "a resizable window without a stored width stays put",
       .structure = kResizable,
       .stored = {{"XPosit", "30"}, {"YPosit", "40"}, {"Height", "150"}},
       .expected = design},
      {.what = "negative coordinates are stored places",
       .structure = kResizable,
       .stored = {{"XPosit", "-20"}, {"YPosit", "-5"}, {"Width", "250"}, {"Height", "150"}},
       .expected = {-20, -5, 250, 150}},
      {.what = "Maximize is exactly Yes",
       .structure = kResizable,
       .stored = {{"Maximize", "yes"}, {"XPosit", "30"}},
       .expected = design},
      {.what = "trailing blanks after Yes are ignored",
       .structure = kResizable,
       .stored = {{"Maximize", "Yes  "}, {"XPosit", "30"}},
       .expected = design,
       .maximized = 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own section, Case1, Case2 and so on. In a shared one, the XPosit of an
    // earlier case would still be there for the case that tests its absence.
    std::string section = "Case" + std::to_string(++n);
    for (const auto& [key, value] : c.stored) tolve::ini::put("tolve.INI", section, key, value);
    auto w = ui::LoadWindowFromText(c.structure, section);
    // Set before the restore, so the stored Maximize of No has a maximized window to act on.
    if (c.maximizedAtOpen) ui::SetProperty(*w, 0, ui::PropMaximized, 1L);
    RestoreWindowPosition("tolve.INI", section, *w);
    // Also read while the window is maximized: the case closed maximized expects 30, 40, 250, 150
    // here together with a maximized state of 1.
    ui::ControlPosition p = placeOf(*w);
    EXPECT_EQ(p.x, c.expected.x);
    EXPECT_EQ(p.y, c.expected.y);
    EXPECT_EQ(p.width, c.expected.width);
    EXPECT_EQ(p.height, c.expected.height);
    EXPECT_EQ(ui::GetPropertyInt(*w, 0, ui::PropMaximized), c.maximized);
  }
}

}  // namespace
}  // namespace tolve::testing
