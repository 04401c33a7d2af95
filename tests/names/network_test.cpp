// The distributor network end to end: the sponsor chosen in the panel reaching
// new distributors through the names form, the upline marking (chains, loops,
// long identities, a refused write), the upline view and its clearing.
#include <gtest/gtest.h>
#include "names/network.h"
#include "names_fixture.h"
#include "tests/support/query_plans.h"
#include "windows/MLMPanel.h"
#include "windows/Sponsor.h"
#include "windows/ViewP2Upline.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace mlm_panel = win::MLMPanel;
namespace sponsor = win::Sponsor;
namespace upline = win::ViewP2Upline;

struct Distributor {
  std::string first{}, id{}, sponsorId{};
  int level = 0;
  std::string mark{};
  std::string last = "Smith";
};

class Network : public NamesTest {
 protected:
  // MAIL stays open, as the main window keeps it for the whole run.
  void SetUp() override {
    NamesTest::SetUp();
    AcquireFile(MAIL);
  }
  void TearDown() override {
    ReleaseFile(MAIL);
    NamesTest::TearDown();
  }
  std::vector<int64_t> add(const std::vector<Distributor>& people) {
    return addRecords(MAIL, people, [](const Distributor& d) {
      MAIL.FirstName = d.first;
      MAIL.LastName = d.last;
      MAIL.IDNumber = d.id;
      MAIL.SponsorID = d.sponsorId;
      MAIL.Sponsor = d.sponsorId.empty() ? "" : "Sponsor " + d.sponsorId;
      MAIL.Level = d.level;
      MAIL.Date = 80000;
      MAIL.FromWhat = d.mark;
    });
  }
  static void emptyMail() {
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.empty(), 0);
    ReleaseFile(MAIL);
  }
  // The record `pointer` in the MAIL buffer, as a caller of the panel leaves it.
  static void highlight(int64_t pointer) { ASSERT_EQ(MAIL.getByPointer(pointer), 0); }
  // The first names of the marked records, in record order.
  static Rows marked() {
    Rows out;
    for (const std::string& r : rows({"FirstName", "FromWhat"}))
      if (r.size() > 2 && r.substr(r.size() - 2) == "|X") out.push_back(r.substr(0, r.size() - 2));
    return out;
  }
  // What the upline's list shows in one column, every row.
  static Rows column(ui::Window& w, int column) {
    Rows out;
    ui::ListSource* s = w.listSource(upline::List);
    for (int r = 1; s && r <= s->rows(); ++r) out.push_back(cellText(w, upline::List, r, column));
    return out;
  }
};

TEST_F(Network, TheChosenSponsorReachesEveryNewDistributorThroughTheNamesForm) {
  add({{"Bob", "B1", "", 1}, {"Cleo", "C1", "B1", 3}, {"Ann", "A1", "", 2}});
  Script script;
  script.on("BrowseMAIL").press(browse::MLMPanel).press(browse::Insert).press(browse::Insert).close();
  script.on("MLMPanel").press(mlm_panel::Sponsor).press(mlm_panel::Close);
  // First-name order: Ann, Bob, Cleo; the select tab keeps the highlighted record.
  script.on("Sponsor")
      .selectRow(sponsor::List, 3)
      .selectTab(sponsor::Sheet, 4)
      .check([](ui::Window& w) {
        EXPECT_EQ(cellText(w, sponsor::List, static_cast<int>(w.propertyInt(sponsor::List, ui::PropSelected)), 1),
                  "Cleo");
      })
      .press(sponsor::Select);
  for (const char* name : {"Dan", "Eve"})
    script.on("UpdateMAIL").type(form::MAI_FirstName, name).press(form::SponsorCopy).press(form::OK);
  call(script, "BrowseMAIL");
  EXPECT_EQ(globals().SponsorLevel.text().substr(0, 2), "3 ");
  EXPECT_EQ(globals().SponsorName.text(), "Cleo Smith          ");
  EXPECT_EQ(rows({"FirstName", "SponsorID", "Level", "Sponsor"}),
            (Rows{"Bob||1|", "Cleo|B1|3|Sponsor B1", "Ann||2|", "Dan|C1|4|Cleo Smith", "Eve|C1|4|Cleo Smith"}));
}

