// The names form and its neighbours: the upline's level counters, the
// identity number's length, two stations on one name, the notes window, the
// dial, web and e-mail buttons, the sponsor copy, the phones window and the
// client selection.
#include <gtest/gtest.h>
#include <optional>

#include "names_fixture.h"
#include "windows/AddlNotes.h"
#include "windows/Phones.h"
#include "windows/SelectClient.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace addl_notes = win::AddlNotes;
namespace phones = win::Phones;
namespace select_client = win::SelectClient;

class NamesForm : public NamesTest {
 protected:
  // Adds a distributor with its identity and its sponsor's identity.
  int64_t addDistributor(const std::string& first, const std::string& id, const std::string& sponsorId,
                         const std::string& l1 = "0") {
    AcquireFile(MAIL);
    MAIL.clear();
    MAIL.FirstName = first;
    MAIL.IDNumber = id;
    MAIL.SponsorID = sponsorId;
    MAIL.LevelCount1.setText(l1);
    EXPECT_EQ(MAIL.add(), 0);
    const int64_t p = MAIL.recordPointer();
    ReleaseFile(MAIL);
    MAIL.clear();
    return p;
  }
  // Adds a name through the form with this identity and sponsor identity.
  void addThroughForm(const std::string& first, const std::string& id, const std::string& sponsorId,
                      const std::string& expectMessage = {}) {
    Script script;
    auto& s = script.on("UpdateMAIL");
    s.type(form::MAI_FirstName, first)
        .type(form::MAI_IDNumber, id)
        .type(form::MAI_SponsorID, sponsorId)
        .press(form::OK);
    if (!expectMessage.empty()) s.answerMessage(ui::ButtonOk, expectMessage);
    MAIL.clear();
    call(script, "UpdateMAIL", Request::Insert);
  }
  static std::string levels(const std::string& first) {
    for (const std::string& r : rows({"FirstName", "L1", "L2", "L3", "L10"}))
      if (r.rfind(first + "|", 0) == 0) return r.substr(first.size() + 1);
    return "<none>";
  }
};

TEST_F(NamesForm, AddingADistributorRaisesTheUplineOnce) {
  addDistributor("Top", "T1", "");
  addDistributor("Mid", "M1", "T1");
  addDistributor("Low", "L1", "m1");  // identities match without regard to case
  addThroughForm("New", "N1", "L1");
  EXPECT_EQ(levels("Low"), "1.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Mid"), "0.00|1.00|0.00|0.00");
  EXPECT_EQ(levels("Top"), "0.00|0.00|1.00|0.00");
  EXPECT_EQ(levels("New"), "0.00|0.00|0.00|0.00");
  // Identities are never changed; a name without a sponsor raises nothing.
  EXPECT_EQ(rows({"IDNumber", "SponsorID"}), (Rows{"T1|", "M1|T1", "L1|m1", "N1|L1"}));
  addThroughForm("Solo", "S1", "");
  EXPECT_EQ(levels("Low"), "1.00|0.00|0.00|0.00");

  // Changing a distributor and visiting the contacts raise nothing more.
  Script script;
  script.on("BrowseMAIL").type(browse::MAI_FirstName, "New").press(browse::ContactsIcon).press(browse::Change);
  script.on("UpdateMAIL").type(form::MAI_Note1, "met at the fair").press(form::OK);
  script.on("BrowseMAIL").press(browse::Close);
  registry.registerProcedure("CheckContacts", [] { globals().ProcedureResponse = Response::Cancelled; });
  call(script, "BrowseMAIL");
  EXPECT_EQ(levels("Low"), "1.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Top"), "0.00|0.00|1.00|0.00");
}

