// The invoice list: its tabs and filters, the balance shown as a number, the
// tags emptied each time it opens, "Tag &All" on a filtered tab, the
// locators, the buttons that call the reports, and an empty file.
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "windows/InvoiceBrowse.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace ctl = win::InvoiceBrowse;
// The sheet's tabs by their place.
enum : int { kFirstNameTab = 1, kOrderDateTab = 4, kUnprintedTab = 5, kWithBalanceTab = 6 };

class InvoiceList : public OrdersTest {
 protected:
  // The name, date and number orders all differ, so each tab's sorting shows. The balances include
  // a negative one, a blank one and a zero, and two of the orders are printed.
  void SetUp() override {
    OrdersTest::SetUp();
    addOrders({{1, "Cy", "Lee", "", 80010, "40.00", "40", "Y"},
               {2, "Ann", "Ray", "", 80005, "12.00", "0", ""},
               {3, "Bob", "Kim", "", 80020, "9.00", "-3.5", ""},
               {4, "Dee", "Fox", "", 80001, "0.50", "0.5", ""},
               {5, "Eve", "Orr", "", 80030, "7.00", "", "Y"}});
  }
  // Column 2 holds the first name; the tests below also read column 1 for the tag, 5 for the date
  // and 7 for the balance.
  static Rows names(ui::Window& w) { return column(w, ctl::List, 2); }
};

TEST_F(InvoiceList, TabsOrderAndFilterTheOrders) {
  Script script;
  script.on("InvoiceBrowse")
      .check([](ui::Window& w) {
        // The rows come in first-name order, and the balances below follow it: Ann's "0" and Eve's
        // blank both show as 0.00, Bob's "-3.5" as -3.50.
        EXPECT_EQ(names(w), (Rows{"Ann", "Bob", "Cy", "Dee", "Eve"}));
        // The balance text shown as a number.
        EXPECT_EQ(column(w, ctl::List, 7), (Rows{"0.00", "-3.50", "40.00", "0.50", "0.00"}));
        EXPECT_EQ(cellText(w, ctl::List, 1, 5), "01/14/20");
      })
      .selectTab(ctl::Sheet, kOrderDateTab)
      .check([](ui::Window& w) {
        EXPECT_EQ(names(w), (Rows{"Dee", "Ann", "Cy", "Bob", "Eve"}));
      })
      .selectTab(ctl::Sheet, kUnprintedTab)
      .check([](ui::Window& w) {
        // Cy and Eve carry the printed mark and drop out; the rest stay in first-name order.
        EXPECT_EQ(names(w), (Rows{"Ann", "Bob", "Dee"}));
      })
      .selectTab(ctl::Sheet, kWithBalanceTab)
      .check([](ui::Window& w) {
        // Only balances above zero count: Bob's -3.50, money owed to the customer, is left out
        // along with the zero and the blank.
        EXPECT_EQ(names(w), (Rows{"Cy", "Dee"}));
      })
      .selectTab(ctl::Sheet, kFirstNameTab)
      .type(ctl::ORD_FirstName, "D")
      .check([](ui::Window& w) {
        EXPECT_EQ(cellText(w, ctl::List, w.propertyInt(ctl::List, ui::PropSelected), 2), "Dee");
      })
      .press(ctl::Close);
  call(script, "InvoiceBrowse");
  EXPECT_EQ(response(), Response::Cancelled);
}

TEST_F(InvoiceList, TagAllOnAFilteredTabTagsItsOrdersAndReopeningStartsWithNone) {
  standIn("PrintTaggedInvoices");
  Script script;
  script.on("InvoiceBrowse")
      .selectTab(ctl::Sheet, kWithBalanceTab)
      .press(ctl::TagAll)
      .check([](ui::Window& w) {
        // Two rows are listed and both are tagged. The count after the button is 2 as well, so the
        // three orders the tab hides were not tagged.
        EXPECT_EQ(column(w, ctl::List, 1), (Rows{"X", "X"}));
      })
      .press(ctl::PrintTagged)
      .check([](ui::Window&) { EXPECT_EQ(CountTags(InvoicesTagTable), 2); })
      .press(ctl::Close);
  call(script, "InvoiceBrowse");
  EXPECT_EQ(calls, Rows{"PrintTaggedInvoices(4)"});
  // The reports read the tags after the list has closed.
  EXPECT_EQ(CountTags(InvoicesTagTable), 2);

  Script again;
  again.on("InvoiceBrowse")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, ctl::List, 1), (Rows{"", "", "", "", ""}));
      })
      .press(ctl::Close);
  call(again, "InvoiceBrowse");
  // The two tags left by the first visit are gone from the file too, not just from the column.
  EXPECT_EQ(CountTags(InvoicesTagTable), 0);
}

TEST_F(InvoiceList, AnEmptyFileOffersOnlyAddAndListsTheNewOrder) {
  AcquireFile(ORDERS);
  // SetUp has already added five orders, so the file is emptied before the list opens.
  ASSERT_EQ(ORDERS.empty(), 0);
  ReleaseFile(ORDERS);
  Script script;
  script.on("InvoiceBrowse")
      .check([](ui::Window& w) {
        for (int c : {ctl::Change, ctl::Delete, ctl::Tag, ctl::TagAll, ctl::ORD_FirstName})
          EXPECT_FALSE(w.isUsable(c)) << c;
      })
      .key(ctl::List, ui::KeyInsert)
      .check([](ui::Window& w) {
        // The Insert key ran the form scripted below; back in the list the new order is shown, and
        // the buttons that need a row work again.
        EXPECT_EQ(names(w), Rows{"Zed"});
        EXPECT_TRUE(w.isUsable(ctl::Change));
      })
      .press(ctl::Close);
  // This is scripted after the list's steps but runs in the middle of them: scripts are found by
  // window name, not by the order they were written in.
  script.on("UpdateOrders").type(form::ORD_FirstName, "Zed").press(form::OK);
  call(script, "InvoiceBrowse");
  EXPECT_EQ(orders({"InvoiceNumber", "FirstName"}), Rows{"1|Zed"});
}

}  // namespace
}  // namespace tolve::testing
