/*
 * Fills in a missing date or invoice number in the ORDERS buffer. apply() asks numberFor() for a
 * number, which tries the total first and then the highest number known. Lookups go through a
 * second OrdersFile, opened on first need, so the caller's position in ORDERS isn't disturbed.
 * Numbers handed out are remembered in given_, because they may not be stored yet.
 */
#include "orders/invoice_defaults.h"

#include <algorithm>
#include <limits>

#include "platform/values/date.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

InvoiceDefaults::InvoiceDefaults() = default;

InvoiceDefaults::~InvoiceDefaults() {
  if (numbers_) numbers_->close();
}

bool InvoiceDefaults::numberTaken(int32_t number) {
  if (given_.count(number)) return true;
  numbers_->InvoiceNumber = number;
  return numbers_->get(numbers_->KeyInvoiceNumber) == 0;
}

int32_t InvoiceDefaults::numberFor(const Decimal& total) {
  if (!numbers_) {
    numbers_ = std::make_unique<OrdersFile>();
    numbers_->open();
  }
  const int64_t whole = total.toInt();
  // The range is tested before the cast, so a total too large for 32 bits falls through to the
  // next free number.
  if (whole >= 1 && whole <= std::numeric_limits<int32_t>::max() && !numberTaken(static_cast<int32_t>(whole)))
    return static_cast<int32_t>(whole);
  int32_t highest = given_.empty() ? 0 : *given_.rbegin();
  // Starting at the largest possible key and stepping back reads the highest stored number; if
  // that fails, the highest given one stands, or 0.
  numbers_->InvoiceNumber = std::numeric_limits<int32_t>::max();
  if (numbers_->setKeyOrderAt(numbers_->KeyInvoiceNumber) == 0 && numbers_->previous() == 0)
    highest = std::max<int32_t>(highest, static_cast<int32_t>(numbers_->InvoiceNumber.value()));
  return highest + 1;
}

InvoiceDefaults::Given InvoiceDefaults::apply() {
  Given g;
  if (ORDERS.OrderDate.value() == 0) ORDERS.OrderDate = g.date = date::today();
  if (ORDERS.InvoiceNumber.value() == 0) {
    ORDERS.InvoiceNumber = g.number = numberFor(ORDERS.Total.number());
    given_.insert(g.number);
  }
  return g;
}

}  // namespace tolve
