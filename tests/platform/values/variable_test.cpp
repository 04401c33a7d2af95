#include <gtest/gtest.h>

#include "platform/values/variable.h"

namespace tolve {
namespace {

TEST(Variable, StringIsFixedWidth) {
  StringVariable s(5);
  EXPECT_EQ(s.text(), "     ");
  s = "abcdefg";
  EXPECT_EQ(s.value(), "abcde");
  // A text taken from the variable's own value (it is set in place).
  s.setText(std::string_view(s.value()).substr(2));
  EXPECT_EQ(s.value(), "cde  ");
  s = "ab";
  EXPECT_EQ(s.value(), "ab   ");
  EXPECT_EQ(s.trimmed(), "ab");
  s.setText(" 12.5");
  EXPECT_EQ(s.number().toString(), "12.5");
  s = "n/a";
  EXPECT_TRUE(s.number().isZero());
  // Digits too many for any number (an account number): not a number, never a throw.
  StringVariable account(20);
  account = "12345678901234567890";
  EXPECT_TRUE(account.number().isZero());
  EXPECT_FALSE(account.isBlankOrZero());
  s.setNumber(Decimal::fromUnits(-125, 1));
  EXPECT_EQ(s.value(), "-12.5");
  // Clipping a number's digits would store another number.
  StringVariable narrow(2);
  EXPECT_THROW(narrow.setNumber(Decimal(123)), DecimalOverflow);
  EXPECT_TRUE(narrow.isBlankOrZero());
  StringVariable other(3);
  other = s;
  EXPECT_EQ(other.value(), "-12");
  s.clear();
  EXPECT_TRUE(s.isBlankOrZero());
  // A shorter value after a longer one leaves nothing of it, however it is set.
  StringVariable line(12);
  line = "abcdefghij";
  line = "xy";
  EXPECT_EQ(line.value(), "xy          ");
  line.clear();
  EXPECT_EQ(line.value(), std::string(12, ' '));
  line = "z";
  StringVariable copy(12);
  copy = "0123456789AB";
  copy = line;
  EXPECT_EQ(copy.value(), "z           ");
}

TEST(Variable, DecimalRoundsAndChecksItsDigits) {
  DecimalVariable rate(7, 5);
  rate.setText("0.07250");
  EXPECT_EQ(rate.text(), "0.07250");
  DecimalVariable amount(7, 2);
  amount.setText("12.345");
  EXPECT_EQ(amount.text(), "12.35");
  amount.setText("not a number");
  EXPECT_EQ(amount.text(), "0.00");
  EXPECT_TRUE(amount.isBlankOrZero());
  EXPECT_THROW(amount.setText("100000"), DecimalOverflow);
  EXPECT_THROW(amount = Decimal::fromUnits(-9999999, 1), DecimalOverflow);
  EXPECT_EQ(amount.text(), "0.00");  // a failed set changes nothing
  amount = Decimal::fromUnits(-9999999, 2);
  EXPECT_EQ(amount.text(), "-99999.99");
  EXPECT_EQ(amount.size(), 7);
  EXPECT_EQ(amount.places(), 2);
}

TEST(Variable, IntegersKeepTheirRange) {
  struct Case {
    ValueType type;
    int64_t lowest, highest;
  };
  const Case cases[] = {
      {ValueType::Long, INT32_MIN, INT32_MAX},
      {ValueType::Short, -32768, 32767},
      {ValueType::Byte, 0, 255},
  };
  for (const Case& c : cases) {
    IntegerVariable v(c.type);
    v.set(c.lowest);
    EXPECT_EQ(v.value(), c.lowest);
    v.set(c.highest);
    EXPECT_EQ(v.value(), c.highest);
    EXPECT_THROW(v.set(c.lowest - 1), DecimalOverflow);
    EXPECT_THROW(v.set(c.highest + 1), DecimalOverflow);
    EXPECT_EQ(v.value(), c.highest);
  }
  LongVariable l;
  l.setNumber(Decimal::fromUnits(25, 1));
  EXPECT_EQ(l.value(), 3);  // half away from zero
  l.setText("-7");
  EXPECT_EQ(l.text(), "-7");
  l.setText("abc");
  EXPECT_EQ(l.value(), 0);
  ByteVariable b;
  EXPECT_THROW(b.setText("-1"), DecimalOverflow);
  ShortVariable s;
  s = 12;
  EXPECT_EQ(s.number().toString(), "12");
}

TEST(Variable, MemoAndBlob) {
  MemoVariable m(4);
  m = "abcdef";
  EXPECT_EQ(m.value(), "abcd");
  m.clear();
  EXPECT_TRUE(m.isBlankOrZero());
  BlobVariable b;
  b.setText(std::string("\0\xff", 2));
  EXPECT_EQ(b.value().size(), 2u);
  EXPECT_FALSE(b.isBlankOrZero());
}

}  // namespace
}  // namespace tolve
