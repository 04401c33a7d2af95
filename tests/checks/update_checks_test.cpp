// The check form through the list of checks to print: numbering, the client
// copy, OK on an untouched check, a change, a delete, and another station's
// change while the form is open.
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "platform/os/secret.h"
#include "platform/ui/keys.h"
#include "windows/PostMonthlyDrafts.h"
#include "windows/S_QBE_RSC.h"
#include "windows/SearchChecks.h"
#include "windows/SelectClient.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace search_checks = win::SearchChecks;
namespace select_client = win::SelectClient;

class CheckForm : public ChecksTest {
 protected:
  // Adds one check through PostChecks' "&Add", typing its first name; the
  // form is cancelled when `ok` is false.
  void addThroughList(const std::string& first, bool ok = true) {
    Script script;
    script.on("PostChecks").press(checksList::Insert).press(checksList::Close);
    auto& form = script.on("UpdateChecks").type(checkForm::CHE_FirstName, first);
    form.press(ok ? checkForm::OK : checkForm::Cancel);
    if (!ok) form.answerMessage(ui::ButtonNo, "save the changes");
    call(script, "PostChecks");
  }
  // A client in MAIL with the fields the check takes.
  void addClient() {
    addRecords(MAIL, std::vector<int>{1}, [](int) {
      MAIL.FirstName = "Nina";
      MAIL.LastName = "Smith";
      MAIL.CkeckName = "Nina Smith";
      MAIL.City = "Rancho Santa Margarita";  // 22 characters
      MAIL.State = "CA";
      MAIL.Zip = "92688";
      MAIL.CompanyName = "Smith Bakery";
      MAIL.HomePhone = "(949) 555-0101";
      MAIL.Transit = "071000013";
      MAIL.AccountNumber = "98765";
      MAIL.CheckNumber = "1001";
      MAIL.Amount.setText("125.50");
      MAIL.MonthlyAmount.setText("125.50");
      MAIL.DraftDay.setText("5");
      MAIL.Tab5 = "12";
      MAIL.PayTo = "Smith Bakery";
    });
  }
};

TEST_F(CheckForm, NewChecksAreNumberedOneAboveTheHighestAndACancelLeavesNothing) {
  addThroughList("First");
  EXPECT_EQ(rows({"FirstName", "CheckID", "CkSign", "ANSign", "Funds"}), Rows{"First|1|C|A|Payable In U.S. Funds"});
  addChecks({{.first = "Two", .id = 2}, {.first = "Seven", .id = 7}});
  addThroughList("Eight");
  addThroughList("Dropped", false);
  EXPECT_EQ(rows({"FirstName", "CheckID"}), (Rows{"First|1", "Two|2", "Seven|7", "Eight|8"}));
  // The date of a new check is today's.
  EXPECT_EQ(rows({"CheckDate"}).back(), std::to_string(date::fromMDY(3, 15, 2024)));
}