// The counters follow a name that leaves its sponsor: given another one, it
// and its downline move to the new upline's counters; deleted, they leave the
// old one's. A copy starts with no downline of its own.
TEST_F(NamesForm, TheUplinesCountersFollowANameGivenAnotherSponsorOrDeleted) {
  addDistributor("Top", "T1", "");
  addDistributor("Other", "O1", "");
  addThroughForm("Mid", "M1", "T1");
  addThroughForm("Low", "L1", "M1");
  ASSERT_EQ(levels("Top"), "1.00|1.00|0.00|0.00");
  auto onName = [&](const char* first, Request request, const std::function<void(Script&)>& act) {
    Script script;
    act(script);
    AcquireFile(MAIL);
    MAIL.clear();
    MAIL.FirstName = first;
    ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
    call(script, "UpdateMAIL", request);
    ReleaseFile(MAIL);
    EXPECT_EQ(response(), Response::Completed);
  };
  // Mid and the one below it go over to Other.
  onName("Mid", Request::Change, [](Script& s) { s.on("UpdateMAIL").type(form::MAI_SponsorID, "o1").press(form::OK); });
  EXPECT_EQ(levels("Top"), "0.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Other"), "1.00|1.00|0.00|0.00");
  EXPECT_EQ(levels("Mid"), "1.00|0.00|0.00|0.00");
  // A copy of Mid: a new name under Other, with no downline.
  onName("Mid", Request::Insert, [](Script& s) {
    s.on("UpdateMAIL").type(form::MAI_FirstName, "Twin").type(form::MAI_IDNumber, "W1").press(form::OK);
  });
  EXPECT_EQ(levels("Twin"), "0.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Other"), "2.00|1.00|0.00|0.00");
  // Low deleted: it leaves Mid's and Other's counters.
  onName("Low", Request::Delete,
         [](Script& s) { s.on("").answerMessage(ui::ButtonOk, "Press OK to confirm deletion"); });
  EXPECT_EQ(levels("Mid"), "0.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Other"), "2.00|0.00|0.00|0.00");
}

TEST_F(NamesForm, TheUplineWalkStopsAtALoopAndAtTheTenthLevel) {
  // A loop: A sponsors B, B sponsors A.
  addDistributor("Ann", "A", "B");
  addDistributor("Bob", "B", "A");
  addThroughForm("Cy", "C", "A");
  EXPECT_EQ(levels("Ann"), "1.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("Bob"), "0.00|1.00|0.00|0.00");
}

TEST_F(NamesForm, TheUplineWalkGoesTenLevelsUp) {
  for (int i = 1; i <= 12; ++i)
    addDistributor("U" + std::to_string(i), "U" + std::to_string(i), i < 12 ? "U" + std::to_string(i + 1) : "");
  addThroughForm("New", "N", "U1");
  EXPECT_EQ(levels("U1"), "1.00|0.00|0.00|0.00");
  EXPECT_EQ(levels("U10"), "0.00|0.00|0.00|1.00");
  EXPECT_EQ(levels("U11"), "0.00|0.00|0.00|0.00");
}

TEST_F(NamesForm, ACounterAtItsMaximumStaysThereAndIsReported) {
  addDistributor("Full", "F", "", "999.99");
  addThroughForm("New", "N", "F", "999.99");
  EXPECT_EQ(levels("Full"), "999.99|0.00|0.00|0.00");
}

// The counters are raised in the add's own transaction: a walk that fails
// leaves neither the name nor any counter, and the form stays open to retry.
TEST_F(NamesForm, ANameIsNeverSavedWithoutItsUplinesCounters) {
  addDistributor("Low", "L1", "");
  AcquireFile(MAIL);
  auto refusal = std::make_optional<StoredRefusal>("MAIL.TPS", "UPDATE OF " + MAIL.column(MAIL.LevelCount1));
  Script script;
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "New")
      .type(form::MAI_IDNumber, "N1")
      .type(form::MAI_SponsorID, "L1")
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "Error")
      .check([&](ui::Window&) {
        EXPECT_EQ(stationRows<MailFile>({"FirstName", "L1"}), (std::vector<std::string>{"Low|0.00"}));
        refusal.reset();
      })
      .press(form::OK);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  ReleaseFile(MAIL);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(levels("Low"), "1.00|0.00|0.00|0.00");
  EXPECT_EQ(rows({"FirstName"}), (Rows{"Low", "New"}));
}

