// The invoice form end to end: numbering, defaults, the totals through the
// window (and their limits), the customer, the lines, the shipping and the
// memo from their pop-ups, saving, cancelling, deleting, and two stations.
#include <gtest/gtest.h>

#include "orders_fixture.h"
#include "windows/MemoWindow.h"
#include "windows/SelectClient.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using ui::headless::WindowScript;

namespace memo_window = win::MemoWindow;
namespace select_client = win::SelectClient;

// The calculator keys for a number typed on it, then "Exit".
void calculatorTypes(WindowScript& s, const std::string& number) {
  // A digit's control is found by its distance from Digit0, so "4.505" becomes five presses: 4,
  // Point, 5, 0, 5. Only digits and a point may be passed; a minus sign would work out to a
  // control below Digit0.
  for (char c : number) s.press(c == '.' ? calculator::Point : calculator::Digit0 + (c - '0'));
  s.press(calculator::Exit);
}

class InvoiceForm : public OrdersTest {
 protected:
  // A new invoice through the form; `fill` scripts the form.
  void newInvoice(const std::function<void(WindowScript&)>& fill, Script& script) {
    // The steps are recorded before the form is called; of what `fill` holds, only the lambdas
    // given to check() see the open window.
    fill(script.on("UpdateOrders"));
    // This clears the record buffer, not the file: orders a test added beforehand stay there, and
    // the numbering tests count on them.
    ORDERS.clear();
    call(script, "UpdateOrders", Request::Insert);
  }
};

TEST_F(InvoiceForm, NewInvoicesAreNumberedOneAboveTheHighestDatedTodayAndNotTaxable) {
  Script first;
  newInvoice(
      [](WindowScript& s) {
        s.check([](ui::Window& w) {
           EXPECT_EQ(shown(w, form::ORD_InvoiceNumber), "1");
           EXPECT_EQ(shown(w, form::ORD_Taxable), "N");
           EXPECT_EQ(shown(w, form::ORD_Total), "0.00");
         })
            .type(form::ORD_FirstName, "Anna")
            .press(form::OK);
      },
      first);
  EXPECT_EQ(response(), Response::Completed);
  // The columns of a row are joined with "|", so the bar at the end stands before an empty
  // Printed: a new order is not marked as printed.
  EXPECT_EQ(orders({"InvoiceNumber", "FirstName", "OrderDate", "Taxable", "Printed"}),
            (Rows{"1|Anna|" + std::to_string(kToday) + "|N|"}));

  // Free lower numbers are not reused.
  addOrders({{41, "Bob", "", ""}});
  Script second;
  newInvoice([](WindowScript& s) { s.type(form::ORD_FirstName, "Cy").press(form::OK); }, second);
  // With 1 and 41 on file the next number is 41 + 1 = 42, although 2 to 40 are free.
  EXPECT_EQ(orders({"InvoiceNumber", "FirstName"}), (Rows{"1|Anna", "41|Bob", "42|Cy"}));
}

TEST_F(InvoiceForm, ACancelledNewInvoiceLeavesNoRecordAndFreesItsNumber) {
  addOrders({{7, "Old", "", ""}});
  Script untouched;
  newInvoice(
      [](WindowScript& s) {
        // Order 8 is already in the file while the form is open, which is how it holds its number.
        // Cancel therefore has to remove a record, not merely skip writing one.
        s.check([](ui::Window&) { EXPECT_EQ(orders({"InvoiceNumber"}), (Rows{"7", "8"})); }).press(form::Cancel);
      },
      untouched);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(orders({"InvoiceNumber"}), Rows{"7"});

  Script changed;
  newInvoice(
      [](WindowScript& s) {
        // Once something is typed, Cancel asks about saving first; the untouched form above is
        // scripted with no such question. "No" must remove the record just as the plain Cancel
        // did.
        s.type(form::ORD_FirstName, "Never").press(form::Cancel).answerMessage(ui::ButtonNo, "save the changes");
      },
      changed);
  EXPECT_EQ(orders({"InvoiceNumber"}), Rows{"7"});

  // Cancel at the question keeps the form open; "Yes" saves.
  Script kept;
  newInvoice(
      [](WindowScript& s) {
        // The first close is answered with Cancel, which returns to the form with the typed name
        // still in it, so the second close has to ask again before "Yes" can save.
        s.type(form::ORD_FirstName, "Kept")
            .close()
            .answerMessage(ui::ButtonCancel)
            .close()
            .answerMessage(ui::ButtonYes);
      },
      kept);
  // The kept order gets 8, the number both cancelled forms had held, so neither of them used it
  // up.
  EXPECT_EQ(orders({"InvoiceNumber", "FirstName"}), (Rows{"7|Old", "8|Kept"}));
}

