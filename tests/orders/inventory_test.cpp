// The item lookups and the inventory: the lookup opening on the caller's
// item, its first-letter steps, "Close" and an empty file through the invoice
// form; its page read again when it regains the focus; the inventory's typed locators, duplicate and blank item
// numbers.
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "windows/InventoryFileBrowse.h"
#include "windows/LookUp.h"
#include "windows/UpdateINVENTOR.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace lookup = win::LookUp;
namespace inventory = win::InventoryFileBrowse;
namespace item = win::UpdateINVENTOR;

// Runs the item lookups, the inventory list and the order form by script and checks which item is
// highlighted, handed back or stored. The INVENTOR record is the channel between them: the
// caller's item goes in through it and the selected one comes back in it, so the tests set or
// clear it before calling a lookup. highlightedItem() reads the first column of the selected row,
// which shows where a typed letter or a fresh reading of the page has moved the highlight. Stored
// results are read back from the files with orders() and stationRows().
inline std::string highlightedItem(ui::Window& w, int list) {
  return cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 1);
}

class Inventory : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    // The items are added out of order, so a list in order of item number or description cannot be
    // mistaken for one in record order. One item has no number, which the lookup leaves out on its
    // first tab and shows on its second.
    addItems({{"B1", "Banana", "0.25"},
              {"A2", "Apricot", "1.10"},
              {"C1", "Cherry", "3.00"},
              {"A1", "Apple", "0.40"},
              {"", "Gift wrap", "2.00"}});
  }
};

TEST_F(Inventory, ALookupOpensOnTheCallersItemAndStepsByFirstLetter) {
  // The lookup takes its starting row from the item left in the record, here A2.
  INVENTOR.clear();
  INVENTOR.Item = "A2";
  Script script;
  script.on("LookUp1")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, lookup::List, 1), (Rows{"A1", "A2", "B1", "C1"}));  // no blank item number here
        EXPECT_EQ(highlightedItem(w, lookup::List), "A2");
      })
      .typeKeys(lookup::List, "a")  // A2 is followed by B1: back to the first "A"
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::List), "A1"); })
      .typeKeys(lookup::List, "a")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::List), "A2"); })
      .typeKeys(lookup::List, "c")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::List), "C1"); })
      .selectTab(lookup::Sheet, 2)
      .check([](ui::Window& w) {
        // The second tab sorts by description and includes the item without a number. The
        // highlight stays on the same item, C1, although its row is no longer in the same place.
        EXPECT_EQ(column(w, lookup::List, 2), (Rows{"Apple", "Apricot", "Banana", "Cherry", "Gift wrap"}));
        EXPECT_EQ(highlightedItem(w, lookup::List), "C1");
      })
      .typeKeys(lookup::List, "b")
      .press(lookup::Select);
  // On the second tab the letter "b" goes by description and finds Banana, whose full record must
  // be in INVENTOR after the call.
  call(script, "LookUp1", Request::Select);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(std::string(text::trimRight(INVENTOR.Disc.text())) + "|" + INVENTOR.Price.text(), "Banana|0.25");
}

TEST_F(Inventory, ALookupRegainingTheFocusReadsItsPageAgainKeepingTheHighlight) {
  // With no caller's item in the record, the lookup has nothing to open on, and row 3 is then
  // chosen by hand: A1, A2, B1.
  INVENTOR.clear();
  Script script;
  script.on("LookUp3")
      .selectRow(lookup::List, 3)
      .check([](ui::Window& w) {
        EXPECT_EQ(highlightedItem(w, lookup::List), "B1");
        // Another station adds an item and reprices one meanwhile.
        InventorFile station;
        // The station is a file object with its own record, so these changes do not touch the
        // INVENTOR record the open lookup works with.
        ASSERT_EQ(station.open(), 0);
        station.clear();
        station.Item = "B2";
        station.Disc = "Blueberry";
        station.Price.setText("0.90");
        ASSERT_EQ(station.add(), 0);
        station.Item = "C1";
        // Loading C1 replaces what is left of Blueberry in the record, so put() changes only the
        // price of C1.
        ASSERT_EQ(station.get(station.KeyItem), 0);
        station.Price.setText("3.50");
        ASSERT_EQ(station.put(), 0);
        station.close();
        EXPECT_EQ(column(w, lookup::List, 1), (Rows{"A1", "A2", "B1", "C1"}));  // not seen yet
        // The event is only queued here and is handled after this check returns, which is why the
        // result is looked at in a separate check.
        ui::PostEvent(w, ui::Event::GainFocus);
      })
      .check([](ui::Window& w) {
        // B2 takes its place between B1 and C1, the last row shows the new price of C1, and the
        // highlight is still on B1.
        EXPECT_EQ(column(w, lookup::List, 1), (Rows{"A1", "A2", "B1", "B2", "C1"}));
        EXPECT_EQ(column(w, lookup::List, 3).back(), "3.50");
        EXPECT_EQ(highlightedItem(w, lookup::List), "B1");
      })
      .press(lookup::Select);
  call(script, "LookUp3", Request::Select);
  EXPECT_EQ(std::string(text::trimRight(INVENTOR.Item.text())), "B1");
}