// Two names never share one identity (a copied distributor keeps none of its
// original's): sponsor lookups would take either.
TEST_F(NamesForm, AnIdentityAnotherNameHoldsIsRefused) {
  addDistributor("Ann", "A1", "");
  Script script;
  script.on("BrowseMAIL").press(browse::Copy);
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "Annie")
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "The ID Number A1 is already held by Ann.")
      .type(form::MAI_IDNumber, "a1")  // without regard to case
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "already held by Ann")
      .type(form::MAI_IDNumber, "A2")
      .press(form::OK);
  script.on("BrowseMAIL").press(browse::Close);
  call(script, "BrowseMAIL");
  EXPECT_EQ(rows({"FirstName", "IDNumber"}), (Rows{"Ann|A1", "Annie|A2"}));
  // A name keeps its own identity when changed; a blank one is never a clash.
  addDistributor("Bo", "", "");
  addDistributor("Cy", "", "");
  Script change;
  change.on("BrowseMAIL").type(browse::MAI_FirstName, "Ann").press(browse::Change);
  change.on("UpdateMAIL").type(form::MAI_Note1, "kept").press(form::OK);
  change.on("BrowseMAIL").type(browse::MAI_FirstName, "Bo").press(browse::Change);
  change.on("UpdateMAIL").type(form::MAI_Note1, "kept").press(form::OK);
  change.on("BrowseMAIL").press(browse::Close);
  call(change, "BrowseMAIL");
  EXPECT_EQ(rows({"FirstName", "Note1"}), (Rows{"Ann|kept", "Annie|", "Bo|kept", "Cy|"}));
}

TEST_F(NamesForm, AnIdentityLongerThanASponsorIdentityIsRefused) {
  Script script;
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "Long")
      .type(form::MAI_IDNumber, "1234567890123")
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "at most 12 characters")
      .type(form::MAI_IDNumber, "123456789012")
      .press(form::OK);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(rows({"FirstName", "IDNumber"}), Rows{"Long|123456789012"});
}

TEST_F(NamesForm, ANewNameLeftUntouchedStillAsksBeforeClosingAndAddsNothing) {
  Script script;
  script.on("UpdateMAIL")
      .press(form::MAI_Check1)  // the box follows the notes, which are blank
      .check([](ui::Window& w) { EXPECT_FALSE(w.isChecked(form::MAI_Check1)); })
      .press(form::Cancel)
      .answerMessage(ui::ButtonYes);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(rows({"FirstName"}).empty());
}

// Typing stops at a field's width, so a name typed too long is kept cut and
// the fields after it get their own text; a value its picture refuses is said
// (a beep) and keeps the focus, the typing after it then corrects it.
TEST_F(NamesForm, TypingPastAFieldsWidthKeepsItsStartAndARefusedValueIsSaid) {
  int focusAfterRefusal = 0;
  std::string shownAfterRefusal;
  Script script;
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "Anna")
      .type(form::MAI_LastName, "Jablonski-Meyers")  // 16 characters in 15
      .type(form::MAI_CompanyName, "Acme Supply")
      .type(form::MAI_Address, "55 Pine Road")
      .type(form::MAI_City, "Tulsa")
      .type(form::MAI_State, "OK")
      .type(form::MAI_Zip, "74103")
      .type(form::MAI_Date, "13/45/26")
      .answerMessage(ui::ButtonOk, "\"13/45/26\" is not a date.\nDate takes a date as mm/dd/yy.")
      .check([&](ui::Window& w) {
        focusAfterRefusal = w.focus();
        shownAfterRefusal = w.control(form::MAI_Date)->shown;
      })
      .type(form::MAI_Date, "10/14/26")
      .type(form::MAI_Level, "1x")
      .answerMessage(ui::ButtonOk, "\"1x\" is not a number.\nLevel takes a number, at most 99.")
      .type(form::MAI_Level, "1")
      .press(form::OK);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  EXPECT_EQ(focusAfterRefusal, form::MAI_Date);
  EXPECT_EQ(shownAfterRefusal, "13/45/26") << "kept for correction";
  EXPECT_EQ(rows({"FirstName", "LastName", "CompanyName", "Address", "City", "State", "Zip", "Date", "Level"}),
            Rows{"Anna|Jablonski-Meyer|Acme Supply|55 Pine Road|Tulsa|OK|74103|" +
                 std::to_string(date::fromMDY(10, 14, 2026)) + "|1"});
}

TEST_F(NamesForm, AnOpenedNameLeftUntouchedClosesWithoutAQuestion) {
  addNames({{"Anna", "Smith", "", "", "", ""}});
  Script script;
  script.on("BrowseMAIL").press(browse::Change).press(browse::Close);
  script.on("UpdateMAIL").press(form::Cancel);
  call(script, "BrowseMAIL");
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(NamesForm, TwoStationsChangeOneNameAndNeitherChangeIsLost) {
  addNames({{"Anna", "Smith", "Smith Bakery", "Peoria", "IL", "61602"}});
  Script script;
  script.on("BrowseMAIL").press(browse::Change).press(browse::Close);
  script.on("UpdateMAIL")
      .type(form::MAI_City, "Chicago")
      .check([](ui::Window&) {
        MailFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.CompanyName = "Smith Bakery & Cafe";
        ASSERT_EQ(station.put(), 0);
      })
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) {
        // The other station's change and this user's, together on screen.
        EXPECT_EQ(shown(w, form::MAI_CompanyName), "Smith Bakery & Cafe");
        EXPECT_EQ(shown(w, form::MAI_City), "Chicago");
      })
      .press(form::OK);
  call(script, "BrowseMAIL");
  EXPECT_EQ(rows({"CompanyName", "City"}), Rows{"Smith Bakery & Cafe|Chicago"});
}

