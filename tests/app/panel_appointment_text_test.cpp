// The control panel reads a name's appointment date from a text field: text
// that is no day number (as an import may leave it) must neither stop the
// panel nor pass for a day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using Names = std::vector<std::string>;

TEST_F(PanelTest, AppointmentTextThatIsNoDayNumberShowsNoIconAndIsNotListed) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Anna", ""},
      {"Ben", "99999999999999999999"},  // more digits than any number holds
      {"Cara", "12/05/2024"},           // a date as typed, not a day number
      {"Dirk", "4000000000"},           // a number beyond every day: later than today
      {"Eva", std::to_string(kTodayDay)}};
  addRecords(MAIL, names, [](const std::pair<std::string, std::string>& n) {
    MAIL.FirstName = n.first;
    MAIL.AppointmentDate = n.second;
  });
  Script script;
  auto& s = script.on("AllInOne");
  s.check([](ui::Window& w) {
    EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Anna", "Ben", "Cara", "Dirk", "Eva"}));
    ui::ListSource* l = w.listSource(panel::NamesList);
    EXPECT_EQ(l->icon(2, 2), 0);
    EXPECT_EQ(l->icon(3, 2), 0);
    EXPECT_EQ(l->icon(4, 2), kIconLater);
    EXPECT_EQ(l->icon(5, 2), kIconToday);
  });
  s.selectTab(panel::NamesSheet, 4);
  s.check([](ui::Window& w) { EXPECT_EQ(shown(w, panel::NamesList, 2), (Names{"Dirk", "Eva"})); });
  run(script);
}

}  // namespace
}  // namespace tolve::testing
