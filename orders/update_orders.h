#pragma once
// UpdateOrders: the invoice form of one order (the ORDERS buffer), called with
// Request::Insert (a new invoice, numbered one above the highest and added at
// once), Request::Change or Request::Delete. The customer comes from the names
// list, each line's item from its lookup (LookUp1..LookUp8), the shipping
// from the calculator; the totals follow the price, shipping, total and paid
// entries and are all worked out again by "OK" before the order is saved.
#include "shell/form/form.h"

namespace tolve {

class UpdateOrders : public Form {
 public:
  UpdateOrders();

 protected:
  void SetDefaults() override;
  ui::AfterEvent HandleEvent() override;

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
