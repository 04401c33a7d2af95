// Keys and clicks on a real display reach the program as the headless runtime
// has them: Esc takes the road of Cancel, typed text is handed over before any
// button acts, and a right click on a row acts on that row.
#include <QLineEdit>

#include "platform/ui/qt/list_view.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/S_QBE_RSC.h"
#include "windows/UpdateMAILSearch.h"

namespace tolve::testing {
namespace {

const std::string kSearch = "UpdateMAILSearch";
namespace search = win::UpdateMAILSearch;
const std::string kAction = "S_QBE_RSC/P14$WINDOW";

class Keys : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    addNames({{"Anna", "Smith", "", "", "", ""}, {"Carla", "Ames", "", "", "", ""}, {"Mia", "Lopez", "", "", "", ""}});
  }
  // Clicks into an entry and types after what it holds.
  void typeInto(ui::Window& w, int control, const QString& text) {
    auto* entry = qobject_cast<QLineEdit*>(widget(w, control));
    ASSERT_NE(entry, nullptr) << control;
    QTest::mouseClick(entry, Qt::LeftButton);
    entry->end(false);
    type(text);
  }
};

TEST_F(Keys, EscOnAChangedNamesFormAsksBeforeTheChangeIsLost) {
  play({{"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Change); }},
        {"UpdateMAIL",
         [&](ui::Window& w) {
           typeInto(w, form::MAI_CompanyName, "Acme");
           key(Qt::Key_Escape);
         }},
        {"message", {}, "No"},  // not cancelled: the form stays with the change
        {"UpdateMAIL", [&](ui::Window& w) { click(w, form::OK); }},
        {"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Close); }}},
       [] { CallProcedure("BrowseMAIL"); });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "Are you sure you want to cancel?");
  const Rows all = rows({"CompanyName"});
  EXPECT_NE(std::find(all.begin(), all.end(), "Acme"), all.end());
}

TEST_F(Keys, AltBSearchesWhatWasJustTyped) {
  bool asked = false;
  play({{"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Search); }},
        {kSearch,
         [&](ui::Window& w) {
           typeInto(w, search::MAI_FirstName, "Carla");
           key(Qt::Key_B, Qt::AltModifier);
         }},
        {kAction,
         [&](ui::Window& w) {
           asked = true;
           click(w, win::S_QBE_RSC::P14_WINDOW::Cancel);
         }},
        {kSearch, [&](ui::Window& w) { click(w, search::Cancel); }},
        {"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Close); }}},
       [] { CallProcedure("BrowseMAIL"); });
  EXPECT_TRUE(asked) << "the search did not begin";
  EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(Keys, RightClickThenDeleteDeletesTheRowClicked) {
  std::string clicked, kept, detailed;
  play({{"BrowseMAIL",
         [&](ui::Window& w) {
           ASSERT_EQ(highlighted(w), 1);
           kept = rowName(w, 1);
           clicked = rowName(w, 3);
           auto* list = static_cast<ui::qt::ListView*>(widget(w, browse::List));
           click(w, browse::List, Qt::RightButton, list->rowRect(3).center());
         }},
        // The record the popup acts on (the details beside the list show it) is the row clicked.
        {"popup", [&](ui::Window&) { detailed = std::string(text::trim(MAIL.LastName.text())); }, "Delete"},
        {"message", {}, "OK"},
        {"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Close); }}},
       [] { CallProcedure("BrowseMAIL"); });
  auto last = [](const std::string& name) { return name.substr(name.find(' ') + 1); };
  EXPECT_EQ(detailed, last(clicked));
  const Rows left = rows({"LastName"});
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(std::count(left.begin(), left.end(), last(clicked)), 0) << clicked;
  EXPECT_EQ(std::count(left.begin(), left.end(), last(kept)), 1) << kept;
}

}  // namespace
}  // namespace tolve::testing
