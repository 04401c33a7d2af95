/*
 * Works out an order's amounts on copies, so that a computation either succeeds as a whole or
 * leaves no trace. ofBuffer takes the amounts from the ORDERS buffer, ComputeOrder runs the helper
 * for the asked step on a second copy and hands that back only when no refusal came, and toBuffer
 * writes the results. A refusal travels as a non-empty message, and a decimal overflow in a step
 * is turned into one as well. A caller must write back only after an empty message.
 */
#include "orders/order_computation.h"

#include <cctype>

#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {

namespace {

// The line fields of the ORDERS buffer, line 1 first.
struct LineFields {
  ByteVariable* quantity;
  DecimalVariable* price;
  DecimalVariable* total;
};

// The pointers lead into the shared ORDERS buffer, so they show whichever order it holds when they
// are read.
std::array<LineFields, kOrderLines> lineFields() {
  OrdersFile& o = ORDERS;
  return {{{&o.Q1, &o.P1, &o.T1},
           {&o.Q2, &o.P2, &o.T2},
           {&o.Q3, &o.P3, &o.T3},
           {&o.Q4, &o.P4, &o.T4},
           {&o.Q5, &o.P5, &o.T5},
           {&o.Q6, &o.P6, &o.T6},
           {&o.Q7, &o.P7, &o.T7},
           {&o.Q8, &o.P8, &o.T8}}};
}

std::string shown(const Decimal& d) { return std::string(text::trim(picture::format(d, "@n-20.2"))); }

bool fits(const Decimal& d, const Decimal& limit) { return d <= limit && d >= -limit; }

std::string tooLarge(std::string_view what, const Decimal& value, const Decimal& limit) {
  return std::string(what) + " would be " + shown(value) + ", and it can be at most " + shown(limit) +
         ".|Nothing was changed.";
}

// Steps 1 to 4 for one line (0-based); "" or the refusal.
std::string computeLine(OrderAmounts& a, const Decimal& rate, size_t i) {
  const Decimal line = (Decimal(a.quantity[i]) * a.price[i]).rounded(2);
  if (!fits(line, kMaxOrderAmount))
    return tooLarge("The total of line " + std::to_string(i + 1), line, kMaxOrderAmount);
  Decimal sub = Decimal::fromUnits(0, 2);
  // Line i still has its old total in the array, so the new one stands in for it; the other lines
  // count as stored.
  for (size_t n = 0; n < a.lineTotal.size(); ++n) sub = sub + (n == i ? line : a.lineTotal[n]);
  if (!fits(sub, kMaxOrderAmount)) return tooLarge("The subtotal", sub, kMaxOrderAmount);
  // The rate is a fraction: 0.0825 x 39.97 = 3.297525 gives a tax of 3.30. An order that is not
  // taxable keeps the tax it has.
  const Decimal tax = a.taxable ? (rate * sub).rounded(2) : a.tax;
  if (!fits(tax, kMaxOrderCharge)) return tooLarge("The tax", tax, kMaxOrderCharge);
  const Decimal total = sub + tax + a.shipping;
  if (!fits(total, kMaxOrderAmount)) return tooLarge("The total", total, kMaxOrderAmount);
  // Stored only after the last check, so a refusal leaves the amounts as they were.
  a.lineTotal[i] = line;
  a.subTotal = sub;
  a.tax = tax;
  a.total = total;
  return {};
}

std::string computeTotal(OrderAmounts& a) {
  const Decimal total = a.subTotal + a.tax + a.shipping;
  if (!fits(total, kMaxOrderAmount)) return tooLarge("The total", total, kMaxOrderAmount);
  a.total = total;
  return {};
}

std::string computeBalance(OrderAmounts& a) {
  const std::optional<Decimal> paid = AmountOfText(a.paid);
  if (!paid)
    return "The amount paid \"" + std::string(text::trim(a.paid)) + "\" has more digits than an amount can " +
           "hold.|Nothing was changed.";
  // Added up from the parts, so it does not depend on the total being current: 3.30 + 5.00 + 39.97
  // - 20 gives 28.27.
  const Decimal balance = a.tax + a.shipping + a.subTotal - *paid;
  std::string text = ShortestText(balance);
  if (text.size() > 20) return "The balance would be " + text + ", longer than its 20 characters.|Nothing was changed.";
  // A paid amount that is a number is kept in the same shortest form.
  const std::string_view typed = text::trim(a.paid);
  // AmountOfText reads plain words as 0, so without the digit test a note such as "check" would be
  // replaced by "0"; "20.00" becomes "20".
  if (!typed.empty() && AmountOfText(typed) &&
      (std::isdigit(static_cast<unsigned char>(typed[0])) ||
       (typed.size() > 1 && typed[0] == '-' && std::isdigit(static_cast<unsigned char>(typed[1])))))
    a.paid = ShortestText(*paid);
  a.balance = std::move(text);
  return {};
}

}  // namespace

