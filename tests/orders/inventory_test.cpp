// The item lookups and the inventory: the lookup opening on the caller's
// item, its first-letter steps, "Close" and an empty file through the invoice
// form; the inventory's typed locators, duplicate and blank item numbers.
#include <gtest/gtest.h>

#include "orders_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace lookup {
enum : int { kList = 1, kSelect = 2, kSheet = 4, kClose = 11 };
}
namespace inventory {
enum : int { kList = 1, kInsert = 3, kChange = 4, kSheet = 7, kItemEntry = 10, kClose = 14 };
}
namespace item {
enum : int { kOk = 10 };
}

inline std::string highlightedItem(ui::Window& w, int list) {
  return cellText(w, list, static_cast<int>(w.propertyInt(list, ui::PropSelected)), 1);
}

class Inventory : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    addItems({{"B1", "Banana", "0.25"}, {"A2", "Apricot", "1.10"}, {"C1", "Cherry", "3.00"},
              {"A1", "Apple", "0.40"}, {"", "Gift wrap", "2.00"}});
  }
};

TEST_F(Inventory, ALookupOpensOnTheCallersItemAndStepsByFirstLetter) {
  INVENTOR.clear();
  INVENTOR.Item = "A2";
  Script script;
  script.on("LookUp1")
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, lookup::kList, 1), (Rows{"A1", "A2", "B1", "C1"}));  // no blank item number here
        EXPECT_EQ(highlightedItem(w, lookup::kList), "A2");
      })
      .typeKeys(lookup::kList, "a")  // A2 is followed by B1: back to the first "A"
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::kList), "A1"); })
      .typeKeys(lookup::kList, "a")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::kList), "A2"); })
      .typeKeys(lookup::kList, "c")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, lookup::kList), "C1"); })
      .selectTab(lookup::kSheet, 2)
      .check([](ui::Window& w) {
        EXPECT_EQ(column(w, lookup::kList, 2), (Rows{"Apple", "Apricot", "Banana", "Cherry", "Gift wrap"}));
        EXPECT_EQ(highlightedItem(w, lookup::kList), "C1");
      })
      .typeKeys(lookup::kList, "b")
      .press(lookup::kSelect);
  call(script, "LookUp1", RequestSelect);
  EXPECT_EQ(response(), ResponseCompleted);
  EXPECT_EQ(std::string(text::trimRight(INVENTOR.Disc.text())) + "|" + INVENTOR.Price.text(), "Banana|0.25");
}

TEST_F(Inventory, TheInvoiceLinesTakeTheLookedUpItemsAlsoOnClose) {
  Script script;
  script.on("LookUp3").typeKeys(lookup::kList, "c").press(lookup::kClose);
  script.on("UpdateOrders")
      .press(Form::lookUpButton(3))
      .type(Form::quantityEntry(3), "2")
      .press(Form::kOk);
  ORDERS.clear();
  INVENTOR.clear();
  call(script, "UpdateOrders", RequestInsert);
  EXPECT_EQ(orders({"ItemNo3", "Disc3", "Q3", "P3", "T3", "Total"}), Rows{"C1|Cherry|2|3.00|6.00|6.00"});
}

TEST_F(Inventory, AnEmptyInventoryGivesABlankLine) {
  AcquireFile(INVENTOR);
  ASSERT_EQ(INVENTOR.empty(), 0);
  ReleaseFile(INVENTOR);
  Script script;
  script.on("LookUp8").press(lookup::kSelect);
  script.on("UpdateOrders")
      .type(Form::lookUpButton(8) + 1, "TYPED")
      .type(Form::priceEntry(8), "5")
      .press(Form::lookUpButton(8))
      .press(Form::kOk);
  ORDERS.clear();
  call(script, "UpdateOrders", RequestInsert);
  EXPECT_EQ(response(), ResponseCompleted);
  EXPECT_EQ(orders({"ItemNo8", "Disc8", "P8"}), Rows{"||0.00"});
}

TEST_F(Inventory, TypedLocatorsFindTheItems) {
  Script script;
  script.on("InventoryFileBrowse")
      .typeKeys(inventory::kList, "B")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::kList), "B1"); })
      .key(inventory::kList, ui::KeyBackspace)
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::kList), "A1"); })
      .type(inventory::kItemEntry, "C")
      .check([](ui::Window& w) { EXPECT_EQ(highlightedItem(w, inventory::kList), "C1"); })
      .press(inventory::kClose);
  call(script, "InventoryFileBrowse");
  EXPECT_EQ(response(), ResponseCancelled);
}

TEST_F(Inventory, DuplicateItemNumbersAreRefusedAndBlankOnesAllowed) {
  Script script;
  script.on("InventoryFileBrowse").press(inventory::kInsert).press(inventory::kInsert).press(inventory::kClose);
  script.on("UpdateINVENTOR")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Adding a INVENTOR Record"); })
      .type("INV:Item", "a1")
      .type("INV:Disc", "Another apple")
      .press(item::kOk)
      .answerMessage(ui::ButtonOk, "INV:KEYITEM")
      .type("INV:Item", "A3")
      .press(item::kOk)
      .type("INV:Disc", "Ribbon")  // the second form: no item number
      .press(item::kOk);
  call(script, "InventoryFileBrowse");
  EXPECT_EQ(stationRows<InventorFile>({"Item", "Disc"}),
            (Rows{"B1|Banana", "A2|Apricot", "C1|Cherry", "A1|Apple", "|Gift wrap", "A3|Another apple", "|Ribbon"}));
}

}  // namespace
}  // namespace tolve::testing
