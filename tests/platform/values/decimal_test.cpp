/*
 * Checks a decimal number that keeps its count of places and holds at most 18 digits. Texts go in
 * through parse and results are mostly compared as text, because toString also shows the places
 * kept, which a comparison by value would not. Results too large for the digits must throw, while
 * excess decimals are rounded away.
 */
#include <gtest/gtest.h>

#include "platform/values/decimal.h"

namespace tolve {
namespace {

// A text that does not parse is reported and replaced by zero, so the test goes on without reading
// an empty optional.
Decimal D(const char* s) {
  auto d = Decimal::parse(s);
  EXPECT_TRUE(d.has_value()) << s;
  return d.value_or(Decimal(0));
}

TEST(Decimal, ParseAndPlainText) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"12.5", "12.5"},
      {"-0.07250", "-0.07250"},
      {"1,234.50", "1234.50"},
      {" 3 ", "3"},
      {"+7", "7"},
      {".5", "0.5"},
      {"5.", "5"},
      {"-0", "0"},
      {"007", "7"},
      {"12,345,678.9", "12345678.9"},
      {"999999999999999999", "999999999999999999"},
      {"0.1234567890123456789", "0.123456789012345679"},  // rounded to 18 places
  };
  for (const Case& c : cases) EXPECT_EQ(D(c.in).toString(), c.out) << c.in;
  // A comma is accepted only between full groups of three digits, with one to three digits before
  // the first.
  for (const char* bad : {"", "  ", "abc", "12a", "1.2.3", "--1", "1,", ",1", "1 2", "1,23", "1234,567", "1,2345",
                          "1,234,56", "$5", ".", "-"})
    EXPECT_FALSE(Decimal::parse(bad).has_value()) << bad;
  // Well-formed text that is too large throws instead of giving an empty result. Here that takes
  // 19 digits.
  EXPECT_THROW(Decimal::parse("1000000000000000000"), DecimalOverflow);
  EXPECT_THROW(Decimal::parse("99999999999999999.99"), DecimalOverflow);
}

TEST(Decimal, Arithmetic) {
  struct Case {
    const char* a;
    char op;
    const char* b;
    int places;  // round the result to this; -1 keeps it
    const char* result;
  };
  const Case cases[] = {
      {"1.03", '*', "3", -1, "3.09"},
      {"0.06000", '*', "2.75", 2, "0.17"},    // half away from zero, not banker's
      {"0.07250", '*', "100.00", 2, "7.25"},  // sales tax on a subtotal
      {"0.07250", '*', "100.00", -1, "7.2500000"},
      {"-0.06000", '*', "2.75", 2, "-0.17"},
      {"0.1", '+', "0.2", -1, "0.3"},
      {"10", '-', "0.01", -1, "9.99"},
      {"-1.005", '+', "0", 2, "-1.01"},
      {"1", '/', "3", -1, "0.333333"},
      {"2", '/', "3", 2, "0.67"},
      {"-2", '/', "3", 2, "-0.67"},
      {"10.00", '/', "4", -1, "2.500000"},
      {"0.000000001", '*', "0.000000001", -1, "0.000000000000000001"},
      {"0.0000000001", '*', "0.000000001", -1, "0.000000000000000000"},  // beyond 18 places: rounds
      {"123456789.123456789", '*', "10", -1, "1234567891.23456789"},     // gives up decimals, not digits
  };
  for (const Case& c : cases) {
    const Decimal a = D(c.a), b = D(c.b);
    Decimal r = c.op == '*' ? a * b : c.op == '+' ? a + b : c.op == '-' ? a - b : a / b;
    // With -1 the natural number of places shows: a product adds those of its factors, so 0.07250
    // * 100.00 has 5 + 2 = 7, and the quotients here have six.
    if (c.places >= 0) r = r.rounded(c.places);
    EXPECT_EQ(r.toString(), c.result) << c.a << c.op << c.b;
  }
  // The quotient 0.125 is a tie at two places, and both signs move away from zero.
  EXPECT_EQ(Decimal::divide(D("1"), D("8"), 2).toString(), "0.13");
  EXPECT_EQ(Decimal::divide(D("-1"), D("8"), 2).toString(), "-0.13");
  EXPECT_THROW(Decimal::divide(D("1"), D("0.00"), 2), std::domain_error);
}

TEST(Decimal, OverflowIsReportedNeverWrapped) {
  const Decimal big = D("999999999999999999");
  // The sum, 10^18, would still fit a 64-bit integer, so it is the 18-digit limit that has to
  // throw.
  EXPECT_THROW(big + Decimal(1), DecimalOverflow);
  EXPECT_THROW(-big - Decimal(1), DecimalOverflow);
  EXPECT_THROW(big * Decimal(10), DecimalOverflow);
  // Asking for more places can overflow too: 17 whole digits and two decimals make 19.
  EXPECT_THROW(D("99999999999999999.9").rounded(2), DecimalOverflow);
  EXPECT_THROW(Decimal::divide(big, D("0.1"), 0), DecimalOverflow);
  EXPECT_THROW(Decimal(INT64_MAX), DecimalOverflow);
  // A field's digits: DECIMAL(7,2) holds 99999.99 and no more.
  EXPECT_EQ(D("99999.994").checkedFor(7, 2).toString(), "99999.99");
  // Rounding comes before the digit check: 99999.995 becomes 100000.00, which needs eight digits,
  // while 99999.994 above rounds down and fits.
  EXPECT_THROW(D("99999.995").checkedFor(7, 2), DecimalOverflow);
  EXPECT_THROW(D("-100000").checkedFor(7, 2), DecimalOverflow);
  EXPECT_EQ(D("1234567").checkedFor(7, 0).toString(), "1234567");
}

TEST(Decimal, CompareAcrossScalesAndConvert) {
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_LT(D("-2"), D("-1.99"));
  EXPECT_GT(D("0.001"), D("0"));
  // Conversion to an integer cuts toward zero; rounding down would give -8.
  EXPECT_EQ(D("-7.99").toInt(), -7);
  EXPECT_EQ(D("7.99").toInt(), 7);
  EXPECT_DOUBLE_EQ(D("2.25").toDouble(), 2.25);
  EXPECT_EQ(Decimal::fromUnits(-5, 3).toString(), "-0.005");
  EXPECT_EQ(D("2.5").rounded(0).toString(), "3");
  EXPECT_EQ(D("-2.5").rounded(0).toString(), "-3");
  EXPECT_EQ(D("2.4").rounded(3).toString(), "2.400");
}

}  // namespace
}  // namespace tolve
