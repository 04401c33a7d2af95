// The invoice computation against orders worked out by hand: exact cents,
// halves rounded away from zero where a double would round the other way, tax
// only on taxable orders, negative balances, and every limit refused whole.
#include "orders/order_computation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolve {
namespace {

// The parse result is used unchecked, so only texts that are valid numbers may be passed.
Decimal money(const char* s) { return *Decimal::parse(s); }
// Rounding to two places also fixes the form of the text: a plain 0 is compared as "0.00".
std::string cents(const Decimal& d) { return d.rounded(2).toString(); }

struct Line {
  int64_t quantity;
  const char* price;
};

// The cases below fill these members by position, so a new member belongs at the end with a
// default, as `refusal` has; anywhere else it would shift the values of every case.
struct Case {
  const char* what;
  std::vector<Line> lines;
  bool taxable;
  const char* rate;
  const char* taxBefore;
  const char* shipping;
  const char* paid;
  // Expected: subtotal, tax, total, balance text, paid text; or the refusal's words.
  const char* subTotal;
  const char* tax;
  const char* total;
  const char* balance;
  const char* paidAfter;
  // When this is not empty the case expects a refusal containing each of these words, and the
  // expected amounts above are ignored.
  std::vector<std::string> refusal = {};
};

// Lines beyond those given keep their defaults, and no totals are set: the computation has to
// produce them. The paid amount is passed as raw text, leading blanks included.
OrderAmounts amountsOf(const Case& c) {
  OrderAmounts a;
  for (size_t i = 0; i < c.lines.size(); ++i) {
    a.quantity[i] = c.lines[i].quantity;
    a.price[i] = money(c.lines[i].price);
  }
  a.taxable = c.taxable;
  a.tax = money(c.taxBefore);
  a.shipping = money(c.shipping);
  a.paid = c.paid;
  return a;
}

// Tax is rounded once, on the subtotal: 16.75 x 0.06 = 1.005 becomes 1.01, and -16.75 gives -1.01.
// The balance is a text without trailing zeros, so 59.97 - 20 reads "39.97" and 12.50 reads
// "12.5". The limits are tried from both sides: 99,999.99 is accepted as a line and as a total,
// and one more cent of shipping makes the total refused.
const std::vector<Case> kCases = {
    {"three at 19.99, 20 paid", {{3, "19.99"}}, false, "0", "0", "0", "20", "59.97", "0.00", "59.97", "39.97", "20"},
    {"paid in full", {{3, "19.99"}}, false, "0", "0", "0", "59.97", "59.97", "0.00", "59.97", "0", "59.97"},
    {"paid too much", {{3, "19.99"}}, false, "0", "0", "0", "100.00", "59.97", "0.00", "59.97", "-40.03", "100"},
    {"blank paid counts as 0", {{2, "6.25"}}, false, "0", "0", "0", "", "12.50", "0.00", "12.50", "12.5", ""},
    {"0.455 of tax rounds up", {{7, "1.00"}}, true, "0.06500", "0", "0", "", "7.00", "0.46", "7.46", "7.46", ""},
    {"0.65 of tax", {{10, "1.00"}}, true, "0.06500", "0", "0", "", "10.00", "0.65", "10.65", "10.65", ""},
    // A double gives 1.0149999... and 1.00499999... here, and rounds down.
    {"1.015 of tax", {{1, "14.00"}}, true, "0.07250", "0", "0", "", "14.00", "1.02", "15.02", "15.02", ""},
    {"1.005 of tax", {{1, "10.00"}, {1, "6.75"}}, true, "0.06000", "0", "0", "", "16.75", "1.01", "17.76", "17.76", ""},
    {"a negative half rounds away from zero",
     {{1, "-16.75"}},
     true,
     "0.06000",
     "0",
     "0",
     "",
     "-16.75",
     "-1.01",
     "-17.76",
     "-17.76",
     ""},
    {"no company chosen: no tax", {{4, "2.50"}}, true, "0", "0", "0", "", "10.00", "0.00", "10.00", "10", ""},
    {"not taxable keeps the tax it had",
     {{4, "2.50"}},
     false,
     "0.06500",
     "0.65",
     "0",
     "",
     "10.00",
     "0.65",
     "10.65",
     "10.65",
     ""},
    {"eight lines, shipping, cents add exactly",
     {{1, "0.10"}, {1, "0.20"}, {3, "0.10"}, {1, "0.01"}, {2, "0.07"}, {1, "0.30"}, {1, "0.03"}, {1, "0.02"}},
     false,
     "0",
     "0",
     "4.95",
     "5.00",
     "1.10",
     "0.00",
     "6.05",
     "1.05",
     "5"},
    {"typed paid with cents",
     {{1, "59.97"}},
     false,
     "0",
     "0",
     "0",
     "  20.50",
     "59.97",
     "0.00",
     "59.97",
     "39.47",
     "20.5"},
    {"the largest line", {{1, "99999.99"}}, false, "0", "0", "0", "", "99999.99", "0.00", "99999.99", "99999.99", ""},
    {"a line past its limit",
     {{255, "999.99"}},
     false,
     "0",
     "0",
     "0",
     "",
     "",
     "",
     "",
     "",
     "",
     {"line 1", "254,997.45", "99,999.99"}},
    {"a subtotal past its limit",
     {{1, "50000.00"}, {1, "50000.00"}},
     false,
     "0",
     "0",
     "0",
     "",
     "",
     "",
     "",
     "",
     "",
     {"subtotal", "100,000.00", "99,999.99"}},
    {"a tax past its limit",
     {{1, "20000.00"}},
     true,
     "0.06500",
     "0",
     "0",
     "",
     "",
     "",
     "",
     "",
     "",
     {"tax", "1,300.00", "999.99"}},
    {"a total past its limit",
     {{1, "99999.99"}},
     false,
     "0",
     "0",
     "0.01",
     "",
     "",
     "",
     "",
     "",
     "",
     {"total", "100,000.00", "99,999.99"}},
    {"a paid amount beyond any amount",
     {{1, "1.00"}},
     false,
     "0",
     "0",
     "0",
     "1234567890123456789",
     "",
     "",
     "",
     "",
     "",
     {"paid", "1234567890123456789"}},
};

TEST(OrderComputation, HandWorkedOrders) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    OrderAmounts a = amountsOf(c);
    // ComputeOrder works on the order in place, so a copy is kept to show that a refusal left it
    // alone.
    const OrderAmounts before = a;
    // The result is the message for the user; an empty one means the order was computed.
    const std::string refused = ComputeOrder(a, money(c.rate));
    if (!c.refusal.empty()) {
      for (const std::string& word : c.refusal) EXPECT_NE(refused.find(word), std::string::npos) << refused;
      // Nothing changed, nothing cut.
      EXPECT_EQ(a.subTotal, before.subTotal);
      // In the subtotal case each line of 50,000.00 is within its own limit, yet its total must
      // not appear either: amounts are stored only once every limit has been passed.
      EXPECT_EQ(a.lineTotal[0], before.lineTotal[0]);
      EXPECT_EQ(a.balance, before.balance);
      EXPECT_EQ(a.paid, before.paid);
      continue;
    }
    // A failed ASSERT leaves the whole test, so the cases after it are not tried; the EXPECTs
    // below let them go on.
    ASSERT_EQ(refused, "");
    EXPECT_EQ(cents(a.subTotal), c.subTotal);
    EXPECT_EQ(cents(a.tax), c.tax);
    EXPECT_EQ(cents(a.total), c.total);
    EXPECT_EQ(a.balance, c.balance);
    // The paid text is tidied as well: "100.00" becomes "100" and "  20.50" becomes "20.5", while
    // a blank stays blank although it counts as 0.
    EXPECT_EQ(a.paid, c.paidAfter);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(a.lineTotal[i], (Decimal(c.lines[i].quantity) * money(c.lines[i].price)).rounded(2));
  }
}

