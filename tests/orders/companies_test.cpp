// The user's companies kept through CompanyName and UpdateCompany: added
// (twice under one name), changed, unchanged, deleted with its confirmation
// and retry, the phone and fax as ten digits with dashes, and the sales tax
// rate taken only as a fraction.
#include <gtest/gtest.h>
#include "orders_fixture.h"
#include "windows/CompanyName.h"
#include "windows/UpdateCompany.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace list = win::CompanyName;

namespace update_company = win::UpdateCompany;

// Drives the company list and its form with scripted key presses and answers, then compares the
// stored records with the expected lines. Each test builds a Script, which holds the steps by
// window name, and call() runs the procedure against it. Steps given for one window in several
// on() calls follow each other, so the list goes on with its next step once the form it opened has
// closed. companies() reads back what was stored, which is how a refused or cancelled change is
// told from a saved one. StoredRefusal makes writes to the file fail for as long as the object
// lives.
class Companies : public OrdersTest {
 protected:
  static Rows companies() {
    // Gives one line per stored company, the six fields joined with "|". Numbers come as stored,
    // not as the form shows them: a phone is 3095551234 and an absent fax is 0.
    return stationRows<CompanyFile>({"CompanyName", "Address", "CityStateZip", "Phone", "Fax", "SalesTax"});
  }
};

TEST_F(Companies, TwoCompaniesOfOneNameAreAddedAndListedWithTheirNumbersAsDigits) {
  Script script;
  // The city is the only difference between the two companies, so it alone shows that the second
  // was added and did not replace the first.
  for (const char* city : {"Peoria IL 61602", "Chicago IL 60601"}) {
    script.on("CompanyName").press(list::Insert);
    script.on("UpdateCompany")
        .type(update_company::COM_CompanyName, "Acme Supply")
        .type(update_company::COM_Address, "1 Main St")
        .type(update_company::COM_CityStateZip, city)
        .type(update_company::COM_Phone, "309-555-1234")
        .type(update_company::COM_SalesTax, "0.065")
        .check([](ui::Window& w) {
          // The dashes are display only: the form shows 309-555-1234 and the record holds
          // 3095551234.
          EXPECT_EQ(shown(w, update_company::COM_Phone), "309-555-1234");
          EXPECT_EQ(shown(w, update_company::COM_Fax), "");  // none: nothing shown
        })
        .press(update_company::OK);
  }
  script.on("CompanyName")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, list::List, 1), (Rows{"Acme Supply", "Acme Supply"}));
      })
      .press(list::Close);
  call(script, "CompanyName");
  // The list answers Cancelled when it is closed, even though two companies were added from it.
  EXPECT_EQ(response(), Response::Cancelled);
  // The rate typed as 0.065 is kept with five decimals, as 0.06500.
  EXPECT_EQ(companies(), (Rows{"Acme Supply|1 Main St|Peoria IL 61602|3095551234|0|0.06500",
                               "Acme Supply|1 Main St|Chicago IL 60601|3095551234|0|0.06500"}));
}

TEST_F(Companies, ARateOfOneOrMoreIsRefusedWithTheHintAndNothingIsSaved) {
  addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"}});
  Script script;
  script.on("CompanyName").selectRow(list::List, 1).press(list::Change);
  // The hint comes twice: once when 6.5 is typed and again at OK, because the field still holds
  // the refused rate. The form stays open after both, and the same form then takes 0.0725 and
  // saves.
  script.on("UpdateCompany")
      .type(update_company::COM_SalesTax, "6.5")
      .answerMessage(ui::ButtonOk, "6.5% Should Be Entered  0.06500")
      .press(update_company::OK)
      .answerMessage(ui::ButtonOk, "6.5% Should Be Entered  0.06500")
      .check([](ui::Window&) {
        // This reads the file while the form is still open, so it shows that the refused OK wrote
        // nothing.
        EXPECT_EQ(companies(), Rows{"Acme Supply|1 Main St|Peoria IL 61602|3095551234|0|0.06500"});
      })
      .type(update_company::COM_SalesTax, "0.0725")
      .type(update_company::COM_Fax, "3095550000")
      .press(update_company::OK);
  script.on("CompanyName").press(list::Close);
  call(script, "CompanyName");
  EXPECT_EQ(companies(), Rows{"Acme Supply|1 Main St|Peoria IL 61602|3095551234|3095550000|0.07250"});
}

