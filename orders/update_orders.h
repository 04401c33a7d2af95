#pragma once
// UpdateOrders: the invoice form of one order (the ORDERS buffer), called with
// RequestInsert (a new invoice, numbered one above the highest and added at
// once), RequestChange or RequestDelete. The customer comes from the names
// list, each line's item from its lookup (LookUp1..LookUp8), the shipping
// from the calculator; the totals follow the price, shipping, total and paid
// entries and are all worked out again by "OK" before the order is saved.
#include "shell/form/form.h"

namespace tolve {

class UpdateOrders : public Form {
 public:
  enum Control : int {
    kCompany = 2, kFirstName = 4, kInvoiceNumber = 13, kCardNumber = 24,
    kLookUp1 = 30,            // line n: lookup 24 + 6n, item +1, description +2, quantity +3, price +4, total +5
    kLineStride = 6,
    kSubTotal = 80, kTax = 82, kShipping = 84, kCalculator = 85, kTotal = 87, kPaid = 89, kBalance = 91,
    kCancel = 92, kOk = 93, kMemo = 94, kSelectClient = 95
  };
  static constexpr int lookUpButton(int line) { return kLookUp1 + (line - 1) * kLineStride; }
  static constexpr int quantityEntry(int line) { return lookUpButton(line) + 3; }
  static constexpr int priceEntry(int line) { return lookUpButton(line) + 4; }
  static constexpr int lineTotalEntry(int line) { return lookUpButton(line) + 5; }

  UpdateOrders();

 protected:
  void SetDefaults() override;
  int HandleEvent() override;

 private:
  // Runs a step of the invoice computation for the event on `control`;
  // a refusal is told (when `tell`) and the control selected again.
  void compute(int control, bool tell);
  void chooseClient();
  void lookUpItem(int line);
  void shippingFromCalculator();
  bool rejectedAmount(int control);
};

}  // namespace tolve