TEST_F(Inventory, TheInvoiceLinesTakeTheLookedUpItemsAlsoOnClose) {
  Script script;
  // "Close" is pressed instead of "Select", with C1 highlighted, and the order line takes the item
  // all the same.
  script.on("LookUp3").typeKeys(lookup::List, "c").press(lookup::Close);
  script.on("UpdateOrders").press(form::LookUp3).type(form::ORD_Q3, "2").press(form::OK);
  // Both records are cleared so that no field of an earlier order or item gets into the new order.
  ORDERS.clear();
  INVENTOR.clear();
  call(script, "UpdateOrders", Request::Insert);
  // Two at 3.00 make 6.00 for the line, and as the only line it is also the total.
  EXPECT_EQ(orders({"ItemNo3", "Disc3", "Q3", "P3", "T3", "Total"}), Rows{"C1|Cherry|2|3.00|6.00|6.00"});
}

// An empty inventory selects nothing ("&Select" is off); closing the lookup
// gives the line the cleared item, as the order form takes whatever the
// lookup leaves.
TEST_F(Inventory, AnEmptyInventoryGivesABlankLine) {
  // Removes the items that SetUp has added.
  AcquireFile(INVENTOR);
  ASSERT_EQ(INVENTOR.empty(), 0);
  ReleaseFile(INVENTOR);
  Script script;
  script.on("LookUp8").check([](ui::Window& w) { EXPECT_FALSE(w.isUsable(lookup::Select)); }).press(lookup::Close);
  // An item number and a price are typed first to show that the lookup's blank item replaces them:
  // the line ends with no number and a price of 0.00.
  script.on("UpdateOrders")
      .type(form::ORD_ItemNo8, "TYPED")
      .type(form::ORD_P8, "5")
      .press(form::LookUp8)
      .press(form::OK);
  ORDERS.clear();
  call(script, "UpdateOrders", Request::Insert);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(orders({"ItemNo8", "Disc8", "P8"}), Rows{"||0.00"});
}

TEST_F(Inventory, TypedLocatorsFindTheItems) {
  Script script;
  // Typing "B" goes to B1. Backspace empties the locator and the highlight returns to A1. The
  // entry field beside the list works in the same way, with "C" leading to C1.
  script.on("InventoryFileBrowse")
      .typeKeys(inventory::List, "B")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::List), "B1"); })
      .key(inventory::List, ui::KeyBackspace)
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::List), "A1"); })
      .type(inventory::INV_Item, "C")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::List), "C1"); })
      .press(inventory::Close);
  call(script, "InventoryFileBrowse");
  EXPECT_EQ(response(), Response::Cancelled);
}

TEST_F(Inventory, DuplicateItemNumbersAreRefusedAndBlankOnesAllowed) {
  Script script;
  // The list opens the form twice. The form's steps below run on from the first form to the
  // second, which begins after the second OK.
  script.on("InventoryFileBrowse").press(inventory::Insert).press(inventory::Insert).press(inventory::Close);
  script.on("UpdateINVENTOR")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Adding a INVENTOR Record"); })
      .type(item::INV_Item, "a1")
      .type(item::INV_Disc, "Another apple")
      .press(item::OK)
      .answerMessage(ui::ButtonOk, "INV:KEYITEM")
      .type(item::INV_Item, "A3")
      .press(item::OK)
      .type(item::INV_Disc, "Ribbon")  // the second form: no item number
      .press(item::OK);
  call(script, "InventoryFileBrowse");
  // The number "a1" was refused as a duplicate of A1, so case makes no difference. The description
  // typed before the refusal is kept and saved under A3. Ribbon is stored beside Gift wrap, so two
  // blank numbers do not count as duplicates.
  EXPECT_EQ(stationRows<InventorFile>({"Item", "Disc"}),
            (Rows{"B1|Banana", "A2|Apricot", "C1|Cherry", "A1|Apple", "|Gift wrap", "A3|Another apple", "|Ribbon"}));
}

}  // namespace
}  // namespace tolve::testing