TEST_F(Companies, OkWithoutAChangeCompletesAndWritesNothing) {
  addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"}});
  const StoredRefusal refusal("COMPANY.TPS", "UPDATE");  // a write would fail and ask warning 16
  Script script;
  // The form is called without its list, so the test itself loads the record to be changed: the
  // first in record order, left in COMPANY for the form.
  AcquireFile(COMPANY);
  COMPANY.setRecordOrder();
  ASSERT_EQ(COMPANY.next(), 0);
  script.on("UpdateCompany")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, update_company::COM_Fax), ""); })
      .press(update_company::OK);
  call(script, "UpdateCompany", Request::Change);
  ReleaseFile(COMPANY);
  // The form reports success although no write took place. Had it tried one, the refusal would
  // have brought up a message the script has no answer for.
  EXPECT_EQ(response(), Response::Completed);
}

// "Cancel" throws the typing away without a question; the close box asks
// whether to save, and does what the answer says.
TEST_F(Companies, CancelAsksNothingAndTheCloseBoxAsksWhetherToSave) {
  // Added once for all cases, so their order matters: the two that must leave the address alone
  // come first, and the one that saves "9 New Rd" comes last.
  addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"}});
  struct Case {
    const char* name;
    bool closeBox;
    int answer;  // to the close box's question
    const char* address;
  };
  // The answer of the first case is not used, as "Cancel" brings no question.
  const Case cases[] = {{"Cancel", false, 0, "1 Main St"},
                        {"close box, No", true, ui::ButtonNo, "1 Main St"},
                        {"close box, Yes", true, ui::ButtonYes, "9 New Rd"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    script.on("CompanyName").selectRow(list::List, 1).press(list::Change).press(list::Close);
    // A reference to the form's steps is kept so that the ending, which differs by case, can be
    // added after the typing.
    auto& form = script.on("UpdateCompany").type(update_company::COM_Address, "9 New Rd");
    if (c.closeBox)
      form.close().answerMessage(c.answer, "Do you want to save the changes to this record?");
    else
      form.press(update_company::Cancel);
    call(script, "CompanyName");
    // The number of messages tells the two ways out apart: one question for the close box and none
    // for "Cancel".
    EXPECT_EQ(script.messages().size(), c.closeBox ? 1u : 0u);
    EXPECT_EQ(companies(), Rows{std::string("Acme Supply|") + c.address + "|Peoria IL 61602|3095551234|0|0.06500"});
  }
}

TEST_F(Companies, DeleteAsksOnceAndAFailedDeleteCanBeTriedAgain) {
  addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"},
                {"Best Goods", "2 Oak Ave", "Chicago IL 60601", "3125550000", "3125550001", "0.10250"}});
  {
    SCOPED_TRACE("cancelled at the confirmation");
    Script script;
    script.on("CompanyName").selectRow(list::List, 2).press(list::Delete).answerMessage(ui::ButtonCancel, "delete");
    script.on("CompanyName").press(list::Close);
    call(script, "CompanyName");
    EXPECT_EQ(companies().size(), 2u);
  }
  {
    SCOPED_TRACE("the delete fails: tried again, then given up");
    // The refusal lasts until the end of this block, so the last delete of the test goes through.
    const StoredRefusal refusal("COMPANY.TPS", "DELETE");
    Script script;
    // One confirmation, then a failure and an offer to try again, which is accepted; the second
    // failure is given up with "No". That makes five messages in all.
    script.on("CompanyName")
        .selectRow(list::List, 2)
        .press(list::Delete)
        .answerMessage(ui::ButtonOk, "Press OK to confirm deletion")
        .answerMessage(ui::ButtonOk, "delete a record")
        .answerMessage(ui::ButtonYes, "try to save again")
        .answerMessage(ui::ButtonOk, "delete a record")
        .answerMessage(ui::ButtonNo, "try to save again");
    script.on("CompanyName").press(list::Close);
    call(script, "CompanyName");
    int confirmations = 0;
    // Each comparison adds 0 or 1, which counts the messages with this caption. It must be one:
    // trying again goes straight to the delete without a second confirmation.
    for (const auto& m : script.messages()) confirmations += m.request.caption == "Confirm Delete";
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(companies().size(), 2u);
  }
  // With the refusal gone, the same steps remove the second company, and the list shows the one
  // left before it is closed.
  Script script;
  script.on("CompanyName")
      .selectRow(list::List, 2)
      .press(list::Delete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm deletion")
      .check([](ui::Window& w) { EXPECT_EQ(column(w, list::List, 1), Rows{"Acme Supply"}); })
      .press(list::Close);
  call(script, "CompanyName");
  EXPECT_EQ(companies(), Rows{"Acme Supply|1 Main St|Peoria IL 61602|3095551234|0|0.06500"});
}

}  // namespace
}  // namespace tolve::testing
