#include <gtest/gtest.h>

#include <random>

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
      {"z", "\xe0", -1, 1},                                          // bytes compare unsigned; à sorts with a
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

std::string stored(std::string_view cp1252) {
  std::string out = "kept";  // appended to
  appendStoredText(out, cp1252);
  return out.substr(4);
}
std::string fromStored(std::string_view utf8) {
  std::string out = "a longer text held before";  // replaced
  assignFromStoredText(out, utf8);
  return out;
}

// Text at rest is UTF-8 that comes back whole: every byte, the undefined five
// and the bytes of a position included. What another tool wrote reads as the
// program can hold it.
TEST(Text, TextAtRestIsUtf8AndComesBackWhole) {
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  EXPECT_TRUE(isValidUtf8(stored(every)));
  EXPECT_EQ(fromStored(stored(every)), every);
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"J\xf6rg", "J\xc3\xb6rg"},
      {"\x80\x93", "\xe2\x82\xac\xe2\x80\x9c"},  // euro sign, curly quote
      {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stored(c.cp1252), c.utf8) << c.cp1252;
    EXPECT_EQ(fromStored(c.utf8), c.cp1252) << c.utf8;
  }
  const Case fromTools[] = {
      {"caf\xe9 m", "caf\xe9 m"},  // Windows-1252 bytes, not UTF-8: read as they are
      {"a?b",
       "a\xe4\xb8\xad"
       "b"},              // a character outside the code page
      {"?", "\xc2\x80"},  // a control character the code page has not
      {"\xc3", "\xc3"},   // cut short at the end
  };
  for (const Case& c : fromTools) EXPECT_EQ(fromStored(c.utf8), c.cp1252) << c.utf8;
}

// Keys at rest compare exactly as the program's text does, so no order
// changes with the text's form at rest; characters outside the code page
// come after every one of it, in their own order.
TEST(Text, KeysAtRestCompareAsTheProgramsText) {
  const char* const names[] = {"\xc9mile Zola",
                               "zo\xeb",
                               "J\xf6rg M\xfcller",
                               "JORG",
                               "j\xd6RG m\xdcLLER",
                               "\x8a\xe1rka",
                               "Zeno",
                               "\xc5sa",
                               "\xe9mile",
                               "Ana   ",
                               "Ana",
                               "ana!",
                               "",
                               " ",
                               "\x80",
                               "\x81",
                               "\x9f",
                               "\xff",
                               "a\x01"};
  std::vector<std::string> texts(std::begin(names), std::end(names));
  std::mt19937 random(58);  // and random texts of every byte, some with a common start
  for (int i = 0; i < 400; ++i) {
    std::string t = i % 2 ? texts[static_cast<size_t>(i) % 19] : std::string();
    for (int n = static_cast<int>(random() % 6); n > 0; --n) t += static_cast<char>(random() % 256);
    texts.push_back(t);
  }
  for (const std::string& a : texts)
    for (const std::string& b : texts)
      ASSERT_EQ(compareStoredNoCase(stored(a), stored(b)), compareNoCase(a, b)) << a << " / " << b;

  const std::string han = "\xe4\xb8\xad", hiragana = "\xe3\x81\x82";
  EXPECT_EQ(compareStoredNoCase(han, stored("\xff")), 1);
  EXPECT_EQ(compareStoredNoCase(hiragana, han), -1);
  EXPECT_EQ(compareStoredNoCase("x" + han + "  ", "X" + han), 0);
  EXPECT_EQ(compareStoredNoCase("caf\xe9", stored("CAF\xc9")), 0);  // bytes that are not UTF-8 as they are
}

}  // namespace
}  // namespace tolve::text
