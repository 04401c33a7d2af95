// Window places under a window manager: a window reopened comes back where it
// was, and a stored place off the screen is brought onto it.
#include <QWidget>

#include "tests/desktop/desktop_fixture.h"

namespace tolve::testing {
namespace {

class Positions : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    addNames({{"Anna", "Smith", "Smith Bakery", "Peoria", "IL", "61602"},
              {"Carl", "Ames", "Ames Tools", "Boston", "MA", "02101"}});
  }
};

TEST_F(Positions, TwentyReopeningsLeaveTheNamesFormWhereItWas) {
  std::vector<QRect> places;        // the form's client area each time it opened
  std::vector<std::string> stored;  // the form's place in tolve.INI after each closing
  std::vector<Step> steps;
  for (int i = 0; i < 20; ++i) {
    steps.push_back({"BrowseMAIL", [&, i](ui::Window& w) {
                       if (i > 0) stored.push_back(ini("UpdateMAIL", "XPosit") + "," + ini("UpdateMAIL", "YPosit"));
                       click(w, browse::Change);
                     }});
    steps.push_back({"UpdateMAIL", [&](ui::Window& w) {
                       places.push_back(frame(w)->geometry());
                       click(w, form::Cancel);
                     }});
  }
  steps.push_back({"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Close); }});
  play(steps, [] { CallProcedure("BrowseMAIL"); });
  ASSERT_EQ(places.size(), 20u);
  for (size_t i = 1; i < places.size(); ++i) EXPECT_EQ(places[i], places[0]) << "opening " << i + 1;
  for (size_t i = 1; i < stored.size(); ++i) EXPECT_EQ(stored[i], stored[0]) << "closing " << i + 1;
}

}  // namespace
}  // namespace tolve::testing
