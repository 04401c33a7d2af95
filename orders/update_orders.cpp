#include "orders/update_orders.h"

#include <string>

#include "orders/order_computation.h"
#include "orders/orders_procedures.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "shell/calculator/calculator.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

namespace {

// The line a price entry belongs to, 0 for another control.
int lineOfPrice(int control) {
  for (int n = 1; n <= kOrderLines; ++n)
    if (control == UpdateOrders::priceEntry(n)) return n;
  return 0;
}

bool isQuantity(int control) {
  for (int n = 1; n <= kOrderLines; ++n)
    if (control == UpdateOrders::quantityEntry(n)) return true;
  return false;
}

void tellRefusal(const std::string& message) { ui::ShowMessage(message, "Invoice", ui::IconExclamation, ui::ButtonOk); }

}  // namespace

UpdateOrders::UpdateOrders() : Form("UpdateOrders", ORDERS) {
  usesFile(INVENTOR);
  usesFile(MAIL);
  setButtons(kOk, kCancel);
  setFirstField(kCompany);
  setAutoNumber(ORDERS.KeyInvoiceNumber, ORDERS.InvoiceNumber);
  setUnsavedChanges(UnsavedChanges::Saving);
  keepOwnChangesOnConflict();
  useResizer(WindowResizer::EverythingScales);
}

void UpdateOrders::SetDefaults() {
  ORDERS.Taxable = "N";
  ORDERS.OrderDate = date::today();
}

void UpdateOrders::compute(int control, bool tell) {
  OrderStep step;
  int line = lineOfPrice(control);
  if (line != 0) step = OrderStep::Line;
  else if (control == kShipping || control == kTotal) step = OrderStep::Total;
  else if (control == kPaid) step = OrderStep::Balance;
  else return;
  OrderAmounts amounts = OrderAmounts::ofBuffer();
  const std::string refused = ComputeOrder(amounts, globals().SalesTaxRate.number(), step, line);
  if (refused.empty()) {
    amounts.toBuffer();
    ui::DisplayControls(*window(), 0, 0);
    return;
  }
  if (!tell) return;
  tellRefusal(refused);
  // Back to the entry (this also ends the accept-all pass of "OK": nothing is saved).
  ui::SelectControl(*window(), control);
}

void UpdateOrders::chooseClient() {
  callProcedure("SelectClient", RequestSelect);
  // Whatever the answer: "Close" leaves the highlighted client in the buffer too.
  ORDERS.FirstName = MAIL.FirstName.text();
  ORDERS.LastName = MAIL.LastName.text();
  ORDERS.Company = MAIL.CompanyName.text();
  ORDERS.Address = MAIL.Address.text();
  ORDERS.City = MAIL.City.text();
  ORDERS.State = MAIL.State.text();
  ORDERS.Zip = MAIL.Zip.text().substr(0, ORDERS.Zip.size());
  ORDERS.CardNumber = MAIL.X10.text();
  ui::DisplayControls(*window(), 0, 0);
}

void UpdateOrders::lookUpItem(int line) {
  callProcedure("LookUp" + std::to_string(line), RequestSelect);
  const int item = lookUpButton(line) + 1;
  window()->control(item)->variable->setText(INVENTOR.Item.text());
  window()->control(item + 1)->variable->setText(INVENTOR.Disc.text());
  window()->control(priceEntry(line))->variable->setNumber(INVENTOR.Price.number());
  ui::DisplayControls(*window(), item, priceEntry(line));
}

void UpdateOrders::shippingFromCalculator() {
  Decimal shown;
  try {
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
  ORDERS.Shipping = shown;
  ui::DisplayControls(*window(), kShipping, kShipping);
}

// An amount typed past its field: say which field and how much it holds.
bool UpdateOrders::rejectedAmount(int control) {
  if (ui::RejectCode() != ui::RejectOverflow) return false;
  std::string message;
  if (isQuantity(control)) message = QuantityRefusal();
  else if (control == kTax || control == kShipping)
    message = std::string(control == kTax ? "The tax" : "The shipping") + " can be at most 999.99.";
  else if (lineOfPrice(control)) message = "A price can be at most 99,999.99.";
  else if (control == kSubTotal || control == kTotal || (control > kLookUp1 && control < kSubTotal))
    message = "This amount can be at most 99,999.99.";
  else return false;
  tellRefusal(message);
  return true;
}

int UpdateOrders::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e == ui::Event::Rejected) {
    rejectedAmount(control);
    return Form::HandleEvent();
  }
  if (e == ui::Event::Selected || e == ui::Event::Accepted) compute(control, e == ui::Event::Accepted);
  if (e == ui::Event::Accepted) {
    switch (control) {
      case kSelectClient: chooseClient(); return 0;
      case kCalculator: shippingFromCalculator(); return 0;
      case kMemo: callProcedure("MemoWindow"); return 0;
      default: break;
    }
    for (int n = 1; n <= kOrderLines; ++n)
      if (control == lookUpButton(n)) {
        lookUpItem(n);
        return 0;
      }
  }
  return Form::HandleEvent();
}

// ---- MemoWindow ------------------------------------------------------------------

namespace {

class MemoWindow : public PlainWindow {
 public:
  enum Control : int { kMemoText = 1, kOkButton = 3 };
  MemoWindow() : PlainWindow("MemoWindow") {
    usesFile(ORDERS);
    bindsFileFields(ORDERS);
    closesOnAccepted(kOkButton, ResponseCancelled);
  }
};

}  // namespace

void RegisterUpdateOrders(ui::Registry& registry) {
  registerProcedure<UpdateOrders>(registry, "UpdateOrders");
  registerProcedure<MemoWindow>(registry, "MemoWindow");
}

}  // namespace tolve