// Every way of leaving a new check unsaved takes its numbered record away.
TEST_F(CheckForm, EveryWayOfLeavingANewCheckUnsavedLeavesNoCheck) {
  addClient();
  using Leave = std::function<void(ui::headless::WindowScript&)>;
  const std::pair<const char*, Leave> ways[] = {
      {"Cancel",
       [](auto& f) { f.type(checkForm::CHE_FirstName, "X").press(checkForm::Cancel).answerMessage(ui::ButtonNo); }},
      {"close box", [](auto& f) { f.type(checkForm::CHE_FirstName, "X").close().answerMessage(ui::ButtonNo); }},
      {"Esc", [](auto& f) { f.type(checkForm::CHE_FirstName, "X").key(0, ui::KeyEsc).answerMessage(ui::ButtonNo); }},
      {"a client chosen first",
       [](auto& f) { f.press(checkForm::SelectClient).press(checkForm::Cancel).answerMessage(ui::ButtonNo); }},
      {"a list closed first", [](auto& f) { f.press(checkForm::PostMonthlyDraft).press(checkForm::Cancel); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    Script script;
    script.on("PostChecks").press(checksList::Insert).press(checksList::Close);
    leave(script.on("UpdateChecks"));
    if (std::string(name) == "a client chosen first") script.on("SelectClient").press(select_client::Select);
    if (std::string(name) == "a list closed first") script.on("PostMonthlyDrafts").press(win::PostMonthlyDrafts::Close);
    call(script, "PostChecks");
    EXPECT_EQ(rows({"FirstName", "CheckID"}), Rows{});
  }
}

TEST_F(CheckForm, TheClientChosenFillsTheCheckAndAListClosedWithoutAChoiceChangesNothing) {
  addChecks({{.first = "Kept", .amount = "10.00", .id = 1}});
  // Closed without a choice, on an empty client list and on a full one: the
  // check stays as it was.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "no clients" : "a client");
    if (!empty) addClient();
    Script script;
    script.on("PostChecks").press(checksList::Change).press(checksList::Close);
    script.on("UpdateChecks").press(checkForm::SelectClient).press(checkForm::OK);
    script.on("SelectClient").press(select_client::Close);
    call(script, "PostChecks");
    EXPECT_EQ(rows({"FirstName", "Amount", "Transit"}), Rows{"Kept|10.00|071000013"});
  }
  // Chosen: every field comes from the client.
  {
    Script script;
    script.on("PostChecks").press(checksList::Change).press(checksList::Close);
    script.on("UpdateChecks")
        .press(checkForm::SelectClient)
        .check([](ui::Window& w) {
          EXPECT_EQ(shown(w, checkForm::CHE_FirstName), "Nina");
          EXPECT_EQ(shown(w, checkForm::CHE_City), "Rancho Santa Ma");
        })
        .press(checkForm::OK);
    script.on("SelectClient").press(select_client::Select);
    call(script, "PostChecks");
    EXPECT_EQ(rows({"FirstName", "LastName", "CheckName", "City", "Zip", "CompanyName", "Phone", "Transit",
                    "AccountNumber", "CheckNumber", "Amount", "MonthlyAmount", "X1", "X2", "PayTo"}),
              Rows{"Nina|Smith|Nina Smith|Rancho Santa Ma|92688|Smith Bakery|(949) 555-0101|071000013|98765|1001|"
                   "125.50|125.50|||Smith Bakery"});  // a check: no draft day, no drafts left
  }
}

// Back from the client list with a choice, the focus is on what is left to
// fill (the amount), or on OK when the check is complete: the next Enter
// never opens the list again. A list closed without a choice leaves it.
TEST_F(CheckForm, AClientChosenMovesTheFocusToTheAmountOrToOk) {
  addClient();
  const struct {
    const char* how;
    const char* amount;  // the client's
    bool chosen;
    int focus;
  } cases[] = {
      {"an amount to fill", "0", true, checkForm::CHE_Amount},
      {"complete", "125.50", true, checkForm::OK},
      {"nothing chosen", "0", false, checkForm::SelectClient},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.setRecordOrder(), 0);
    ASSERT_EQ(MAIL.next(), 0);
    MAIL.Amount.setText(c.amount);
    ASSERT_EQ(MAIL.put(), 0);
    ReleaseFile(MAIL);
    int focus = 0;
    Script script;
    script.on("PostChecks").press(checksList::Insert).press(checksList::Close);
    script.on("UpdateChecks")
        .focus(checkForm::SelectClient)
        .press(checkForm::SelectClient)
        .check([&](ui::Window& w) { focus = w.focus(); })
        .press(checkForm::Cancel)
        .answerMessageIfAsked(ui::ButtonNo);
    script.on("SelectClient").press(c.chosen ? select_client::Select : select_client::Close);
    call(script, "PostChecks");
    EXPECT_EQ(focus, c.focus);
  }
}

// Alt with a prompt's letter reaches the entry the prompt names: "&Transit:"
// the transit number, not the one-character symbol box before it.
TEST_F(CheckForm, AltWithAPromptsLetterReachesTheEntryItNames) {
  int transit = 0, account = 0;
  Script script;
  script.on("PostChecks").press(checksList::Insert).press(checksList::Close);
  script.on("UpdateChecks")
      .accessKey('T')
      .check([&](ui::Window& w) { transit = w.focus(); })
      .accessKey('A')
      .check([&](ui::Window& w) { account = w.focus(); })
      .press(checkForm::Cancel)
      .answerMessageIfAsked(ui::ButtonNo);
  call(script, "PostChecks");
  EXPECT_EQ(transit, checkForm::CHE_Transit);
  EXPECT_EQ(account, checkForm::CHE_AccountNumber);
}

