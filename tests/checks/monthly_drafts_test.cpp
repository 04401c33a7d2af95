// The drafts list: the drafts whose count reads above 0 in every order, tags
// that never outlive the window, the draft form's change and delete, and the
// starting number asked before printing.
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "tests/support/query_plans.h"
#include "windows/EnterCheckNumber.h"
#include "windows/MonthlyDrafts.h"
#include "windows/UpdateChecks2.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace draftsList = win::MonthlyDrafts;
namespace draftForm = win::UpdateChecks2;
namespace startNumber = win::EnterCheckNumber;

class Drafts : public ChecksTest {
 protected:
  struct Draft {
    std::string first, left;
    int id;
    std::string number = {}, company = {};
  };
  void addDrafts(const std::vector<Draft>& drafts) {
    addRecords(CHECKS, drafts, [](const Draft& d) {
      CHECKS.FirstName = d.first;
      CHECKS.LastName = "L" + d.first;
      CHECKS.DraftDay = "5";
      CHECKS.DraftsLeft = d.left;
      CHECKS.CheckID.setNumber(Decimal(d.id));
      CHECKS.CheckDate = date::fromMDY(1, d.id, 2024);
      CHECKS.CheckNumber = d.number;
      CHECKS.CompanyName = d.company.empty() ? "Co " + d.first : d.company;
      CHECKS.Amount.setText("10.00");
    });
  }
  // The first names of the listed drafts.
  static Rows draftsListed(ui::Window& w) {
    Rows out;
    ui::ListSource* s = w.listSource(draftsList::List);
    for (int r = 1; s && r <= s->rows(); ++r) out.push_back(std::string(text::trim(s->cell(r, 2))));
    return out;
  }
};

TEST_F(Drafts, OnlyCountsAboveZeroAreListedInEveryOrder) {
  if (onServer()) GTEST_SKIP() << "SQLite's query plans";
  addDrafts({{"Cat", "3", 1, "1003"},
             {"Ann", "03", 2, "1001"},
             {"Zero", "0", 3},
             {"Blank", "", 4},
             {"Neg", "-2", 5},
             {"Word", "abc", 6},
             {"Bob", " 12 left", 7, "1002"},
             {"Plus", "+5", 8},
             {"Tab", "\t5", 9}});
  Script script;
  auto& list = script.on("MonthlyDrafts");
  const Rows byOrder[] = {{"Ann", "Bob", "Cat"}, {"Ann", "Bob", "Cat"}, {"Cat", "Ann", "Bob"},
                          {"Cat", "Ann", "Bob"}, {"Ann", "Bob", "Cat"}, {"Ann", "Bob", "Cat"}};
  for (int tab = 1; tab <= 6; ++tab)
    list.selectTab(draftsList::Sheet, tab).check([&byOrder, tab](ui::Window& w) {
      EXPECT_EQ(draftsListed(w), byOrder[tab - 1]) << "tab " << tab;
    });
  // No adding here: the Insert key does nothing.
  list.key(draftsList::List, ui::KeyInsert).press(draftsList::Close);
  AcquireFile(CHECKS);
  const auto plans = readPlansWhile(CHECKS, [&] { call(script, "MonthlyDrafts"); });
  ReleaseFile(CHECKS);
  EXPECT_EQ(script.opened().size(), 1u);
  // Every read of the list goes through the file's index of the drafts, so a
  // page costs the same among ten thousand checks or a million.
  int reads = 0;
  for (const auto& [sql, plan] : plans) {
    if (sql.find(CHECKS.keptCondition("DRAFTS")) == std::string::npos) continue;
    ++reads;
    EXPECT_NE(plan.find("X_DRAFTS_"), std::string::npos) << sql << "\n" << plan;
  }
  EXPECT_GE(reads, 6);
}

TEST_F(Drafts, TagsAreGoneOnReopening) {
  addDrafts({{"Ann", "3", 1}, {"Bob", "2", 2}});
  {
    Script script;
    script.on("MonthlyDrafts").press(draftsList::TagAll).press(draftsList::Close);
    call(script, "MonthlyDrafts");
    EXPECT_EQ(CountTags(DraftsTagTable), 2);
  }
  Script script;
  script.on("MonthlyDrafts")
      .check([](ui::Window& w) { EXPECT_EQ(std::string(text::trim(w.listSource(draftsList::List)->cell(1, 1))), ""); })
      .press(draftsList::Close);
  call(script, "MonthlyDrafts");
  EXPECT_EQ(CountTags(DraftsTagTable), 0);
}

