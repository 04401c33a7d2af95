// The levels browse and the genealogy search end to end: the distributors with
// a level, locating by level, the counts of the highlighted one; a search by
// company that ignores letter case and switches to the tagged names; "&Edit
// This" correcting the company in place; the genealogy set emptied on entry.
#include <gtest/gtest.h>

#include "names_fixture.h"
#include "tests/support/query_plans.h"
#include "platform/ui/keys.h"
#include "windows/BrowseLevels.h"
#include "windows/GenealogySearch.h"
#include "windows/S_QBE_RSC.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace browse_levels = win::BrowseLevels;
namespace genealogy_search = win::GenealogySearch;
namespace qbe_action = win::S_QBE_RSC::P14_WINDOW;

const std::string kAction = "S_QBE_RSC/P14$WINDOW";

struct Distributor {
  std::string first{};
  int level = 0;
  std::string company{};
  std::string l3{};
};

class Levels : public NamesTest {
 protected:
  std::vector<int64_t> add(const std::vector<Distributor>& people) {
    return addRecords(MAIL, people, [](const Distributor& d) {
      MAIL.FirstName = d.first;
      MAIL.LastName = "Smith";
      MAIL.Level = d.level;
      MAIL.Tab4 = d.company;
      MAIL.Date = 80000;
      MAIL.HomePhone = "3095550101";
      if (!d.l3.empty()) MAIL.LevelCount3.setText(d.l3);
    });
  }
  static Rows firstNames(ui::Window& w) {
    Rows out;
    ui::ListSource* s = w.listSource(browse_levels::List);
    for (int r = 1; s && r <= s->rows(); ++r) out.push_back(cellText(w, browse_levels::List, r, 2));
    return out;
  }
  static std::string highlightedFirst(ui::Window& w) {
    return cellText(w, browse_levels::List, static_cast<int>(w.propertyInt(browse_levels::List, ui::PropSelected)), 2);
  }
};

TEST_F(Levels, OnlyDistributorsWithALevelLocatedByLevelWithTheirCounts) {
  add({{"Ann", 2, "ACME", "12.00"}, {"Bob", 0}, {"Cleo", 1}, {"Dan", 3}, {"Eve", 5}});
  Rows names, levels;
  std::string counts, phone, byKey, byEntry;
  Script script;
  script.on("BrowseLevels")
      .check([&](ui::Window& w) {
        names = firstNames(w);
        ui::ListSource* s = w.listSource(browse_levels::List);
        for (int r = 1; r <= s->rows(); ++r) levels.push_back(s->cell(r, 1));
        phone = cellText(w, browse_levels::List, 1, 9);
      })
      .selectRow(browse_levels::List, 2)
      .check([&](ui::Window& w) {
        counts = shown(w, browse_levels::MAI_Tab4) + "|" + shown(w, browse_levels::MAI_L3) + "|" +
                 shown(w, browse_levels::MAI_L1);
      })
      // No update form: these open nothing (an unscripted window would fail the run).
      .key(browse_levels::List, ui::KeyInsert)
      .key(browse_levels::List, ui::KeyDelete)
      .key(browse_levels::List, ui::KeyCtrlEnter)
      .doubleClickRow(browse_levels::List, 2)
      .typeKeys(browse_levels::List, "4")
      .check([&](ui::Window& w) { byKey = highlightedFirst(w); })
      .type(browse_levels::MAI_Level, "3")
      .check([&](ui::Window& w) { byEntry = highlightedFirst(w); })
      .press(browse_levels::Close);
  AcquireFile(MAIL);
  const auto plans = readPlansWhile(MAIL, [&] { call(script, "BrowseLevels"); });
  ReleaseFile(MAIL);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(names, (Rows{"Cleo", "Ann", "Dan", "Eve"}));
  EXPECT_EQ(levels, (Rows{" 1", " 2", " 3", " 5"}));
  EXPECT_EQ(phone, "(309)-555-0101");
  EXPECT_EQ(counts, "ACME|12|0");
  EXPECT_EQ(byKey, "Eve");
  EXPECT_EQ(byEntry, "Dan");
  if (onServer()) GTEST_SKIP() << "SQLite's own from here: the query plans of the list's reads";
  // Every read goes through the file's index of the names with a level, past
  // the customers at level 0 that lead the level key, whatever their number.
  int reads = 0;
  for (const auto& [sql, plan] : plans) {
    if (sql.find(MAIL.keptCondition("LEVELS")) == std::string::npos) continue;
    ++reads;
    EXPECT_NE(plan.find("X_LEVELS_KEYLEVEL"), std::string::npos) << sql << "\n" << plan;
  }
  EXPECT_GE(reads, 3);
}

