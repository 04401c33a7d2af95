#include <gtest/gtest.h>

#include "platform/values/text.h"

namespace tolve::text {
namespace {

TEST(Text, FitPadsOrClipsAndTrimsOnlySpaces) {
  EXPECT_EQ(fit("abc", 5), "abc  ");
  EXPECT_EQ(fit("abcdef", 3), "abc");
  EXPECT_EQ(fit("", 2), "  ");
  EXPECT_EQ(trimRight("  a b  "), "  a b");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("\ta\t"), "\ta\t");
  EXPECT_TRUE(isBlank("   "));
  EXPECT_TRUE(isBlank(""));
  EXPECT_FALSE(isBlank("  x"));
}

TEST(Text, ComparisonPadsTheShorterWithSpaces) {
  struct Case {
    const char* a;
    const char* b;
    int plain;
    int noCase;
  };
  const Case cases[] = {
      {"abc", "abc   ", 0, 0},    {"abc", "ABC", 1, 0},
      {"ab", "ab!", -1, -1},                                         // '!' sorts after the padding space
      {"ab\x01", "ab", -1, -1},                                      // a control character sorts before it
      {"Smith", "smyth", -1, -1}, {"\xe9t\xe9", "\xc9T\xc9", 1, 0},  // été / ÉTÉ
      {"z", "\xe0", -1, -1},                                         // bytes compare unsigned: à after z
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare(c.a, c.b), c.plain) << c.a << " / " << c.b;
    EXPECT_EQ(compare(c.b, c.a), -c.plain) << c.b << " / " << c.a;
    EXPECT_EQ(compareNoCase(c.a, c.b), c.noCase) << c.a << " / " << c.b;
  }
}

TEST(Text, UpperCaseTable) {
  // Every byte: ASCII and the accented lower-case letters rise, nothing else moves.
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 'a' && c <= 'z') expected = c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) expected = c - 0x20;
    if (c == 0x9A) expected = 0x8A;  // š
    if (c == 0x9C) expected = 0x8C;  // œ
    if (c == 0x9E) expected = 0x8E;  // ž
    if (c == 0xFF) expected = 0x9F;  // ÿ
    EXPECT_EQ(static_cast<unsigned char>(toUpper(static_cast<char>(c))), expected) << "byte " << c;
  }
  EXPECT_EQ(upper("stra\xdf"
                  "e \xb5 \xf7"),
            "STRA\xdf"
            "E \xb5 \xf7");  // ß, µ and ÷ stay
}

TEST(Text, Utf8Conversion) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const Case roundTrips[] = {
      {"plain", "plain"},
      {"caf\xe9", "caf\xc3\xa9"},
      {"\x80 5", "\xe2\x82\xac 5"},                // euro sign
      {"\x93q\x94", "\xe2\x80\x9cq\xe2\x80\x9d"},  // curly quotes
      {"\x9f\xff", "\xc5\xb8\xc3\xbf"},            // Ÿ ÿ
  };
  for (const Case& c : roundTrips) {
    EXPECT_EQ(toUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(fromUtf8(c.utf8), c.cp1252);
    EXPECT_TRUE(isValidUtf8(c.utf8));
  }
  const Case oneWay[] = {
      {"?", "\xe4\xb8\xad"},  // a character outside the code page
      {"a?b",
       "a\xf0\x9f\x98\x80"
       "b"},  // four-byte sequence
      {"a?b",
       "a\xc3"
       "b"},                    // truncated sequence: one "?"
      {"?", "\xe2\x82"},        // truncated at the end
      {"??", "\xc0\xaf"},       // overlong form
      {"???", "\xed\xa0\x80"},  // surrogate
      {"?x",
       "\xff"
       "x"},               // never valid
      {"??", "\x80\x80"},  // stray continuation bytes
  };
  for (const Case& c : oneWay) {
    EXPECT_EQ(fromUtf8(c.utf8), c.cp1252) << c.utf8;
  }
  EXPECT_FALSE(isValidUtf8("a\xc3"));
  EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));
  EXPECT_TRUE(isValidUtf8("\xf0\x9f\x98\x80"));
  EXPECT_EQ(toUtf8("\x81\x8d"), "??");  // bytes the code page leaves undefined
}

}  // namespace
}  // namespace tolve::text
