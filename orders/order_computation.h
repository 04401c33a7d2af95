#pragma once
// The invoice computation: the one place where an order's line totals,
// subtotal, tax, total and balance are worked out. Everything is exact
// decimal; each stored amount is rounded half away from zero to the cent.
//
//   line total n = quantity n x price n          (lines 1 to 8)
//   subtotal     = line total 1 + ... + line total 8
//   tax          = sales tax rate x subtotal     (only when taxable; else kept)
//   total        = subtotal + tax + shipping
//   balance      = subtotal + tax + shipping - paid, kept as its shortest text
//
// An amount that would not fit its field (line totals, subtotal and total hold
// 99,999.99, tax and shipping 999.99) is refused: the computation returns a
// message naming the amount and its limit and changes nothing.
//
//   OrderAmounts a = OrderAmounts::ofBuffer();
//   if (std::string refused = ComputeOrder(a, globals().SalesTaxRate.number()); !refused.empty())
//     ShowRefusal(refused);
//   else
//     a.toBuffer();
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"

namespace tolve {

constexpr int kOrderLines = 8;  // lines 9 and 10 of an order are outside every total

struct OrderAmounts {
  std::array<int64_t, kOrderLines> quantity{};
  std::array<Decimal, kOrderLines> price{};
  std::array<Decimal, kOrderLines> lineTotal{};
  Decimal subTotal, tax, shipping, total;
  std::string paid;     // as stored (a number in text)
  std::string balance;  // as stored
  bool taxable = false;

  // The amounts of the order in the ORDERS buffer, and back.
  static OrderAmounts ofBuffer();
  void toBuffer() const;
};

// What to compute: one line's steps (line total, subtotal, tax, total), the
// total alone, the balance alone, or all of them in that order.
enum class OrderStep { Line, Total, Balance, All };

// Computes `step` (for Line, of line `line`, 1 to 8) with the sales tax rate
// `rate`; returns "" when done, else the refusal's message with `a` unchanged.
std::string ComputeOrder(OrderAmounts& a, const Decimal& rate, OrderStep step = OrderStep::All, int line = 0);

// The value of an amount kept as text (paid, balance): after leading blanks
// an optional minus sign, digits and an optional point with digits; whatever
// follows is ignored and a text without leading digits is 0. Nothing when
// the number has more digits than an amount can hold.
std::optional<Decimal> AmountOfText(std::string_view text);
// An amount as text in its shortest form: "39.97", "40", "0", "-40.03", "12.5".
std::string ShortestText(const Decimal& amount);

// The largest amounts the order's fields hold.
inline const Decimal kMaxOrderAmount = Decimal::fromUnits(9999999, 2);  // line totals, subtotal, total
inline const Decimal kMaxOrderCharge = Decimal::fromUnits(99999, 2);    // tax, shipping
constexpr int64_t kMaxQuantity = 255;

// The refusal's message for a shipping amount that does not fit (the
// calculator's result), and for a quantity above kMaxQuantity.
std::string ShippingRefusal(const Decimal& shipping);
std::string QuantityRefusal();

}  // namespace tolve