TEST_F(Levels, AGenealogySearchIgnoringCaseShowsTheTaggedAndEditsInPlace) {
  const auto p = add({{"Ann", 2, "ACME"}, {"Bob", 1, "Other"}, {"Cleo", 1, "Acme Corp"}, {"Dan", 3, "Zeta"}});
  // Tags of an earlier run are gone once the browse opens.
  AcquireFile(TagFile_);
  SetTag_(GenealogyTagTable, p[3], "Dan");
  ReleaseFile(TagFile_);
  Rows tagged, all, after;
  std::string button;
  Script script;
  script.on("BrowseLevels")
      .press(browse_levels::Search)
      .check([&](ui::Window& w) {
        tagged = firstNames(w);
        button = w.property(browse_levels::ShowTagged, ui::PropText);
      })
      .press(browse_levels::ShowTagged)
      .check([&](ui::Window& w) { all = firstNames(w); })
      .press(browse_levels::Search)
      .check([&](ui::Window& w) { after = firstNames(w); })
      .press(browse_levels::Close);
  script.on("GenealogySearch").type(genealogy_search::MAI_Tab4, "acme").press(genealogy_search::BeginSearch);
  script.on(kAction).press(qbe_action::Select);
  // "&Edit This" on Bob: the same window comes back as a form on his record.
  script.on("GenealogySearch")
      .type(genealogy_search::MAI_Tab4, "oth")
      .press(genealogy_search::BeginSearch)
      .press(genealogy_search::SearchType);
  script.on(kAction).press(qbe_action::Edit);
  script.on("GenealogySearch")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, genealogy_search::MAI_Tab4), "Other");
        EXPECT_EQ(w.propertyInt(genealogy_search::BeginSearch, ui::PropHide), 1);
      })
      .type(genealogy_search::MAI_Tab4, "Omega")
      .press(genealogy_search::OK);
  call(script, "BrowseLevels");
  EXPECT_EQ(tagged, (Rows{"Cleo", "Ann"}));
  EXPECT_EQ(button, "Sho&w All");
  EXPECT_EQ(all, (Rows{"Bob", "Cleo", "Ann", "Dan"}));
  EXPECT_EQ(after, (Rows{"Bob", "Cleo", "Ann", "Dan"}));
  EXPECT_EQ(rows({"FirstName", "Tab4"}), (Rows{"Ann|ACME", "Bob|Omega", "Cleo|Acme Corp", "Dan|Zeta"}));
  AcquireFile(TagFile_);
  EXPECT_FALSE(IsTagged(GenealogyTagTable, p[3]));
  EXPECT_TRUE(IsTagged(GenealogyTagTable, p[0]));
  ReleaseFile(TagFile_);
}

TEST_F(Levels, CtrlQuoteInTheFormRecallsTheCompanyItLastSaved) {
  add({{"Ann", 2, "ACME"}, {"Bob", 1, "Other"}});
  std::string before, recalled;
  Script script;
  script.on("BrowseLevels").press(browse_levels::Search).press(browse_levels::Search).press(browse_levels::Close);
  script.on("GenealogySearch")
      .type(genealogy_search::MAI_Tab4, "oth")
      .press(genealogy_search::BeginSearch)
      .press(genealogy_search::SearchType);
  script.on(kAction).press(qbe_action::Edit);
  // Before the form's first save there is nothing to recall.
  script.on("GenealogySearch")
      .focus(genealogy_search::MAI_Tab4)
      .key(genealogy_search::MAI_Tab4, ui::KeyCtrlQuote)
      .check([&](ui::Window& w) { before = shown(w, genealogy_search::MAI_Tab4); })
      .type(genealogy_search::MAI_Tab4, "Omega")
      .press(genealogy_search::OK);
  script.on("GenealogySearch")
      .type(genealogy_search::MAI_Tab4, "acm")
      .press(genealogy_search::BeginSearch)
      .press(genealogy_search::SearchType);
  script.on(kAction).press(qbe_action::Edit);
  // On Ann's record: Ctrl+' brings back the company saved on Bob's.
  script.on("GenealogySearch")
      .focus(genealogy_search::MAI_Tab4)
      .key(genealogy_search::MAI_Tab4, ui::KeyCtrlQuote)
      .check([&](ui::Window& w) { recalled = shown(w, genealogy_search::MAI_Tab4); })
      .press(genealogy_search::OK);
  call(script, "BrowseLevels");
  EXPECT_EQ(before, "");
  EXPECT_EQ(recalled, "Omega");
  EXPECT_EQ(rows({"FirstName", "Tab4"}), (Rows{"Ann|Omega", "Bob|Omega"}));
}

}  // namespace
}  // namespace tolve::testing