TEST_F(NamesForm, BothNotesButtonsCloseAndKeepTheNotes) {
  for (const int button : {addl_notes::Close, addl_notes::Ok}) {
    const std::string typed = "typed then " + std::to_string(button);
    MAIL.clear();
    MAIL.Notes3 = "old";
    Script script;
    script.on("AddlNotes").type(addl_notes::MAI_Notes3, typed).press(button);
    call(script, "AddlNotes");
    EXPECT_EQ(MAIL.Notes3.text(), typed);
    EXPECT_EQ(response(), Response::Cancelled);
  }
  // Notes are never added or deleted on their own.
  for (const auto& [request, warning] : {std::pair{Request::Insert, 19}, std::pair{Request::Delete, 21}}) {
    Script script;
    script.on("").answerMessage(ui::ButtonOk);
    call(script, "AddlNotes", request);
    EXPECT_EQ(response(), Response::Cancelled) << warning;
    EXPECT_TRUE(script.opened().empty() || script.opened().back() != "AddlNotes");
  }
}

TEST_F(NamesForm, CancellingTheFormDiscardsTheNotesWithTheRest) {
  addNames({{"Anna", "Smith", "", "", "", ""}});
  Script script;
  script.on("BrowseMAIL").press(browse::Change).press(browse::Close);
  script.on("UpdateMAIL").press(form::AddlNotes).press(form::Cancel).answerMessage(ui::ButtonYes);
  script.on("AddlNotes").type(addl_notes::MAI_Notes3, "not kept").press(addl_notes::Close);
  call(script, "BrowseMAIL");
  EXPECT_EQ(rows({"Notes3", "Check1"}), Rows{"|"});
}

TEST_F(NamesForm, DialWebAndEmailUseTheFieldsAsTheyAreWhenPressed) {
  Script script;
  script.on("UpdateMAIL")
      .type(form::MAI_FirstName, "Nina")
      .type(form::MAI_LastName, "Smith")
      .type(form::MAI_HomePhone, "(309) 555-0101")
      .press(form::DialHome)
      .type(form::MAI_CellPhone, "555-0199; rm")
      .press(form::DialCell)
      .answerMessage(ui::ButtonOk)  // a number with other characters is refused
      .type(form::MAI_WebSite, "  example.com/shop  ")
      .press(form::WebSite)
      .type(form::MAI_WebSite, "javascript:alert(1)")
      .press(form::WebSite)
      .answerMessage(ui::ButtonOk)
      .type(form::MAI_EMail, "nina@example.com")
      .focus(form::SendEmail)  // tabbing onto the button opens nothing
      .check([&](ui::Window&) { EXPECT_EQ(links.size(), 2u); })
      .press(form::SendEmail)
      .press(form::Cancel)
      .answerMessage(ui::ButtonYes);
  MAIL.clear();
  call(script, "UpdateMAIL", Request::Insert);
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].rfind("tel:", 0), 0u) << links[0];
  EXPECT_NE(links[0].find("555"), std::string::npos) << links[0];
  EXPECT_EQ(links[1], "http://example.com/shop");
  EXPECT_EQ(links[2], "mailto:nina@example.com");
}

