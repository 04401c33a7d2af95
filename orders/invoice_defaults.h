#pragma once
// The defaults an order takes where it is printed without a date or an
// invoice number (the invoices and the invoice summary): today's date, and
// the whole part of its total as the number while that is at least 1 and no
// order holds it, nor one given earlier in the same run; otherwise one above
// the highest number stored or given. They are set in the ORDERS buffer only;
// a report that stores them writes what apply() returned.
//
//   InvoiceDefaults defaults;              // one per run
//   const InvoiceDefaults::Given g = defaults.apply();
#include <cstdint>
#include <memory>
#include <set>

#include "platform/values/decimal.h"

namespace tolve {

class OrdersFile;

class InvoiceDefaults {
 public:
  // What apply() set (0: the order had its own).
  struct Given {
    int32_t date = 0;
    int32_t number = 0;
  };

  InvoiceDefaults();
  ~InvoiceDefaults();
  InvoiceDefaults(const InvoiceDefaults&) = delete;
  InvoiceDefaults& operator=(const InvoiceDefaults&) = delete;

  Given apply();

 private:
  int32_t numberFor(const Decimal& total);
  bool numberTaken(int32_t number);

  std::unique_ptr<OrdersFile> numbers_;  // looks numbers up beside the caller's reading
  std::set<int32_t> given_;
};

}  // namespace tolve