TEST_F(InvoiceForm, ADuplicateInvoiceNumberIsRefusedWithItsKey) {
  addOrders({{5, "Five", "", ""}});
  Script script;
  newInvoice(
      [](WindowScript& s) {
        // The typed 5 replaces the number the form proposed and collides with the order on file.
        // The refusal leaves the form open, so 9 can be typed and saved in the same visit.
        s.type(form::ORD_InvoiceNumber, "5")
            .press(form::OK)
            .answerMessage(ui::ButtonOk, "ORD:KeyInvoiceNumber")
            .type(form::ORD_InvoiceNumber, "9")
            .press(form::OK);
      },
      script);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(orders({"InvoiceNumber", "FirstName"}), (Rows{"5|Five", "9|"}));
}

TEST_F(InvoiceForm, TotalsTaxShippingAndBalanceAreWorkedOutAndSaved) {
  // The rate is a fraction, not a percentage: 0.06500 takes 6.5 cents of each taxable dollar. It
  // is set before the form opens because the form works out the tax while lines are typed.
  globals().SalesTaxRate.setText("0.06500");
  Script script;
  // The calculator's result becomes the shipping; 4.505 is a half cent and is rounded away from
  // zero to 4.51.
  calculatorTypes(script.on("Calculator"), "4.505");
  newInvoice(
      [](WindowScript& s) {
        // New orders start as not taxable, so the second row of the list has to be chosen before
        // any tax is worked out.
        s.selectRow(form::ORD_Taxable, 2)
            .type(form::ORD_Q1, "3")
            .type(form::ORD_P1, "19.99")
            .check([](ui::Window& w) {
              EXPECT_EQ(shown(w, form::ORD_T1), "59.97");
              EXPECT_EQ(shown(w, form::ORD_Tax), "3.90");  // 3.89805
            })
            .type(form::ORD_Q2, "2")
            .type(form::ORD_P2, "0.50")
            .type(form::ORD_T2, "7.00")  // a typed line total is replaced by "OK"
            .press(form::Calculator)
            .type(form::ORD_Paid, "20")
            .check([](ui::Window& w) { EXPECT_EQ(shown(w, form::ORD_Balance), "49.44"); })
            .press(form::OK);
      },
      script);
  // By hand: 59.97 + 1.00 = 60.97; tax 60.97 x 0.065 = 3.96305, so 3.96; 60.97 + 3.96 + 4.51 =
  // 69.44; less 20 paid leaves 49.44. The typed 7.00 reaches none of these sums. Paid stays the
  // text as typed, "20", without cents.
  EXPECT_EQ(orders({"T1", "T2", "SubTotal", "Tax", "Shipping", "Total", "Paid", "Balance"}),
            (Rows{"59.97|1.00|60.97|3.96|4.51|69.44|20|49.44"}));
}

