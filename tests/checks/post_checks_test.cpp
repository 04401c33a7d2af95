// The list of checks to print: what it lists, its total in every order, and
// the tags that never outlive the window.
#include <gtest/gtest.h>

#include "checks_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

using PostChecksList = ChecksTest;

TEST_F(PostChecksList, OneExactTotalOfEveryUnprintedCheckInEveryOrder) {
  // Printed ("Y" or "y") checks are left out; any other flag is listed and
  // counted; a check without state or number is in the total in those orders too.
  addChecks({{.first = "Anna", .last = "Cole", .amount = "60000.10", .state = "IL", .number = "5"},
             {.first = "Bob", .last = "Ames", .amount = "45000.05", .done = "N"},
             {.first = "Cy", .last = "Berg", .amount = "0.01", .done = "N", .state = "WI", .number = "7", .id = 3},
             {.first = "Eve", .last = "Eck", .amount = "7.00", .done = "y", .state = "WI", .number = "8", .id = 5},
             {.first = "Dee", .last = "Dunn", .amount = "999.99", .done = "Y", .state = "IL", .id = 4}});
  Script script;
  auto& list = script.on("PostChecks");
  for (int tab = 1; tab <= 6; ++tab)
    list.selectTab(checksList::Sheet, tab).check([tab](ui::Window& w) {
      EXPECT_EQ(shown(w, "Loc:ChecksToPrintTotal"), "$105,000.16") << "tab " << tab;
    });
  list.selectTab(checksList::Sheet, 1).check([](ui::Window& w) {
    EXPECT_EQ(listed(w), (Rows{"Anna Cole", "Bob Ames", "Cy Berg"}));
    EXPECT_EQ(cellText(w, 1, 5), "$60,000.10");
  });
  list.press(checksList::Close);
  call(script, "PostChecks");
}

TEST_F(PostChecksList, AnEmptyListTotalsZeroAndOffersOnlyAdding) {
  Script script;
  script.on("PostChecks")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, "Loc:ChecksToPrintTotal"), "$0.00");
        for (int c : {checksList::Change, checksList::Delete, checksList::Tag, checksList::Untag, checksList::TagAll,
                      checksList::UntagAll})
          EXPECT_NE(w.propertyInt(c, ui::PropDisabled), 0) << c;
      })
      .press(checksList::Close);
  call(script, "PostChecks");
}

TEST_F(PostChecksList, TheTotalFollowsTheFormAndTagsAreGoneOnReopening) {
  addChecks({{.first = "Anna", .amount = "10.00", .id = 1}, {.first = "Bob", .amount = "20.00", .id = 2}});
  {
    Script script;
    script.on("PostChecks")
        .press(checksList::Tag)
        .check([](ui::Window& w) { EXPECT_EQ(cellText(w, 1, 1), "X"); })
        .press(checksList::Insert)
        .check([](ui::Window& w) { EXPECT_EQ(shown(w, "Loc:ChecksToPrintTotal"), "$35.50"); })
        .press(checksList::Close);
    script.on("UpdateChecks").type("CHE:FirstName", "Cy").type("CHE:Amount", "5.50").press(checkForm::OK);
    call(script, "PostChecks");
    EXPECT_EQ(CountTags(ChecksToPrintTagTable), 1);
  }
  Script script;
  script.on("PostChecks").check([](ui::Window& w) { EXPECT_EQ(cellText(w, 1, 1), ""); }).press(checksList::Close);
  call(script, "PostChecks");
  EXPECT_EQ(CountTags(ChecksToPrintTagTable), 0);
}

}  // namespace
}  // namespace tolve::testing