TEST_F(Drafts, TheDraftFormChangesAndDeletes) {
  addDrafts({{"Ann", "3", 1}, {"Bob", "2", 2}, {"Cat", "1", 3}});
  Script script;
  script.on("MonthlyDrafts")
      .press(draftsList::Change)  // Ann: the count set to 0 drops the draft
      .check([](ui::Window& w) {
        EXPECT_EQ(draftsListed(w), (Rows{"Bob", "Cat"}));
      })
      .press(draftsList::Change)  // Bob: the amount follows only the user's own entry
      .selectRow(draftsList::List, 2)
      .press(draftsList::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .check([](ui::Window& w) { EXPECT_EQ(draftsListed(w), Rows{"Bob"}); })
      .press(draftsList::Close);
  script.on("UpdateChecks2")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, draftForm::CHE_X2), "3"); })
      .type(draftForm::CHE_X2, "0")
      .press(draftForm::OK);
  script.on("UpdateChecks2")
      .type(draftForm::CHE_MonthlyAmount, "50")
      .type(draftForm::CHE_Amount, "45.25")
      .press(draftForm::OK);
  call(script, "MonthlyDrafts");
  EXPECT_EQ(rows({"FirstName", "X2", "Amount", "MonthlyAmount"}), (Rows{"Ann|0|10.00|0.00", "Bob|2|45.25|50.00"}));
}

TEST_F(Drafts, KeysOpenAndDeleteAndTheCheckDateTabLocatesByDate) {
  addDrafts({{"Ann", "3", 1}, {"Bob", "2", 2}, {"Cat", "4", 3}, {"Dan", "5", 4}});  // dated January 1st to 4th
  auto highlighted = [](ui::Window& w) {
    ui::ListSource* s = w.listSource(draftsList::List);
    const int row = static_cast<int>(w.propertyInt(draftsList::List, ui::PropSelected));
    return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, 2))) : std::string();
  };
  std::string byEntry, byKeys;
  Script script;
  script.on("MonthlyDrafts")
      .selectTab(draftsList::Sheet, 4)
      // Typed on the list, the date is its day number.
      .typeKeys(draftsList::List, std::to_string(date::fromMDY(1, 2, 2024)))
      .check([&](ui::Window& w) { byKeys = highlighted(w); })
      .type(draftsList::CHE_CheckDate, "1/3/24")
      .check([&](ui::Window& w) { byEntry = highlighted(w); })
      // Digits typed on after it (into "81455") soon run past what a date
      // can hold: those are not taken, the list stays at the last draft.
      .typeKeys(draftsList::List, "99999")
      .check([&](ui::Window& w) { EXPECT_EQ(highlighted(w), "Dan"); })
      .key(draftsList::List, ui::KeyCtrlEnter)  // Dan's form: his drafts left to 1
      .selectRow(draftsList::List, 1)
      .key(draftsList::List, ui::KeyDelete)  // Ann deleted
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .check([](ui::Window& w) {
        EXPECT_EQ(draftsListed(w), (Rows{"Bob", "Cat", "Dan"}));
      })
      .press(draftsList::Close);
  script.on("UpdateChecks2")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, draftForm::CHE_FirstName), "Dan"); })
      .type(draftForm::CHE_X2, "1")
      .press(draftForm::OK);
  call(script, "MonthlyDrafts");
  EXPECT_EQ(byEntry, "Cat");
  EXPECT_EQ(byKeys, "Bob");
  EXPECT_EQ(rows({"FirstName", "X2"}), (Rows{"Bob|2", "Cat|4", "Dan|1"}));
}

