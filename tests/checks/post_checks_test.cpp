// The list of checks to print: what it lists, its total in every order, and
// the tags that never outlive the window.
#include <gtest/gtest.h>

#include "platform/os/secret.h"

#include "checks_fixture.h"
#include "tests/support/routing_numbers.h"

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
      EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$105,000.16") << "tab " << tab;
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
        EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$0.00");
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
        .check([](ui::Window& w) { EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$35.50"); })
        .press(checksList::Close);
    script.on("UpdateChecks")
        .type(checkForm::CHE_FirstName, "Cy")
        .type(checkForm::CHE_Amount, "5.50")
        .press(checkForm::OK);
    call(script, "PostChecks");
    EXPECT_EQ(CountTags(ChecksToPrintTagTable), 1);
  }
  Script script;
  script.on("PostChecks").check([](ui::Window& w) { EXPECT_EQ(cellText(w, 1, 1), ""); }).press(checksList::Close);
  call(script, "PostChecks");
  EXPECT_EQ(CountTags(ChecksToPrintTagTable), 0);
}

// The list keeps each row's bank numbers sealed and opens them only when the
// row is highlighted: after paging and stepping, the panel, the buffer and the
// form hold the highlighted check's own numbers in clear, and a save writes
// them sealed to that check alone.
TEST_F(PostChecksList, TheHighlightedCheckHoldsItsOwnBankNumbersAfterPaging) {
  constexpr int kChecks = 60;
  auto name = [](int i) { return "C" + std::to_string(100 + i); };
  auto transit = [](int i) { return SoundRoutingNumber(i * 7); };
  auto account = [](int i) { return std::to_string(55000 + i * 13); };
  std::vector<Check> checks;
  checks.reserve(kChecks);
  for (int i = 0; i < kChecks; ++i)
    checks.push_back({.first = name(i), .amount = "1.00", .id = i + 1, .transit = transit(i), .account = account(i)});
  addChecks(checks);
  Rows expected;
  for (int i = 0; i < kChecks; ++i) expected.push_back(name(i) + "|" + transit(i) + "|" + account(i));

  int chosen = -1;
  // The highlighted row's check, and its numbers as the panel and the buffer hold them.
  auto expectHighlightedNumbers = [&](const char* when) {
    return [&, when](ui::Window& w) {
      const int row = static_cast<int>(w.propertyInt(checksList::List, ui::PropSelected));
      const std::string first = cellText(w, row, 2);
      ASSERT_EQ(first.size(), 4u) << when;
      chosen = std::stoi(first.substr(1)) - 100;
      EXPECT_EQ(shown(w, checksList::CHE_Transit), transit(chosen)) << when;
      EXPECT_EQ(shown(w, checksList::CHE_AccountNumber), account(chosen)) << when;
      EXPECT_EQ(CHECKS.Transit.trimmed(), transit(chosen)) << when;
      EXPECT_EQ(CHECKS.AccountNumber.trimmed(), account(chosen)) << when;
    };
  };
  Script script;
  auto& list = script.on("PostChecks");
  list.check(expectHighlightedNumbers("at the start"));
  for (int i = 0; i < 3; ++i) list.scroll(checksList::List, ui::Event::PageDown);
  list.check(expectHighlightedNumbers("three pages down"))
      .scroll(checksList::List, ui::Event::ScrollDown)
      .check(expectHighlightedNumbers("a row down"))
      .scroll(checksList::List, ui::Event::ScrollUp)
      .check(expectHighlightedNumbers("back up a row"))
      .scroll(checksList::List, ui::Event::PageUp)
      .check(expectHighlightedNumbers("a page up"))
      .press(checksList::Change)
      .press(checksList::Close);
  std::string formTransit, formAccount;
  script.on("UpdateChecks")
      .check([&](ui::Window& w) {
        formTransit = shown(w, checkForm::CHE_Transit);
        formAccount = shown(w, checkForm::CHE_AccountNumber);
      })
      .type(checkForm::CHE_CheckMemo, "paged to")
      .press(checkForm::OK);
  call(script, "PostChecks");
  ASSERT_GE(chosen, 0);
  EXPECT_EQ(formTransit, transit(chosen));
  EXPECT_EQ(formAccount, account(chosen));
  EXPECT_EQ(rows({"FirstName", "Transit", "AccountNumber"}), expected);
  EXPECT_EQ(rows({"CheckMemo"})[static_cast<size_t>(chosen)], "paged to");
}

// A bank number that does not open (damaged, or sealed under another key)
// shows blank when its row is highlighted, never as its sealed text, and a
// save of the check keeps it as it is stored.
TEST_F(PostChecksList, ABankNumberThatDoesNotOpenShowsBlankAndIsKept) {
  const auto pointers = addChecks({{.first = "Ann", .id = 1}, {.first = "Bob", .id = 2, .account = "4455667788"}});
  const std::string damaged =
      std::string(os::sealedMarker()) + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
  storedRows("CHECKS.TPS", "UPDATE {table} SET " + CHECKS.column(CHECKS.Transit) + "='" + damaged +
                               "' WHERE rec=" + std::to_string(pointers[1]));
  std::string panel;
  Script script;
  script.on("PostChecks")
      .scroll(checksList::List, ui::Event::ScrollDown)
      .check([&](ui::Window& w) {
        ASSERT_EQ(cellText(w, static_cast<int>(w.propertyInt(checksList::List, ui::PropSelected)), 2), "Bob");
        panel = shown(w, checksList::CHE_Transit);
        EXPECT_EQ(shown(w, checksList::CHE_AccountNumber), "4455667788");
      })
      .press(checksList::Change)
      .press(checksList::Close);
  script.on("UpdateChecks")
      .answerMessage(ui::ButtonOk, "The protected fields TRANSIT of this record cannot be read.")
      .type(checkForm::CHE_CheckMemo, "kept")
      .answerMessageIfAsked(ui::ButtonOk)
      .press(checkForm::OK);
  call(script, "PostChecks");
  EXPECT_EQ(panel, "");
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(pointers[1]), data::kProtectedUnreadable);
  EXPECT_EQ(CHECKS.CheckMemo.trimmed(), "kept");
  EXPECT_EQ(CHECKS.AccountNumber.trimmed(), "4455667788");
  ReleaseFile(CHECKS);
  EXPECT_EQ(storedRows("CHECKS.TPS", "SELECT " + CHECKS.column(CHECKS.Transit) +
                                         " FROM {table} WHERE rec=" + std::to_string(pointers[1])),
            std::vector<std::string>{damaged});
}

}  // namespace
}  // namespace tolve::testing