TEST_F(Network, ClosingTheSponsorListWithoutSelectKeepsTheEarlierChoice) {
  add({{"Bob", "B1", "", 1}});
  globals().SponsorLevel = "5";
  globals().SponsorIDNumber = "Z9";
  globals().SponsorName = "Zed Top";
  Script script;
  script.on("Sponsor").selectRow(sponsor::List, 1).close();
  call(script, "Sponsor");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(std::string(text::trim(globals().SponsorLevel.text())) + "|" +
                std::string(text::trim(globals().SponsorIDNumber.text())) + "|" +
                std::string(text::trim(globals().SponsorName.text())),
            "5|Z9|Zed Top");

  // An empty names list: Select leaves level 0 and no identity or name.
  emptyMail();
  Script empty;
  empty.on("Sponsor").selectTab(sponsor::Sheet, 4).press(sponsor::Select);
  call(empty, "Sponsor");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(std::string(text::trim(globals().SponsorLevel.text())) + "|" +
                std::string(text::trim(globals().SponsorIDNumber.text())) + "|" +
                std::string(text::trim(globals().SponsorName.text())),
            "0||");
}

TEST_F(Network, ASponsorIdentityTooLongToFollowIsRefusedByTheNamesForm) {
  globals().SponsorIDNumber = "ABCDEFGHIJKLMNO";
  globals().SponsorLevel = "3";
  globals().SponsorName = "Ann Top";
  std::string got;
  Script script;
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "Dan")
      .press(form::SponsorCopy)
      .answerMessage(ui::ButtonOk, "longer than 12 characters")
      .check([&got](ui::Window& w) {
        got = shown(w, form::MAI_SponsorID) + "|" + shown(w, form::MAI_Level) + "|" + shown(w, form::MAI_Sponsor);
      })
      .press(form::OK);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  EXPECT_EQ(got, "|0|");
  EXPECT_EQ(rows({"FirstName", "SponsorID", "Level"}), Rows{"Dan||0"});
}