// Laid out as a check, the draft form keeps its design when resized.
TEST_F(Drafts, TheDraftFormKeepsItsDesignSizeWhenResized) {
  addDrafts({{"Ann", "3", 1}});
  std::vector<ui::ControlPosition> design, resized;
  auto places = [](ui::Window& w) {
    std::vector<ui::ControlPosition> out;
    for (const int control :
         {draftForm::CHE_FirstName, draftForm::CHE_Amount, draftForm::CHE_AccountNumber, draftForm::OK})
      out.push_back(ui::GetControlPosition(w, control));
    return out;
  };
  Script script;
  script.on("MonthlyDrafts").press(draftsList::Change).press(draftsList::Close);
  script.on("UpdateChecks2")
      .check([&](ui::Window& w) { design = places(w); })
      .resize(600, 320)
      .check([&](ui::Window& w) { resized = places(w); })
      .press(draftForm::Cancel);
  call(script, "MonthlyDrafts");
  ASSERT_EQ(design.size(), resized.size());
  for (size_t i = 0; i < design.size(); ++i) {
    EXPECT_EQ(design[i].x, resized[i].x) << i;
    EXPECT_EQ(design[i].y, resized[i].y) << i;
    EXPECT_EQ(design[i].width, resized[i].width) << i;
  }
}

TEST_F(Drafts, OkOnAnUntouchedDraftWritesNothingAndAChangeToTheCountDoes) {
  addDrafts({{"Ann", "3", 1}});
  for (const char* left : {"", "2"}) {
    Script script;
    script.on("MonthlyDrafts").press(draftsList::Change).press(draftsList::Close);
    auto& form = script.on("UpdateChecks2");
    if (*left) form.type(draftForm::CHE_X2, left);
    form.press(draftForm::OK);
    call(script, "MonthlyDrafts");
  }
  EXPECT_EQ(rows({"X2", "CkSign", "ANSign"}), Rows{"2|C|A"});
}

// "Cancel" throws the typing away without a question; the close box asks
// whether to save.
TEST_F(Drafts, CancelAsksNothingAndTheCloseBoxAsksWhetherToSave) {
  addDrafts({{"Ann", "3", 1}});
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    Script script;
    script.on("MonthlyDrafts").press(draftsList::Change).press(draftsList::Close);
    auto& form = script.on("UpdateChecks2").type(draftForm::CHE_X2, "9");
    if (closeBox)
      form.close().answerMessage(ui::ButtonNo, "Do you want to save the changes to this record?");
    else
      form.press(draftForm::Cancel);
    call(script, "MonthlyDrafts");
    EXPECT_EQ(script.messages().size(), closeBox ? 1u : 0u);
    EXPECT_EQ(rows({"FirstName", "X2"}), Rows{"Ann|3"});
  }
}

TEST_F(Drafts, ContinueRefusesAStartingNumberThatCannotNumberADraft) {
  for (const char* typed : {"", "0", "000", "12A", "-5", "1 2"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    globals().LastCheckNumber = "77";
    Script script;
    script.on("EnterCheckNumber")
        .type(startNumber::Glo_LastCheckNumber, typed)
        .press(startNumber::Continue)
        .answerMessage(ui::ButtonOk, "starting check number")
        .press(startNumber::Cancel);
    call(script, "EnterCheckNumber");
    EXPECT_EQ(script.opened(), std::vector<std::string>{"EnterCheckNumber"});
  }
  // Shown as it stands; accepted as typed, leading zeros kept: the drafts
  // are printed from it.
  std::string printedFrom;
  bool askingInSight = true;
  registry.registerProcedure("PrintTaggedDrafts", [&] {
    printedFrom = std::string(text::trimRight(globals().LastCheckNumber.text()));
    // The question is out of sight while the drafts print.
    askingInSight = ui::GetPropertyInt(*ui::OpenWindows().back(), 0, ui::PropHide) == 0;
  });
  globals().LastCheckNumber = "77";
  Script script;
  script.on("EnterCheckNumber")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, startNumber::Glo_LastCheckNumber), "77"); })
      .type(startNumber::Glo_LastCheckNumber, "0099")
      .press(startNumber::Continue);
  call(script, "EnterCheckNumber");
  EXPECT_EQ(printedFrom, "0099");
  EXPECT_FALSE(askingInSight);
}

}  // namespace
}  // namespace tolve::testing