TEST_F(InvoiceForm, AmountsPastTheirFieldsAreRefusedAndNothingIsSaved) {
  Script script;
  calculatorTypes(script.on("Calculator"), "1000");
  newInvoice(
      [](WindowScript& s) {
        // 255 is the largest quantity and 999.99 a price that fits its field, yet 255 x 999.99 =
        // 254,997.45 does not fit a line total. The refused total stays 0.00 instead of being cut
        // to fit, and OK refuses it again.
        s.type(form::ORD_Q1, "255")
            .type(form::ORD_P1, "999.99")
            .answerMessage(ui::ButtonOk, "The total of line 1 would be 254,997.45, and it can be at most 99,999.99")
            .check([](ui::Window& w) { EXPECT_EQ(shown(w, form::ORD_T1), "0.00"); })
            .press(form::OK)
            .answerMessage(ui::ButtonOk, "99,999.99")
            .check([](ui::Window&) {
              // One row is already there because the form adds its record on opening; the zeros
              // show that the refused OK wrote no amounts into it.
              EXPECT_EQ(orders({"T1", "Total"}), Rows{"0.00|0.00"});
            })
            .type(form::ORD_Q1, "256")
            .answerMessage(ui::ButtonOk, "A quantity can be at most 255")
            .press(form::Calculator)
            .answerMessage(ui::ButtonOk, "The shipping would be 1,000.00, and it can be at most 999.99")
            .type(form::ORD_P1, "10")
            .press(form::OK)
            // The refused quantity is still what the line shows: said again, nothing saved.
            .answerMessage(ui::ButtonOk, "A quantity can be at most 255")
            .check([](ui::Window& w) {
              // The entry keeps the refused 256 and gets the focus back, so the user sees what to
              // correct; an older, valid quantity is not quietly saved in its place.
              EXPECT_EQ(shown(w, form::ORD_Q1), "256");
              EXPECT_EQ(w.focus(), form::ORD_Q1);
            })
            .type(form::ORD_Q1, "255")
            .press(form::OK);
      },
      script);
  EXPECT_EQ(response(), Response::Completed);
  // 255 x 10 = 2550.00, and the shipping is still 0.00: the refused 1,000.00 left nothing behind.
  EXPECT_EQ(orders({"Q1", "T1", "Shipping", "Total"}), Rows{"255|2550.00|0.00|2550.00"});
}

TEST_F(InvoiceForm, TheCustomerAndCardNumberComeFromTheNamesListAndTheCardIsSealed) {
  const std::string card = "4111111111111111";
  // The two clients differ only in first name and card number, so those fields tell which row was
  // taken. Their ten-character zip is longer than the five digits the order keeps.
  addRecords(MAIL, std::vector<int>{1, 2}, [&](int n) {
    MAIL.FirstName = n == 1 ? "Anna" : "Bob";
    MAIL.LastName = "Smith";
    MAIL.CompanyName = "Smith Bakery";
    MAIL.Address = "1 Main St";
    MAIL.City = "Peoria";
    MAIL.State = "IL";
    MAIL.Zip = "61602-1234";
    MAIL.CardNumber = n == 1 ? card : "5500000000000004";
  });
  Script script;
  // "Close" without choosing still gives the highlighted client.
  script.on("SelectClient").selectRow(select_client::List, 1).press(select_client::Close);
  newInvoice(
      [&](WindowScript& s) {
        s.press(form::SelectClient)
            .check([&](ui::Window& w) {
              EXPECT_EQ(shown(w, form::ORD_FirstName), "Anna");
              EXPECT_EQ(shown(w, form::ORD_Zip), "61602");
              EXPECT_EQ(shown(w, form::ORD_CardNumber), card);  // shown whole to the user who enters it
            })
            .press(form::OK);
      },
      script);
  EXPECT_EQ(orders({"FirstName", "LastName", "Company", "Address", "City", "State", "Zip", "CardNumber"}),
            Rows{"Anna|Smith|Smith Bakery|1 Main St|Peoria|IL|61602|" + card});
  // The row above reads the card number back whole through the file's fields, while the raw bytes
  // on disk must not contain it. Both checks are needed: the first alone would also pass with the
  // number stored in the open.
  EXPECT_EQ(storedBytes("ORDERS.TPS").find(card), std::string::npos);
}