TEST_F(Network, SearchUplineMarksExactlyTheSponsorsAbove) {
  struct Case {
    const char* name;
    std::vector<Distributor> people;  // the first one is the distributor highlighted
    Rows marked;
  };
  std::vector<Distributor> longChain{{"S0", "I0", "I1"}};
  Rows longMarks;
  for (int i = 1; i <= 14; ++i) {
    longChain.push_back({"S" + std::to_string(i), "I" + std::to_string(i), "I" + std::to_string(i + 1)});
    if (i <= 12) longMarks.push_back("S" + std::to_string(i));
  }
  const Case cases[] = {
      {"three sponsors above",
       {{"Dan", "D1", "C1"}, {"Cleo", "C1", "B1"}, {"Bob", "B1", "A1"}, {"Ann", "A1", ""}, {"Other", "O1", "B1"}},
       {"Cleo", "Bob", "Ann"}},
      {"blank sponsor", {{"Ann", "A1", ""}, {"Blank", "", ""}}, {}},
      {"unknown sponsor", {{"Ann", "A1", "Q7"}, {"Bob", "B1", ""}}, {}},
      {"more than twelve above", longChain, longMarks},
      {"a loop", {{"Ann", "A1", "B1"}, {"Bob", "B1", "A1"}}, {"Ann", "Bob"}},
      // The sponsor's 15-character identity was cut to 12 in its distributor.
      {"identity longer than a link", {{"Dan", "D1", "ABCDEFGHIJKL"}, {"Long", "ABCDEFGHIJKLMNO", ""}}, {}},
      {"duplicate identities: the first",
       {{"Dan", "D1", "C1"}, {"Cleo", "C1", ""}, {"Twin", "C1", "Z1"}, {"Zed", "Z1", ""}},
       {"Cleo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyMail();
    const std::vector<int64_t> p = add(c.people);
    highlight(p[0]);
    Script script;
    script.on("MLMPanel").press(mlm_panel::SearchUpline).press(mlm_panel::Close);
    call(script, "MLMPanel");
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(script.messages().empty());
    EXPECT_EQ(marked(), c.marked);
    // The starting distributor is back in the buffer, as the file holds it.
    EXPECT_EQ(MAIL.recordPointer(), p[0]);
    EXPECT_EQ(std::string(text::trim(MAIL.FirstName.text())), c.people[0].first);
  }
}

TEST_F(Network, TheViewListsTheUnionOfSearchesByLevelUntilCleared) {
  // Two branches under Ann: Dan's line through Cleo, Fay's through Eli.
  add({{"Ann", "A1", "", 1},
       {"Cleo", "C1", "A1", 2},
       {"Dan", "D1", "C1", 3},
       {"Eli", "E1", "A1", 2},
       {"Fay", "F1", "E1", 3},
       {"Gus", "G1", "", 1}});
  highlight(3);  // Dan
  Rows first, union_, cleared;
  std::string blankColumn, located;
  Script script;
  auto& panel = script.on("MLMPanel");
  panel.press(mlm_panel::SearchUpline).press(mlm_panel::View);
  // Fay chosen in the sponsor list: the next search walks up from her.
  panel.press(mlm_panel::Sponsor)
      .press(mlm_panel::SearchUpline)
      .press(mlm_panel::View)
      .press(mlm_panel::ClearViewAbove)
      .press(mlm_panel::View)
      .press(mlm_panel::Close);
  auto& view = script.on("ViewP2Upline");
  view.check([&](ui::Window& w) { first = column(w, 3); }).close();
  view.check([&](ui::Window& w) {
        union_ = column(w, 3);
        blankColumn = column(w, 2)[0] + column(w, 2)[1];
      })
      .typeKeys(upline::List, "2")
      .check([&](ui::Window& w) {
        located = cellText(w, upline::List, static_cast<int>(w.propertyInt(upline::List, ui::PropSelected)), 3);
      })
      .close();
  view.check([&](ui::Window& w) { cleared = column(w, 3); }).close();
  script.on("Sponsor").selectRow(sponsor::List, 5).selectTab(sponsor::Sheet, 4).press(sponsor::Select);  // Fay
  call(script, "MLMPanel");
  EXPECT_EQ(first, (Rows{"Ann", "Cleo"}));
  EXPECT_EQ(union_, (Rows{"Ann", "Cleo", "Eli"}));
  EXPECT_EQ(blankColumn, "");
  EXPECT_EQ(located, "Cleo");
  EXPECT_EQ(cleared, Rows{});
  EXPECT_EQ(marked(), Rows{});
}

TEST_F(Network, AMarkedNameOutsideTheLevelOrderIsNotListed) {
  // Bob is marked but has no level, no sponsor name and no entry date: the
  // level order holds only names with one of them, so the view leaves him out.
  const auto p = add({{"Ann", "A1", "", 1, "X"}, {"Bob", "B1", "", 0, "X"}, {"Cleo", "C1", "A1", 2, "X"}});
  ASSERT_EQ(MAIL.getByPointer(p[1]), 0);
  MAIL.Date = 0;
  ASSERT_EQ(MAIL.put(), 0);
  Rows shown;
  Script script;
  script.on("ViewP2Upline").check([&](ui::Window& w) { shown = column(w, 3); }).close();
  AcquireFile(MAIL);
  const auto plans = readPlansWhile(MAIL, [&] { call(script, "ViewP2Upline"); });
  ReleaseFile(MAIL);
  EXPECT_EQ(shown, (Rows{"Ann", "Cleo"}));
  EXPECT_EQ(marked(), (Rows{"Ann", "Bob", "Cleo"}));
  if (onServer()) GTEST_SKIP() << "SQLite's own from here: the query plans of the view's reads";
  // The view reads through the file's index of the marked names alone.
  int reads = 0;
  for (const auto& [sql, plan] : plans) {
    if (sql.find(MAIL.keptCondition("UPLINE")) == std::string::npos) continue;
    ++reads;
    EXPECT_NE(plan.find("X_UPLINE_KEYLEVEL"), std::string::npos) << sql << "\n" << plan;
  }
  EXPECT_GE(reads, 1);
}

TEST_F(Network, AWriteRefusedDuringTheMarkingIsReportedAndEndsTheWalk) {
  // Cleo is marked from an earlier search; Bob's mark cannot be written.
  const auto p = add({{"Dan", "D1", "C1"}, {"Cleo", "C1", "B1", 0, "X"}, {"Bob", "B1", "A1"}, {"Ann", "A1", ""}});
  highlight(p[0]);
  Script script;
  {
    const StoredHold station("MAIL.TPS");
    script.on("MLMPanel")
        .press(mlm_panel::SearchUpline)
        .answerMessage(ui::ButtonOk, "update a record")
        .press(mlm_panel::Close);
    call(script, "MLMPanel");
  }
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.caption, "Update Operation Error");
  EXPECT_EQ(marked(), Rows{"Cleo"});
  EXPECT_EQ(MAIL.recordPointer(), p[0]);
  EXPECT_EQ(std::string(text::trim(MAIL.FirstName.text())), "Dan");
}

}  // namespace
}  // namespace tolve::testing