TEST(OrderComputation, StepsComputeOnlyTheirPart) {
  OrderAmounts a;
  a.quantity[0] = 3;
  a.price[0] = money("19.99");
  a.quantity[1] = 2;  // its price entry has not been visited: line 2 is not counted yet
  a.price[1] = money("5.00");
  a.shipping = money("4.00");
  a.paid = "10";
  ASSERT_EQ(ComputeOrder(a, Decimal(), OrderStep::Line, 1), "");
  EXPECT_EQ(cents(a.lineTotal[0]), "59.97");
  EXPECT_EQ(cents(a.lineTotal[1]), "0.00");
  EXPECT_EQ(cents(a.total), "63.97");
  EXPECT_EQ(a.balance, "");  // the balance follows the paid entry only

  // A typed total is replaced by the total step; the balance step alone
  // works from subtotal, tax and shipping.
  a.total = money("1.00");
  // 59.97 + 0 + 4.00 - 10 = 53.97. Had the step started from the typed total, the balance would be
  // 1.00 - 10 = -9.
  ASSERT_EQ(ComputeOrder(a, Decimal(), OrderStep::Balance), "");
  EXPECT_EQ(a.balance, "53.97");
  EXPECT_EQ(cents(a.total), "1.00");
  ASSERT_EQ(ComputeOrder(a, Decimal(), OrderStep::Total), "");
  EXPECT_EQ(cents(a.total), "63.97");
}

TEST(OrderComputation, AmountTexts) {
  // Leading blanks are skipped and reading stops at the first character that cannot belong to the
  // number, so "12.50 paid" gives 12.5. A text with no digits to read counts as 0 and is not
  // refused.
  const std::vector<std::pair<const char*, const char*>> read = {
      {"", "0"},    {"   ", "0"}, {"40", "40"}, {"  -3.5", "-3.5"}, {"12.50 paid", "12.5"},
      {"abc", "0"}, {"7.", "7"},  {"-", "0"},   {"0.10", "0.1"},    {"-0", "0"}};
  for (const auto& [text, value] : read) {
    auto d = AmountOfText(text);
    ASSERT_TRUE(d) << text;
    EXPECT_EQ(ShortestText(*d), value) << text;
  }
  // Too many digits give no value at all, unlike "abc", which gives 0; ComputeOrder can then
  // refuse the paid amount instead of working with a wrong one.
  EXPECT_FALSE(AmountOfText("1234567890123456789"));
  EXPECT_EQ(ShortestText(money("-40.030")), "-40.03");
  // A zero held with two decimals loses them too, so a settled balance is written as "0" and not
  // "0.00".
  EXPECT_EQ(ShortestText(Decimal::fromUnits(0, 2)), "0");
}

TEST(OrderComputation, ShippingAndQuantityRefusalsNameTheirLimits) {
  // The amount is past the limit before rounding, and the message shows it to the cent: 1000.004
  // appears as 1,000.00.
  const std::string shipping = ShippingRefusal(money("1000.004"));
  EXPECT_NE(shipping.find("shipping"), std::string::npos);
  EXPECT_NE(shipping.find("1,000.00"), std::string::npos);
  EXPECT_NE(shipping.find("999.99"), std::string::npos);
  EXPECT_NE(QuantityRefusal().find("255"), std::string::npos);
}

}  // namespace
}  // namespace tolve
