// Choosing the sender company: by the select button, by the focus reaching it
// then "Close", from an empty file, the twin that prints the unprinted
// invoices, and "Add", after which the choice goes on.
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "windows/CompanyName.h"
#include "windows/InvoiceBrowse.h"
#include "windows/SelectCompany.h"
#include "windows/SelectInvComp.h"
#include "windows/UpdateCompany.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace company_name = win::CompanyName;
namespace invoice_browse = win::InvoiceBrowse;
namespace select_company = win::SelectCompany;
namespace select_inv_comp = win::SelectInvComp;
namespace update_company = win::UpdateCompany;

// Checks which company becomes the sender, that is, what the choice windows leave in the global
// return address and tax rate. Two companies are stored before each test, and chosen() joins the
// six globals into one line to compare. What a window calls is checked by the windows the script
// saw opened or, where a procedure is replaced in the registry, by the entries in calls. The
// response and the sender are checked apart, because a window may be cancelled and still have set
// the sender.
class CompanyChoice : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    addCompanies({{"Acme Supply", "1 Main St", "Peoria IL 61602", "3095551234", "0", "0.06500"},
                  {"Best Goods", "2 Oak Ave", "Chicago IL 60601", "3125550000", "3125550001", "0.10250"}});
  }
  // Joins name, address, city line, phone, fax and rate with "|". The texts are trimmed on the
  // right because the globals are padded; the rate keeps its five decimals, as in 0.06500.
  static std::string chosen() {
    const Globals& g = globals();
    return std::string(text::trimRight(g.ReturnCompanyName.text())) + "|" +
           std::string(text::trimRight(g.ReturnAddress.text())) + "|" +
           std::string(text::trimRight(g.ReturnCityStateZip.text())) + "|" +
           std::string(text::trimRight(g.ReturnPhone.text())) + "|" + std::string(text::trimRight(g.ReturnFax.text())) +
           "|" + g.SalesTaxRate.number().toString();
  }
};

TEST_F(CompanyChoice, TheSelectButtonSetsTheSenderAndOpensTheInvoiceList) {
  Script script;
  script.on("SelectCompany")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, select_company::List, 1), (Rows{"Acme Supply", "Best Goods"}));
        // The list shows the phone as a plain number with thousands separators and rounds the rate
        // to three decimals: 0.10250 becomes 0.103. The sender gets the stored rate, not the
        // rounded one.
        EXPECT_EQ(cellText(w, select_company::List, 1, 4), "3,095,551,234");
        EXPECT_EQ(cellText(w, select_company::List, 2, 6), "0.103");
      })
      .rightClickRow(select_company::List, 2)
      .answerPopup(0)
      .selectRow(select_company::List, 1)
      .press(select_company::Select);
  script.on("InvoiceBrowse").press(invoice_browse::Close);
  call(script, "SelectCompany", Request::Select);
  // The menu was opened on row 2 and answered with 0, which started nothing: the windows opened,
  // checked at the end, are just the choice and the invoice list. Row 1 was selected after it, so
  // the sender must be Acme Supply.
  ASSERT_EQ(script.popups().size(), 1u);
  const auto& items = script.popups()[0].items;
  ASSERT_EQ(items.size(), 3u);
  // The "&" marks the letter underlined in the menu and is part of the item's text.
  EXPECT_EQ(items[0].text, "&Delete");
  EXPECT_EQ(items[2].text, "&Press Here After Selection");
  EXPECT_TRUE(items[2].enabled);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(chosen(), "Acme Supply|1 Main St|Peoria IL 61602|3095551234|0|0.06500");
  // The window closed by itself after the invoice list.
  EXPECT_EQ(script.opened(), (Rows{"SelectCompany", "InvoiceBrowse"}));
}

TEST_F(CompanyChoice, TheFocusOnTheSelectButtonAlreadySetsTheSender) {
  Script script;
  script.on("SelectCompany")
      .selectRow(select_company::List, 2)
      .focus(select_company::Select)
      .press(select_company::Close);
  call(script, "SelectCompany", Request::Select);
  // Closing answers Cancelled, yet the sender set by the focus stays. A caller that looks only at
  // the response would not notice that the globals have changed.
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(chosen(), "Best Goods|2 Oak Ave|Chicago IL 60601|3125550000|3125550001|0.10250");
  EXPECT_TRUE(calls.empty());
}

TEST_F(CompanyChoice, AnEmptyFileGivesABlankSenderWithoutTax) {
  standIn("PrintUnprintedInvoices");
  // Removes the two companies that SetUp has just added.
  AcquireFile(COMPANY);
  ASSERT_EQ(COMPANY.empty(), 0);
  ReleaseFile(COMPANY);
  // Values from an earlier choice are put in on purpose: the test would prove little if the
  // globals were blank from the start.
  globals().ReturnCompanyName = "Earlier";
  globals().SalesTaxRate.setText("0.05");
  Script script;
  script.on("SelectInvComp")
      .check([](ui::Window& w) { EXPECT_FALSE(w.isUsable(select_inv_comp::Delete)); })
      .press(select_inv_comp::Select);
  call(script, "SelectInvComp", Request::Select);
  // Phone and fax are 0 here and not blank, which shows that the choice wrote the cleared company
  // into the globals.
  EXPECT_EQ(chosen(), "|||0|0|0.00000");
  EXPECT_EQ(calls, Rows{"PrintUnprintedInvoices(0)"});
}

