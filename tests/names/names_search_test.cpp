// The names search from the names list: tagging every match, editing a match
// in the names form, and the requests it hands to the names form.
#include <gtest/gtest.h>

#include <algorithm>

#include "names_fixture.h"
#include "windows/S_QBE_RSC.h"
#include "windows/UpdateMAILSearch.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace qbe_action = win::S_QBE_RSC::P14_WINDOW;
namespace update_mail_search = win::UpdateMAILSearch;

// Window names as the script sees them: steps queued under one of these run when a window of that
// name opens.
const std::string kSearch = "UpdateMAILSearch";
const std::string kAction = "S_QBE_RSC/P14$WINDOW";

class NamesSearch : public NamesTest {
 protected:
  void SetUp() override {
    NamesTest::SetUp();
    // The last names probe the match on "Sm". Smith and Small begin with it, smythe does so only
    // when case is ignored, Osmond holds it in the middle and must stay out, and Ames and Young
    // lack it.
    addNames({{"Anna", "Smith", "", "", "", ""},
              {"Carl", "Ames", "", "", "", ""},
              {"Bea", "Small", "", "", "", ""},
              {"Dan", "Osmond", "", "", "", ""},
              {"Eve", "smythe", "", "", "", ""},
              {"Finn", "Young", "", "", "", ""}});
  }
};

TEST_F(NamesSearch, TaggingEverySmLastNameLeavesTheListShowingExactlyThem) {
  // Filled by the checks while the windows run, so they hold values only after call() returns.
  Rows onlySm, shown, button;
  Script script;
  script.on("BrowseMAIL")
      .press(browse::Search)
      .check([&](ui::Window& w) {
        onlySm = listed(w);
        button.push_back(w.property(browse::ShowTagged, ui::PropText));
      })
      // A further search while only tagged names are shown refreshes the list.
      .press(browse::Search)
      .check([&](ui::Window& w) {
        shown = listed(w);
        button.push_back(w.property(browse::ShowTagged, ui::PropText));
      })
      .press(browse::Close);
  script.on(kSearch)
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Enter Search Criteria"); })
      .type(update_mail_search::MAI_LastName, "Sm")
      .press(update_mail_search::BeginSearch);
  // One Select tags the whole result: it is pressed once for this search, yet three names end up
  // tagged.
  script.on(kAction).press(qbe_action::Select);
  // Steps for the second opening of the search window. Answering No keeps the three earlier tags,
  // so Finn joins them and the list grows from three names to four.
  script.on(kSearch)
      .type(update_mail_search::MAI_FirstName, "Finn")
      .press(update_mail_search::BeginSearch)
      .answerMessage(ui::ButtonNo, "Clear old selections");
  script.on(kAction).press(qbe_action::Select);
  call(script, "BrowseMAIL");
  EXPECT_EQ(onlySm, (Rows{"Anna Smith", "Bea Small", "Eve smythe"}));
  // The caption offers the opposite of the current view, so "Show All" means only tagged names are
  // listed, after both searches.
  EXPECT_EQ(button, (Rows{"Sho&w All", "Sho&w All"}));
  EXPECT_EQ(shown, (Rows{"Anna Smith", "Bea Small", "Eve smythe", "Finn Young"}));
}

// Edit leaves nothing tagged-only: the list's button still offers "Show Tagged" on return.
TEST_F(NamesSearch, EditThisOpensTheNamesFormAndReturnsToTheList) {
  Script script;
  script.on("BrowseMAIL")
      .press(browse::Search)
      .check([](ui::Window& w) { EXPECT_EQ(w.property(browse::ShowTagged, ui::PropText), "Sho&w Tagged"); })
      .press(browse::Close);
  script.on(kSearch)
      .type(update_mail_search::MAI_FirstName, "Bea")
      .press(update_mail_search::BeginSearch)
      .press(update_mail_search::SearchType);
  script.on(kAction).press(qbe_action::Edit);
  script.on("UpdateMAIL").type(form::MAI_CompanyName, "Small Fry").press(form::OK);
  call(script, "BrowseMAIL");
  const Rows all = rows({"FirstName", "CompanyName"});
  // Matching first name and company together proves that the form edited the name found by the
  // search, not another record.
  EXPECT_NE(std::find(all.begin(), all.end(), "Bea|Small Fry"), all.end());
  // The search window did not come back after the form.
  EXPECT_EQ(std::count(script.opened().begin(), script.opened().end(), kSearch), 1);
}

}  // namespace
}  // namespace tolve::testing
