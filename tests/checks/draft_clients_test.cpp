// A client's bank and draft data from the names form, and the list of draft
// clients that makes a check a monthly draft.
#include <gtest/gtest.h>

#include "checks_fixture.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "windows/BankInformation.h"
#include "windows/BrowseMAIL.h"
#include "windows/PostMonthlyDrafts.h"
#include "windows/UpdateMAIL.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace bank = win::BankInformation;
namespace draftClients = win::PostMonthlyDrafts;

namespace update_mail = win::UpdateMAIL;

// Plays scripted sessions through the names form, its bank window, the draft clients' list and the
// check form, then compares the stored rows with what was typed or chosen. The windows share the
// global MAIL record: the bank window changes it in memory, and the names form that opened it
// decides whether it is stored. Each test seeds its records first, attaches steps to windows by
// name, and only then makes the call that opens them. Client, addClients, clientsListed and
// highlighted supply the seed rows and read the list back as text.
class DraftClients : public ChecksTest {
 protected:
  struct Client {
    std::string first, last, city;
    int day;
    std::string amount, drafts = "12";
  };
  // Both amount fields get the same text, so a seeded client starts with the two in agreement. The
  // transit number is the same for every client and turns up again on a check filled from one.
  void addClients(const std::vector<Client>& clients) {
    addRecords(MAIL, clients, [](const Client& c) {
      MAIL.FirstName = c.first;
      MAIL.LastName = c.last;
      MAIL.City = c.city;
      MAIL.DraftDay.setNumber(Decimal(c.day));
      MAIL.MonthlyAmount.setText(c.amount);
      MAIL.Amount.setText(c.amount);
      MAIL.Tab5 = c.drafts;
      MAIL.Transit = "071000013";
      MAIL.AccountNumber = "98765";
    });
  }
  // "First Last" of every row of the draft clients' list.
  static Rows clientsListed(ui::Window& w) {
    Rows out;
    ui::ListSource* s = w.listSource(draftClients::List);
    // List rows count from 1. A window without the list gives no rows, so a comparison fails
    // instead of reading through null.
    for (int r = 1; s && r <= s->rows(); ++r)
      out.push_back(std::string(text::trim(s->cell(r, 3))) + " " + std::string(text::trim(s->cell(r, 4))));
    return out;
  }
  // Gives the first name only, and an empty string when there is no list or the selected row is
  // outside it.
  static std::string highlighted(ui::Window& w) {
    const int row = static_cast<int>(ui::GetPropertyInt(w, draftClients::List, ui::PropSelected));
    ui::ListSource* s = w.listSource(draftClients::List);
    return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, 3))) : std::string();
  }
};

TEST_F(DraftClients, TheBankWindowEditsTheNamesRecordAndTheAmountFollowsTheMonthlyAmount) {
  // Both ways of leaving the bank window must store the same values. The record is cleared on each
  // pass so that Omar's cannot pass on values left from Nina's.
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox ? "close box" : "OK");
    MAIL.clear();
    Script script;
    script.on("UpdateMAIL")
        .type(update_mail::MAI_FirstName, closeBox ? "Omar" : "Nina")
        .press(update_mail::BankInformation)
        .check([](ui::Window&) { EXPECT_EQ(text::trimRight(MAIL.Tab5.text()), "24"); })
        .press(update_mail::OK);
    auto& b = script.on("BankInformation");
    b.check([](ui::Window&) { EXPECT_EQ(ui::FocusedControl(), bank::MAI_CkeckName); })
        .type(bank::MAI_BankName, "First Bank")
        .key(bank::MAI_BankName, ui::KeyEnter)
        .check([](ui::Window&) { EXPECT_EQ(ui::FocusedControl(), bank::MAI_BankAddress); })
        .type(bank::MAI_DraftDay, "15")
        .type(bank::MAI_Tab5, "24")
        .type(bank::MAI_MonthlyAmount, "125.50")
        .check([](ui::Window&) {
          // Only the monthly amount was typed. Text and value are both compared, since a field
          // could show 125.50 while holding another number.
          EXPECT_EQ(MAIL.Amount.text(), "125.50");
          EXPECT_TRUE(MAIL.Amount.value() == Decimal::parse("125.50").value());
        });
    if (closeBox)
      b.close();
    else
      b.key(bank::OK, ui::KeyEnter);
    call(script, "UpdateMAIL", Request::Insert);
  }
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "BankName", "DraftDay", "Tab5", "MonthlyAmount", "Amount"}),
            (Rows{"Nina|First Bank|15|24|125.50|125.50", "Omar|First Bank|15|24|125.50|125.50"}));
}