TEST_F(InvoiceForm, AnEmptyNamesListGivesABlankCustomer) {
  Script script;
  script.on("SelectClient").press(select_client::Close);
  // The name is typed before the list is opened, so the blank result shows that an empty choice
  // overwrites the customer instead of leaving the form as it was.
  newInvoice([](WindowScript& s) { s.type(form::ORD_FirstName, "Typed").press(form::SelectClient).press(form::OK); },
             script);
  EXPECT_EQ(orders({"FirstName", "CardNumber"}), Rows{"|"});
}

TEST_F(InvoiceForm, TheMemoIsSavedWithTheOrder) {
  Script script;
  script.on("MemoWindow").type(memo_window::ORD_Memo, "Thank you for your order").press(memo_window::Ok);
  newInvoice([](WindowScript& s) { s.press(form::Memo).press(form::OK); }, script);
  EXPECT_EQ(orders({"Memo"}), Rows{"Thank you for your order"});
  EXPECT_EQ(script.opened(), (std::vector<std::string>{"UpdateOrders", "MemoWindow"}));
}

TEST_F(InvoiceForm, ChangingAPrintedOrderKeepsItsMarkAndItsTenthLine) {
  const auto added = addOrders({{3, "Anna", "", "", 0, "0", "", "Y"}});
  AcquireFile(ORDERS);
  // put() writes the whole record buffer back, so the order is read into it first; otherwise the
  // name, number and printed mark would be replaced by whatever the buffer held.
  ASSERT_EQ(ORDERS.getByPointer(added[0]), 0);
  ORDERS.ItemNo10 = "EXTRA";
  ORDERS.Q10 = 9;
  ORDERS.P10.setText("100");
  ASSERT_EQ(ORDERS.put(), 0);
  ReleaseFile(ORDERS);
  Script script;
  script.on("UpdateOrders").type(form::ORD_Q1, "1").type(form::ORD_P1, "5").press(form::OK);
  callOnOrder(script, "UpdateOrders", Request::Change, added[0]);
  EXPECT_EQ(response(), Response::Completed);
  // The tenth line's 9 x 100.00 is kept in the record but stays out of the sums: the subtotal is
  // the first line's 1 x 5.00 alone.
  EXPECT_EQ(orders({"Printed", "ItemNo10", "Q10", "P10", "SubTotal", "Total"}), Rows{"Y|EXTRA|9|100.00|5.00|5.00"});
}

TEST_F(InvoiceForm, AnotherStationsChangeBeforeTheSaveIsToldAndNothingIsLost) {
  const auto added = addOrders({{3, "Anna", "Smith", "Bakery"}});
  Script script;
  script.on("UpdateOrders")
      .type(form::ORD_City, "Chicago")
      .check([](ui::Window&) {
        // A second OrdersFile object has its own record buffer, so it can act as another station
        // and change the order while the form still holds the copy it read earlier.
        OrdersFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.Company = "Bakery & Cafe";
        ASSERT_EQ(station.put(), 0);
      })
      .press(form::OK)
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) {
        // After the message the form shows both edits, the other station's company and the city
        // typed here. The first OK saved nothing, so a second one is needed.
        EXPECT_EQ(shown(w, form::ORD_Company), "Bakery & Cafe");
        EXPECT_EQ(shown(w, form::ORD_City), "Chicago");
      })
      .press(form::OK);
  callOnOrder(script, "UpdateOrders", Request::Change, added[0]);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(orders({"Company", "City"}), Rows{"Bakery & Cafe|Chicago"});
}

TEST_F(InvoiceForm, DeletingAsksFirst) {
  const auto added = addOrders({{3, "Anna", "", ""}, {4, "Bob", "", ""}});
  Script keep;
  keep.on("").answerMessage(ui::ButtonCancel);
  callOnOrder(keep, "UpdateOrders", Request::Delete, added[0]);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(orders({"FirstName"}), (Rows{"Anna", "Bob"}));
  Script remove;
  remove.on("").answerMessage(ui::ButtonOk);
  // The refused delete left the record in place, so the same pointer can be used again.
  callOnOrder(remove, "UpdateOrders", Request::Delete, added[0]);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(orders({"FirstName"}), Rows{"Bob"});
}

}  // namespace
}  // namespace tolve::testing