// A check found by the search opens in the form with its bank numbers as they
// were entered (the file holds them sealed).
TEST_F(CheckForm, ACheckFoundByTheSearchShowsItsBankNumbers) {
  addChecks({{.first = "Ann", .id = 1}, {.first = "Bob", .id = 2, .transit = "122000661", .account = "4455667788"}});
  std::string transit, account;
  Script script;
  script.on("SearchChecks")
      .type(search_checks::CHE_FirstName, "Bob")
      .press(search_checks::BeginSearch)
      .press(search_checks::SearchType);
  script.on("S_QBE_RSC/P14$WINDOW").press(win::S_QBE_RSC::P14_WINDOW::Edit);
  script.on("UpdateChecks")
      .check([&](ui::Window& w) {
        transit = shown(w, checkForm::CHE_Transit);
        account = shown(w, checkForm::CHE_AccountNumber);
      })
      .press(checkForm::Cancel);
  call(script, "SearchChecks", Request::Search);
  EXPECT_EQ(transit, "122000661");
  EXPECT_EQ(account, "4455667788");
}

// A station without the data's key (another key, or none) shows the bank
// numbers blank and says so as the check opens, naming the key file and
// where the data is: the folder, or the schema on the data server.
TEST_F(CheckForm, BankNumbersThisStationsKeyCannotOpenAreShownBlankAndSaidSo) {
  addChecks({{.first = "Bob", .id = 1, .transit = "122000661", .account = "4455667788"}});
  const std::string place = data::serverConnection().empty() ? "the data folder " + data::dataFolderPath()
                                                             : "the schema " + data::serverSchema() +
                                                                   " on the data server " + data::serverConnection();
  const std::string dataKey = os::secretKeyFile();
  for (const bool another : {true, false}) {
    SCOPED_TRACE(another ? "another key" : "no key");
    os::setSecretKeyFileForTesting(path(another ? "another.key" : "none.key"));
    if (another) {
      ASSERT_TRUE(os::createSecretKey());
    }
    std::string transit = "?", account = "?";
    Script script;
    script.on("PostChecks").press(checksList::Change).press(checksList::Close);
    script.on("UpdateChecks")
        .answerMessage(ui::ButtonOk, "The protected fields TRANSIT, ACCOUNTNUMBER of this record cannot be read. ")
        .check([&](ui::Window& w) {
          transit = shown(w, checkForm::CHE_Transit);
          account = shown(w, checkForm::CHE_AccountNumber);
        })
        .press(checkForm::Cancel);
    call(script, "PostChecks");
    EXPECT_EQ(transit, "");
    EXPECT_EQ(account, "");
    ASSERT_FALSE(script.messages().empty());
    const std::string said = script.messages().front().request.text;
    EXPECT_NE(said.find(another ? "does not match " + place : "is missing: the protected values of " + place),
              std::string::npos)
        << said;
  }
  os::setSecretKeyFileForTesting(dataKey);
  EXPECT_EQ(rows({"Transit", "AccountNumber"}), Rows{"122000661|4455667788"});
}