TEST_F(DraftClients, TheBankWindowWritesNothingOfItsOwn) {
  addClients({{"Nina", "Smith", "Austin", 5, "10.00"}});
  Script script;
  // OK in the bank window puts 20 in the record, but the names form is then cancelled, so the
  // stored draft day must still be 5.
  script.on("UpdateMAIL").press(update_mail::BankInformation).press(update_mail::Cancel).answerMessage(ui::ButtonYes);
  script.on("BankInformation").type(bank::MAI_DraftDay, "20").press(bank::OK);
  script.on("BrowseMAIL").press(win::BrowseMAIL::Change).press(win::BrowseMAIL::Close);
  call(script, "BrowseMAIL");
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "DraftDay"}), Rows{"Nina|5"});
}

TEST_F(DraftClients, PostMonthlyDraftFillsTheCheckFromTheClientChosen) {
  // Seeded out of draft day order, so the list has to sort them. Nina's 999 differs from the
  // default 12, which shows that the check took her own count.
  addClients({{"Zero", "Day", "Boston", 0, "1.00"},
              {"Nina", "Smith", "Austin", 15, "125.50", "999"},
              {"Ada", "Lind", "Chicago", 5, "20.00"},
              {"Bea", "Ross", "Albany", 3, "30.00"}});
  addChecks({{.first = "Kept", .amount = "10.00", .id = 1}});
  // Closed without a choice: the check stays as it was.
  {
    // OK on the check form still saves here, so an amount or draft day copied without a choice
    // would show in the row.
    Script script;
    script.on("PostChecks").press(checksList::Change).press(checksList::Close);
    script.on("UpdateChecks").press(checkForm::PostMonthlyDraft).press(checkForm::OK);
    script.on("PostMonthlyDrafts").press(draftClients::Close);
    call(script, "PostChecks");
    EXPECT_EQ(rows({"FirstName", "Amount", "X1"}), Rows{"Kept|10.00|"});
  }
  Script script;
  script.on("PostChecks").press(checksList::Change).press(checksList::Close);
  script.on("UpdateChecks").press(checkForm::PostMonthlyDraft).press(checkForm::OK);
  // The keys typed into the list build up: "1" stops at Bea, the first day not below 1, and the
  // "5" after it makes 15, Nina's day, where 5 alone would be Ada's.
  script.on("PostMonthlyDrafts")
      .check([](ui::Window& w) {
        // By draft day; a day of 0 is no draft client.
        EXPECT_EQ(clientsListed(w), (Rows{"Bea Ross", "Ada Lind", "Nina Smith"}));
      })
      .typeKeys(draftClients::List, "1")
      .check([](ui::Window& w) { EXPECT_EQ(highlighted(w), "Bea"); })
      .typeKeys(draftClients::List, "5")
      .check([](ui::Window& w) { EXPECT_EQ(highlighted(w), "Nina"); })
      .selectTab(draftClients::Sheet, 6)
      .check([](ui::Window& w) {
        // By city: Albany, Austin, Chicago. Zero Day's Boston would fall between the last two, so
        // day 0 is left out of this order as well.
        EXPECT_EQ(clientsListed(w), (Rows{"Bea Ross", "Nina Smith", "Ada Lind"}));
      })
      .type(draftClients::MAI_City, "Au")
      .check([](ui::Window& w) { EXPECT_EQ(highlighted(w), "Nina"); })
      .selectTab(draftClients::Sheet, 1)
      .typeKeys(draftClients::List, "15")
      .press(draftClients::Select);
  call(script, "PostChecks");
  // X1 takes the draft day and X2 the client's Tab5, while the client's name and amount replace
  // Kept and 10.00.
  EXPECT_EQ(rows({"FirstName", "LastName", "Amount", "MonthlyAmount", "X1", "X2", "Transit"}),
            Rows{"Nina|Smith|125.50|125.50|15|999|071000013"});
}

TEST_F(DraftClients, InsertAddsAClientThroughTheNamesFormAndKeepsTheChoiceWhenCancelled) {
  addClients({{"Ada", "Lind", "Chicago", 5, "20.00"}});
  Script script;
  script.on("PostMonthlyDrafts")
      .press(draftClients::Insert)
      .press(draftClients::Insert)
      .check([](ui::Window& w) {
        EXPECT_EQ(clientsListed(w), (Rows{"Ada Lind", "Cy Park"}));
      })
      .press(draftClients::Close);
  // Two scripts for one window are used in turn: the first Insert is cancelled, the second adds
  // Cy.
  script.on("UpdateMAIL").press(update_mail::Cancel).answerMessage(ui::ButtonYes);
  script.on("UpdateMAIL")
      .type(update_mail::MAI_FirstName, "Cy")
      .type(update_mail::MAI_LastName, "Park")
      .press(update_mail::BankInformation)
      .press(update_mail::OK);
  // The draft day is what brings Cy into the list, since a client with day 0 is not shown.
  script.on("BankInformation").type(bank::MAI_DraftDay, "9").press(bank::OK);
  call(script, "PostMonthlyDrafts", Request::Select);
  // Adding a client is not choosing one: closing the list without Select still answers Cancelled,
  // though Cy stays stored.
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "DraftDay"}), (Rows{"Ada|5", "Cy|9"}));
}

}  // namespace
}  // namespace tolve::testing