// "Add" opens the companies list; once it is closed the choice goes on, the
// company added there in the list to be chosen.
TEST_F(CompanyChoice, ACompanyAddedFromTheChoiceCanBeChosenAtOnce) {
  Script script;
  // Row 2 is highlighted before "Add", so the new company has to be selected explicitly when the
  // choice goes on.
  script.on("SelectCompany").selectRow(select_company::List, 2).press(select_company::Add);
  script.on("CompanyName").press(company_name::Insert);
  script.on("UpdateCompany")
      .type(update_company::COM_CompanyName, "Cedar Farms")
      .type(update_company::COM_Address, "3 Elm Rd")
      .type(update_company::COM_CityStateZip, "Joliet IL 60431")
      .press(update_company::OK);
  script.on("CompanyName").press(company_name::Close);
  // These steps wait until the companies list is closed and then run on the choice window that was
  // open all along. It must have read its rows again to show the third company.
  script.on("SelectCompany")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, select_company::List, 1), (Rows{"Acme Supply", "Best Goods", "Cedar Farms"}));
      })
      .selectRow(select_company::List, 3)
      .press(select_company::Select);
  script.on("InvoiceBrowse").press(invoice_browse::Close);
  call(script, "SelectCompany", Request::Select);
  // SelectCompany appears once, so the choice was not opened a second time after "Add".
  EXPECT_EQ(script.opened(), (Rows{"SelectCompany", "CompanyName", "UpdateCompany", "InvoiceBrowse"}));
  EXPECT_EQ(response(), Response::Completed);
  // Phone, fax and rate were not typed in the form, so they arrive as zeros.
  EXPECT_EQ(chosen(), "Cedar Farms|3 Elm Rd|Joliet IL 60431|0|0|0.00000");
}

TEST_F(CompanyChoice, OpenAndDeleteCallTheCompanyFormOnTheHighlightedCompany) {
  // Replaces the form with one that notes the request and the company in the record at the moment
  // of the call. This shows that the highlighted company was loaded before the form was called.
  registry.registerProcedure("UpdateCompany", [this] {
    calls.push_back("UpdateCompany(" + std::to_string(static_cast<int>(globals().ProcedureRequest.value())) + ") " +
                    std::string(text::trimRight(COMPANY.CompanyName.text())));
    // Leaves the globals as a form closed without saving would, so the choice window goes on and
    // can be closed by the script.
    globals().ProcedureRequest = Request::None;
    globals().ProcedureResponse = Response::Cancelled;
  });
  struct Case {
    const char* procedure;
    int list, button, close;
    Request request;
  };
  // Both choice windows are run with both buttons, as each has its own control numbers: Open must
  // ask for a change and Delete for a deletion.
  for (const Case& c : {Case{.procedure = "SelectCompany",
                       .list = select_company::List,
                       .button = select_company::Open,
                       .close = select_company::Close,
                       .request = Request::Change},
                        Case{.procedure = "SelectCompany",
                        .list = select_company::List,
                        .button = select_company::Delete,
                        .close = select_company::Close,
                        .request = Request::Delete},
                        Case{.procedure = "SelectInvComp",
                        .list = select_inv_comp::List,
                        .button = select_inv_comp::Open,
                        .close = select_inv_comp::Close,
                        .request = Request::Change},
                        Case{.procedure = "SelectInvComp",
                        .list = select_inv_comp::List,
                        .button = select_inv_comp::Delete,
                        .close = select_inv_comp::Close,
                        .request = Request::Delete}}) {
    SCOPED_TRACE(std::string(c.procedure) + " " + std::to_string(c.button));
    // The entries of the case before would otherwise still be there and break the comparison.
    calls.clear();
    Script script;
    script.on(c.procedure).selectRow(c.list, 2).press(c.button).press(c.close);
    call(script, c.procedure, Request::Select);
    // Row 2 is selected, so a window that passed on the first company would give Acme Supply and
    // fail.
    EXPECT_EQ(calls, Rows{"UpdateCompany(" + std::to_string(static_cast<int>(c.request)) + ") Best Goods"});
    EXPECT_EQ(response(), Response::Cancelled);
    // Phone and fax are blank here, not 0 as after a choice from an empty file, because nothing
    // has written to these globals.
    EXPECT_EQ(chosen(), "|||||0.00000");  // neither chooses the sender
  }
}

}  // namespace
}  // namespace tolve::testing