// An empty client list selects nothing: "&Select" is off and Enter does
// nothing there, so the check keeps what it held.
TEST_F(CheckForm, AnEmptyClientListSelectsNothingAndTheCheckKeepsItsValues) {
  addChecks({{.first = "Kept", .amount = "10.00", .id = 1}});
  struct Case {
    const char* list;
    int button, select, close;
    bool nameWithoutDraft = false;  // names on file, none a draft client
  };
  const Case cases[] = {{.list = "SelectClient",
                         .button = checkForm::SelectClient,
                         .select = win::SelectClient::Select,
                         .close = win::SelectClient::Close},
                        {.list = "PostMonthlyDrafts",
                         .button = checkForm::PostMonthlyDraft,
                         .select = win::PostMonthlyDrafts::Select,
                         .close = win::PostMonthlyDrafts::Close},
                        {.list = "PostMonthlyDrafts",
                         .button = checkForm::PostMonthlyDraft,
                         .select = win::PostMonthlyDrafts::Select,
                         .close = win::PostMonthlyDrafts::Close,
                         .nameWithoutDraft = true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + (c.nameWithoutDraft ? " with names" : ""));
    if (c.nameWithoutDraft) addRecords(MAIL, std::vector<int>{1}, [](int) { MAIL.FirstName = "Otto"; });
    bool selectOff = false;
    Script script;
    script.on("PostChecks").press(checksList::Change).press(checksList::Close);
    script.on("UpdateChecks").press(c.button).press(checkForm::OK);
    script.on(c.list)
        .check([&](ui::Window& w) { selectOff = w.propertyInt(c.select, ui::PropDisabled) != 0; })
        .key(0, ui::KeyEnter)
        .press(c.close);
    call(script, "PostChecks");
    EXPECT_TRUE(selectOff);
    EXPECT_EQ(rows({"FirstName", "Amount", "Transit"}), Rows{"Kept|10.00|071000013"});
  }
}

TEST_F(CheckForm, OkOnAnUntouchedCheckWritesNothing) {
  // Stored without symbols: opening sets them, which is not a change.
  addChecks({{.first = "Anna", .amount = "10.00", .id = 1}});
  Script script;
  script.on("PostChecks").press(checksList::Change).press(checksList::Close);
  script.on("UpdateChecks").press(checkForm::OK);
  call(script, "PostChecks");
  EXPECT_TRUE(script.messages().empty());
  EXPECT_EQ(rows({"FirstName", "CkSign", "ANSign"}), Rows{"Anna||"});
}

TEST_F(CheckForm, TheAmountEntryFillsPayExactlyOnlyWhenTheUserAcceptsIt) {
  addChecks({{.first = "Anna", .amount = "10.00", .id = 1}});
  Script script;
  script.on("PostChecks").press(checksList::Change).press(checksList::Close);
  script.on("UpdateChecks")
      .type(checkForm::CHE_MonthlyAmount, "50")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, checkForm::CHE_Amount), "$****50.00"); })
      .type(checkForm::CHE_Amount, "45.25")
      .press(checkForm::OK);
  call(script, "PostChecks");
  EXPECT_EQ(rows({"Amount", "MonthlyAmount", "CkSign", "ANSign"}), Rows{"45.25|50.00|C|A"});
}

TEST_F(CheckForm, DeletingAsksFirstAndRemovesTheCheck) {
  addChecks({{.first = "Anna", .id = 1}, {.first = "Bob", .id = 2}});
  Script script;
  script.on("PostChecks")
      .press(checksList::Delete)
      .answerMessage(ui::ButtonCancel, "confirm deletion")
      .press(checksList::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .check([](ui::Window& w) { EXPECT_EQ(listed(w), Rows{"Bob"}); })
      .press(checksList::Close);
  call(script, "PostChecks");
  EXPECT_EQ(rows({"FirstName"}), Rows{"Bob"});
}

TEST_F(CheckForm, AnotherStationsChangeIsToldAndNeitherChangeIsLost) {
  addChecks({{.first = "Anna", .amount = "10.00", .id = 1}});
  Script script;
  script.on("PostChecks").press(checksList::Change).press(checksList::Close);
  script.on("UpdateChecks")
      .type(checkForm::CHE_CheckMemo, "March order")
      .check([](ui::Window&) {
        ChecksFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.Amount.setText("12.00");
        ASSERT_EQ(station.put(), 0);
      })
      .press(checkForm::OK)
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, checkForm::CHE_Amount), "$****12.00");
        EXPECT_EQ(shown(w, checkForm::CHE_CheckMemo), "March order");
      })
      .press(checkForm::OK);
  call(script, "PostChecks");
  EXPECT_EQ(rows({"Amount", "CheckMemo"}), Rows{"12.00|March order"});
}

}  // namespace
}  // namespace tolve::testing
