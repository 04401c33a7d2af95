/*
 * Runs the invoice form on the ORDERS buffer and the small memo window opened from it. HandleEvent
 * sorts the events: a rejected entry gets its own message, reaching or accepting certain entries
 * sends them through compute, and the buttons fetch a client, an item or a shipping amount into
 * the buffer. The fetching methods only fill fields; the totals follow when compute next runs for
 * a price, shipping, total or paid entry. What none of these finish goes on to Form::HandleEvent.
 */
#include "orders/update_orders.h"

#include <string>

#include "orders/order_computation.h"
#include "orders/orders_procedures.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "shell/calculator/calculator.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/MemoWindow.h"
#include "windows/UpdateOrders.h"

namespace tolve {

namespace {

namespace ctl = win::UpdateOrders;

// The controls of an invoice line: its lookup button and its entries.
struct LineControls {
  int lookUp, item, description, quantity, price, total;
};

// Row n - 1 is invoice line n. The rows must keep the order of the line fields in the computation,
// because the number found here is passed to ComputeOrder.
constexpr LineControls kLines[kOrderLines] = {
    {ctl::LookUp1, ctl::ORD_ItemNo1, ctl::ORD_Disc1, ctl::ORD_Q1, ctl::ORD_P1, ctl::ORD_T1},
    {ctl::LookUp2, ctl::ORD_ItemNo2, ctl::ORD_Disc2, ctl::ORD_Q2, ctl::ORD_P2, ctl::ORD_T2},
    {ctl::LookUp3, ctl::ORD_ItemNo3, ctl::ORD_Disc3, ctl::ORD_Q3, ctl::ORD_P3, ctl::ORD_T3},
    {ctl::LookUp4, ctl::ORD_ItemNo4, ctl::ORD_Disc4, ctl::ORD_Q4, ctl::ORD_P4, ctl::ORD_T4},
    {ctl::LookUp5, ctl::ORD_ItemNo5, ctl::ORD_Disc5, ctl::ORD_Q5, ctl::ORD_P5, ctl::ORD_T5},
    {ctl::LookUp6, ctl::ORD_ItemNo6, ctl::ORD_Disc6, ctl::ORD_Q6, ctl::ORD_P6, ctl::ORD_T6},
    {ctl::LookUp7, ctl::ORD_ItemNo7, ctl::ORD_Disc7, ctl::ORD_Q7, ctl::ORD_P7, ctl::ORD_T7},
    {ctl::LookUp8, ctl::ORD_ItemNo8, ctl::ORD_Disc8, ctl::ORD_Q8, ctl::ORD_P8, ctl::ORD_T8},
};

// The line (1..8) whose control `member` of LineControls is `control`, 0 for none.
int lineWith(int LineControls::*member, int control) {
  for (int n = 1; n <= kOrderLines; ++n)
    if (kLines[n - 1].*member == control) return n;
  return 0;
}

// As line numbers start at 1, the result also serves as a yes or no: 0 means the control is no
// price entry.
int lineOfPrice(int control) { return lineWith(&LineControls::price, control); }
bool isQuantity(int control) { return lineWith(&LineControls::quantity, control) != 0; }
bool isLineTotal(int control) { return lineWith(&LineControls::total, control) != 0; }

void tellRefusal(const std::string& message) { ui::ShowMessage(message, "Invoice", ui::IconExclamation, ui::ButtonOk); }

}  // namespace

UpdateOrders::UpdateOrders() : Form("UpdateOrders", ORDERS) {
  // lookUpItem and chooseClient read the buffers of these two files after the lists they call have
  // returned.
  usesFile(INVENTOR);
  usesFile(MAIL);
  setButtons(ctl::OK, ctl::Cancel);
  setFirstField(ctl::ORD_Company);
  setAutoNumber(ORDERS.KeyInvoiceNumber, ORDERS.InvoiceNumber);
  setUnsavedChanges(UnsavedChanges::Saving);
  keepOwnChangesOnConflict();
  useResizer(WindowResizer::EverythingScales);
}

void UpdateOrders::SetDefaults() {
  // With "N" a line's computation leaves the tax as entered; only "Y" in either case makes it
  // follow the subtotal.
  ORDERS.Taxable = "N";
  ORDERS.OrderDate = date::today();
}

// The control decides the step: a price computes its line, shipping or total the total, paid the
// balance, and any other control nothing. A quantity starts no step itself; it counts once the
// price of its line is reached or accepted.
void UpdateOrders::compute(int control, bool tell) {
  OrderStep step;
  int line = lineOfPrice(control);
  if (line != 0)
    step = OrderStep::Line;
  else if (control == ctl::ORD_Shipping || control == ctl::ORD_Total)
    step = OrderStep::Total;
  else if (control == ctl::ORD_Paid)
    step = OrderStep::Balance;
  else
    return;
  OrderAmounts amounts = OrderAmounts::ofBuffer();
  const std::string refused = ComputeOrder(amounts, globals().SalesTaxRate.number(), step, line);
  if (refused.empty()) {
    amounts.toBuffer();
    // Only what the step worked out is shown again: OK's accept-all pass runs
    // every step, and the rest of the window shows what it held.
    switch (step) {
      // The line's own total is shown apart from the run of controls that starts at the subtotal
      // and ends at the total.
      case OrderStep::Line:
        ui::DisplayControls(*window(), kLines[line - 1].total, kLines[line - 1].total);
        ui::DisplayControls(*window(), ctl::ORD_SubTotal, ctl::ORD_Total);
        break;
      case OrderStep::Total:
        ui::DisplayControls(*window(), ctl::ORD_Total, ctl::ORD_Total);
        break;
      default:
        ui::DisplayControls(*window(), ctl::ORD_Paid, ctl::ORD_Balance);
        break;  // paid in its shortest form
    }
    return;
  }
  // Merely reaching an entry stays silent; the buffer keeps its old amounts, and the message comes
  // when the entry is accepted.
  if (!tell) return;
  tellRefusal(refused);
  // Back to the entry (this also ends the accept-all pass of "OK": nothing is saved).
  ui::SelectControl(*window(), control);
}

void UpdateOrders::chooseClient() {
  callProcedure("SelectClient", Request::Select);
  // Whatever the answer: "Close" leaves the highlighted client in the buffer too.
  ORDERS.FirstName = MAIL.FirstName.text();
  ORDERS.LastName = MAIL.LastName.text();
  ORDERS.Company = MAIL.CompanyName.text();
  ORDERS.Address = MAIL.Address.text();
  ORDERS.City = MAIL.City.text();
  ORDERS.State = MAIL.State.text();
  // Cut to the size of the order's own field, as the client's zip may be longer.
  ORDERS.Zip = MAIL.Zip.text().substr(0, ORDERS.Zip.size());
  ORDERS.CardNumber = MAIL.CardNumber.text();
  ui::DisplayControls(*window(), 0, 0);
}

void UpdateOrders::lookUpItem(int line) {
  callProcedure("LookUp" + std::to_string(line), Request::Select);
  const LineControls& c = kLines[line - 1];
  // Writing through the variable behind each control lets one method serve the fields of all eight
  // lines.
  window()->control(c.item)->variable->setText(INVENTOR.Item.text());
  window()->control(c.description)->variable->setText(INVENTOR.Disc.text());
  window()->control(c.price)->variable->setNumber(INVENTOR.Price.number());
  ui::DisplayControls(*window(), c.item, c.price);
}

void UpdateOrders::shippingFromCalculator() {
  Decimal shown;
  try {
    // Rounded before the limit is tested, so 999.994 is taken as 999.99 while 999.995 becomes
    // 1000.00 and is refused.
    shown = Calculator("Shipping Calculator").rounded(2);
  } catch (const DecimalOverflow&) {
    tellRefusal("The calculator's number is too large for the shipping, which can be at most " +
                std::string("999.99.|Nothing was changed."));
    return;
  }
  if (shown > kMaxOrderCharge || shown < -kMaxOrderCharge) {
    tellRefusal(ShippingRefusal(shown));
    return;
  }
  // The order's total is not renewed here; that happens when the shipping or total entry is next
  // reached or accepted.
  ORDERS.Shipping = shown;
  ui::DisplayControls(*window(), ctl::ORD_Shipping, ctl::ORD_Shipping);
}

// An amount typed past its field: say which field and how much it holds.
bool UpdateOrders::rejectedAmount(int control) {
  // False leaves the event to the form's usual handling; true means the user has been told and the
  // caller only has to return to the entry. The limits in the texts below, except the quantity's,
  // are written out, so a change to the constants must be repeated here.
  if (ui::RejectCode() != ui::RejectOverflow) return false;
  std::string message;
  if (isQuantity(control))
    message = QuantityRefusal();
  else if (control == ctl::ORD_Tax || control == ctl::ORD_Shipping)
    message = std::string(control == ctl::ORD_Tax ? "The tax" : "The shipping") + " can be at most 999.99.";
  else if (lineOfPrice(control))
    message = "A price can be at most 99,999.99.";
  else if (control == ctl::ORD_SubTotal || control == ctl::ORD_Total || isLineTotal(control))
    message = "This amount can be at most 99,999.99.";
  else
    return false;
  tellRefusal(message);
  return true;
}

ui::AfterEvent UpdateOrders::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e == ui::Event::Rejected) {
    // An amount past its field is said in the invoice's own words, and the entry keeps what was typed.
    if (!rejectedAmount(control)) return Form::HandleEvent();
    ui::SelectControl(*window(), control);
    return ui::AfterEvent::SkipDefault;
  }
  // Runs ahead of the button handling and does not stop it: after a refusal an accepted entry
  // still reaches Form::HandleEvent, with the focus already sent back.
  if (e == ui::Event::Selected || e == ui::Event::Accepted) compute(control, e == ui::Event::Accepted);
  if (e == ui::Event::Accepted) {
    switch (control) {
      case ctl::SelectClient:
        chooseClient();
        return ui::AfterEvent::CarryOutDefault;
      case ctl::Calculator:
        shippingFromCalculator();
        return ui::AfterEvent::CarryOutDefault;
      case ctl::Memo:
        callProcedure("MemoWindow");
        return ui::AfterEvent::CarryOutDefault;
      default:
        break;
    }
    // The buttons handled above and here return at once, so Form::HandleEvent does not see their
    // accepted events.
    for (int n = 1; n <= kOrderLines; ++n)
      if (control == kLines[n - 1].lookUp) {
        lookUpItem(n);
        return ui::AfterEvent::CarryOutDefault;
      }
  }
  return Form::HandleEvent();
}

// ---- MemoWindow ------------------------------------------------------------------

namespace {

// Works on the same ORDERS buffer as the invoice form that calls it. Nothing here stores the
// record, so saving the memo is left to that form.
class MemoWindow : public PlainWindow {
 public:
  MemoWindow() : PlainWindow("MemoWindow") {
    usesFile(ORDERS);
    bindsFileFields(ORDERS);
    closesOnAccepted(win::MemoWindow::Ok, Response::Cancelled);
  }
};

}  // namespace

// The names are the keys for callProcedure: "MemoWindow" must stay spelled as in HandleEvent, or
// the memo button finds no window.
void RegisterUpdateOrders(ui::Registry& registry) {
  registerProcedure<UpdateOrders>(registry, "UpdateOrders");
  registerProcedure<MemoWindow>(registry, "MemoWindow");
}

}  // namespace tolve
