// The names list's popup menu on the control panel: the list's own buttons,
// then Cop&y after a separator.
#include <gtest/gtest.h>

#include <string>

#include "panel_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

TEST_F(PanelTest, TheNamesPopupOffersInsertChangeDeleteAndCopy) {
  addFixture();
  Script script;
  script.on("AllInOne").rightClickRow(panel::NamesList, 1).answerPopup("&Change");
  run(script);
  ASSERT_EQ(script.popups().size(), 1u);
  std::string items;
  for (const ui::PopupItem& i : script.popups()[0].items)
    items += (items.empty() ? "" : "|") + (i.separator ? std::string("-") : (i.enabled ? "" : "~") + i.text);
  EXPECT_EQ(items, "&Insert|&Change|&Delete|-|Cop&y");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].name, "UpdateMAIL");
  EXPECT_EQ(calls()[0].request, RequestChange);
}

}  // namespace
}  // namespace tolve::testing