TEST_F(NamesForm, TheSponsorCopyTakesTheLastChosenSponsor) {
  struct Case {
    const char* id;
    const char* level;
    const char* name;
    const char* expected;  // SponsorID|Level|Sponsor
  };
  const Case cases[] = {
      {"", "", "", "|1|"},  // nothing chosen in this run
      {"ABCDEFGHIJKL", "3", "Ann Top", "ABCDEFGHIJKL|4|Ann Top"},
  };
  for (const Case& c : cases) {
    globals().SponsorIDNumber = c.id;
    globals().SponsorLevel = c.level;
    globals().SponsorName = c.name;
    std::string got;
    Script script;
    script.on("UpdateMAIL")
        .press(form::SponsorCopy)
        .check([&got](ui::Window& w) {
          got = shown(w, form::MAI_SponsorID) + "|" + shown(w, form::MAI_Level) + "|" + shown(w, form::MAI_Sponsor);
        })
        .press(form::Cancel)
        .answerMessage(ui::ButtonYes);
    MAIL.clear();
    call(script, "UpdateMAIL", Request::Insert);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(NamesForm, PhonesShowsTheNumbersReadOnlyAndDials) {
  MAIL.clear();
  MAIL.FirstName = "Nina";
  MAIL.LastName = "Smith-Worthington-Harrington";
  MAIL.WorkPhone = "555-0102";
  MAIL.Phone2 = "Work Phone";
  Script script;
  script.on("Phones")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, phones::MAI_WorkPhone), "555-0102");
        EXPECT_EQ(shown(w, phones::MAI_Phone2), "Work Phone");
        EXPECT_TRUE(w.hasProperty(phones::MAI_WorkPhone, ui::PropReadOnly));
      })
      .press(win::Phones::DialWork)
      .press(win::Phones::Close);
  call(script, "Phones");
  EXPECT_EQ(response(), Response::Cancelled);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].rfind("tel:", 0), 0u);
  EXPECT_EQ(std::string(MAIL.WorkPhone.trimmed()), "555-0102");
}

TEST_F(NamesForm, SelectClientReturnsTheChosenClientAndAddsThroughTheForm) {
  addNames({{"Carl", "Ames", "", "", "", ""}, {"Mia", "Lopez", "", "", "", ""}, {"Zoe", "Young", "", "", "", ""}});
  // The list opens on the caller's client; a double click chooses the row.
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Mia";
  ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
  ReleaseFile(MAIL);
  Script script;
  script.on("SelectClient")
      .check([](ui::Window& w) {
        EXPECT_EQ(cellText(w, win::SelectClient::List,
                           static_cast<int>(w.propertyInt(win::SelectClient::List, ui::PropSelected)), 1),
                  "Mia");
      })
      .press(select_client::Insert)
      .check([](ui::Window&) { EXPECT_EQ(std::string(MAIL.LastName.trimmed()), "Lopez"); })  // nothing added
      .press(select_client::Insert);
  script.on("UpdateMAIL").press(form::Cancel).answerMessage(ui::ButtonYes);
  script.on("UpdateMAIL").type(form::MAI_FirstName, "Bea").type(form::MAI_LastName, "Nash").press(form::OK);
  script.on("SelectClient")
      .check([](ui::Window& w) {
        EXPECT_EQ(cellText(w, win::SelectClient::List,
                           static_cast<int>(w.propertyInt(win::SelectClient::List, ui::PropSelected)), 1),
                  "Bea");
      })
      .doubleClickRow(win::SelectClient::List, 1);
  call(script, "SelectClient", Request::Select);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(std::string(MAIL.FirstName.trimmed()), "Bea");
  EXPECT_EQ(std::string(MAIL.LastName.trimmed()), "Nash");
  EXPECT_EQ(rows({"FirstName"}).size(), 4u);
}

TEST_F(NamesForm, SelectClientOutsideSelectModeChoosesNothing) {
  addNames({{"Carl", "Ames", "", "", "", ""}});
  Script script;
  script.on("SelectClient")
      .check([](ui::Window& w) { EXPECT_FALSE(w.isUsable(win::SelectClient::Select)); })
      .doubleClickRow(win::SelectClient::List, 1)
      .press(select_client::Close);
  call(script, "SelectClient");
  EXPECT_EQ(response(), Response::Cancelled);
}

}  // namespace
}  // namespace tolve::testing

namespace tolve::testing {
namespace {

TEST(NamesCalls, TheCalledPartyIsTheNameWithoutTrailingBlanks) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Nina", "Smith", "Nina Smith"},
      {"Nina", "", "Nina"},  // a first name alone loses the blank after it
      {"", "Smith", " Smith"},
      {"", "", ""},
  };
  for (const auto& [first, last, expected] : cases) {
    MAIL.clear();
    MAIL.FirstName = first;
    MAIL.LastName = last;
    EXPECT_EQ(FullNameOfBuffer(), expected);
  }
  MAIL.clear();
}

}  // namespace
}  // namespace tolve::testing