OrderAmounts OrderAmounts::ofBuffer() {
  OrderAmounts a;
  const auto lines = lineFields();
  for (size_t i = 0; i < lines.size(); ++i) {
    a.quantity[i] = lines[i].quantity->value();
    a.price[i] = lines[i].price->number();
    a.lineTotal[i] = lines[i].total->number();
  }
  a.subTotal = ORDERS.SubTotal.number();
  a.tax = ORDERS.Tax.number();
  a.shipping = ORDERS.Shipping.number();
  a.total = ORDERS.Total.number();
  a.paid = ORDERS.Paid.text();
  a.balance = ORDERS.Balance.text();
  a.taxable = text::compareNoCase(text::trim(ORDERS.Taxable.text()), "Y") == 0;
  return a;
}

// Quantities, prices, shipping and the taxable mark are inputs that no step changes, so they are
// not written.
void OrderAmounts::toBuffer() const {
  const auto lines = lineFields();
  for (size_t i = 0; i < lines.size(); ++i) lines[i].total->setNumber(lineTotal[i]);
  ORDERS.SubTotal = subTotal;
  ORDERS.Tax = tax;
  ORDERS.Total = total;
  ORDERS.Paid = paid;
  ORDERS.Balance = balance;
}

std::string ComputeOrder(OrderAmounts& a, const Decimal& rate, OrderStep step, int line) {
  OrderAmounts work = a;
  std::string refused;
  try {
    switch (step) {
      case OrderStep::Line:
        // A line out of range, the default 0 included, computes nothing and returns the same empty
        // text as success.
        if (line < 1 || line > kOrderLines) return {};
        refused = computeLine(work, rate, static_cast<size_t>(line - 1));
        break;
      case OrderStep::Total:
        refused = computeTotal(work);
        break;
      case OrderStep::Balance:
        refused = computeBalance(work);
        break;
      case OrderStep::All:
        for (size_t i = 0; refused.empty() && i < kOrderLines; ++i) refused = computeLine(work, rate, i);
        if (refused.empty()) refused = computeTotal(work);
        if (refused.empty()) refused = computeBalance(work);
        break;
    }
  } catch (const DecimalOverflow&) {
    refused = "The amounts of this order are too large to be computed.|Nothing was changed.";
  }
  if (refused.empty()) a = std::move(work);
  return refused;
}

// " -12.50 net" gives -12.50, "12." gives 12, and "-" or ".5" gives 0.
std::optional<Decimal> AmountOfText(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  const size_t start = i;
  if (i < s.size() && s[i] == '-') ++i;
  const size_t digits = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == digits) return Decimal(0);
  if (i + 1 < s.size() && s[i] == '.' && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  }
  try {
    return Decimal::parse(s.substr(start, i - start));
  } catch (const DecimalOverflow&) {
    return std::nullopt;
  }
}

std::string ShortestText(const Decimal& amount) {
  std::string s = amount.toString();
  // Zeros go only after a point: "40.00" becomes "40", while "100" stays whole.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // Trimming "-0.00" leaves "-0", which would show a sign on nothing.
  if (s == "-0") s = "0";
  return s;
}

std::string ShippingRefusal(const Decimal& shipping) {
  return tooLarge("The shipping", shipping.rounded(2), kMaxOrderCharge);
}

std::string QuantityRefusal() {
  return "A quantity can be at most " + std::to_string(kMaxQuantity) + ".|Please enter a smaller quantity.";
}

}  // namespace tolve
