/*
 * Checks both directions of the pictures: values turned into shown text, and typed text turned
 * back into values, where an empty optional means that the entry is refused. The bulk is one table
 * whose rows name a picture, an input and an expected result; run picks the call for a row and
 * brings its result to text, so that one comparison serves them all. After it come the parsing of
 * pictures, round trips that feed shown text back in, and variables of several types that are
 * filled by take and read by show and showInto.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::picture {
namespace {

// What a row does with its input.
enum Op {
  // The value is rounded to the picture's decimals, half away from zero: 1234.567 under @n$-10.2
  // shows as " $1,234.57". A value that needs more characters than the width shows as "#" over the
  // whole width: 1234.5 under @n$7.2 would need nine for "$1,234.50" and gives seven "#"s.
  Num,     // format a DECIMAL given as text
  // The picture decides what the number means: 58015 is 10/31/59 under @D1 but a plain count under
  // @n-13. A day number of zero or below shows as blanks at the picture's width, eight of them for
  // -5 under @D1.
  Int,     // format a whole number: LONG, day number or time
  // What happens to the text depends on the picture's kind. Under @s it is cut or padded ("abcd"
  // under @s3 gives "abc"), under a number picture the number it starts with counts ("3.5 each"
  // shows 3.50 and "none" shows 0.00), under a pattern its digits are laid out, and under a date
  // picture it is taken as a day number.
  Text,    // formatText
  // Stricter than showing: "12a" is refused, and so is a value the picture would have to round,
  // such as 12.345 with two decimals. "2.0" under @n2 is taken, since dropping the zero loses
  // nothing. A minus may stand before or after the number, but only once and only if the picture
  // has one.
  InNum,   // deformatNumber; expected as plain text
  // Two-digit years turn at 50: 1/5/49 is in 2049 and 1/5/50 in 1950. Blank input gives 0, which
  // means no date and is not a refusal. Mixed separators, as in 10-31/59, are refused.
  InDate,  // deformatDate; expected as the day number
  // Blank input gives 0. Parts out of range are refused, not carried over: 9:60 does not become
  // 10:00.
  InTime,  // deformatTime; expected as the time value
  // Gives the text to be stored: the full layout for a pattern (930 under @P##:##P becomes 09:30),
  // the day number in digits for a date. Text that is too long is refused where formatText would
  // cut it ("CAL" under @s2), but surplus trailing blanks are dropped ("C" with three blanks
  // becomes "C" with one).
  InText,  // deformatText
};

struct Row {
  const char* picture;
  Op op;
  // A std::string, not a literal, so that a row can compute its input, such as 1001 characters for
  // a width of 1000 or a day number from fromMDY.
  std::string input;
  // Kept apart from an empty string, which is a valid result: an empty entry under @D1 into a text
  // gives "", while 1/32/03 gives nothing.
  std::optional<std::string> expected;  // nothing: the input is rejected
};

// This is day 58015. Some rows use this constant and others spell the number out for the same
// date, so an error shared by fromMDY and deformatDate would still show up.
const int32_t k1959 = date::fromMDY(10, 31, 1959);

// One row per picture the program shows or takes values through, plus the
// conventions the pictures follow.
const Row kRows[] = {
    // Money.
    {"@n$*10.2", Num, "1234.5", "$*1,234.50"},
    {"@n$*10.2", Num, "12.5", "$****12.50"},
    {"@N$*10.2", Num, "0", "$*****0.00"},
    {"@n$*10.2", Num, "99999999", "##########"},
    {"@n$-10.2", Num, "-12.5", "   -$12.50"},
    {"@n$-10.2", Num, "1234.567", " $1,234.57"},
    {"@n$-10.2", Num, "-0.005", "    -$0.01"},  // half away from zero
    {"@n$10.2", Num, "12.5", "    $12.50"},
    {"@n$10.2", Num, "-12.5", "   -$12.50"},  // a minus is never hidden
    {"@n$7.2", Num, "12.5", " $12.50"},
    {"@n$7.2", Num, "1234.5", "#######"},
    {"@n$8.2", Num, "999.99", " $999.99"},
    {"@n-10.2", Num, "-1234.5", " -1,234.50"},
    {"@n-10.2", Num, "0", "      0.00"},
    {"@n-10.2b", Num, "0", "          "},
    {"@n-10.2b", Num, "5", "      5.00"},
    {"@n-10.2b", Num, "-0.004", "          "},
    {"@n-7.2", Num, "-12.5", " -12.50"},
    {"@n-7.2b", Num, "0.00", "       "},
    {"@n-7.3", Num, "-1.25", " -1.250"},
    {"@n7.3", Num, "8.5", "  8.500"},
    {"@n-5.3", Num, "1.5", "1.500"},
    {"@n-5.3", Num, "-1.5", "#####"},
    {"@n7.5", Num, "0.0725", "0.07250"},
    {"@n7.5", Num, "100", "#######"},
    {"@N30.9", Num, "12.5", "                  12.500000000"},
    // Whole numbers.
    {"@n-13", Int, "1001", "        1,001"},
    {"@n-15.0", Int, "-1234567", "     -1,234,567"},
    {"@n-15.0", Num, "2.5", "              3"},
    {"@n2", Int, "7", " 7"},
    {"@n2", Int, "123", "##"},
    {"@n2.0", Int, "15", "15"},
    {"@n3", Int, "42", " 42"},
    {"@N3", Int, "100", "100"},
    {"@N3", Int, "1000", "###"},
    {"@n3.0b", Int, "0", "   "},
    {"@n3.0b", Int, "5", "  5"},
    {"@n3b", Int, "0", "   "},
    {"@n4", Int, "999", " 999"},
    {"@N4", Int, "1234", "####"},  // the comma counts
    {"@n_7.0", Int, "1234567", "1234567"},
    {"@n_8", Int, "20001", "   20001"},
    {"@N_5", Int, "-42", "  -42"},
    {"N_3B", Int, "0", "   "},  // structures leave out the "@"
    {"N_3B", Int, "1234", "###"},
    {"N3", Int, "42", " 42"},
    {"N2", Int, "10", "10"},
    {"n2", Int, "5", " 5"},
    {"N4", Int, "12", "  12"},
    {"n5", Int, "12345", "#####"},
    {"n7.5", Num, "0.06", "0.06000"},
    {"n7.3", Num, "2.625", "  2.625"},
    {"n-7.3", Num, "-0.5", " -0.500"},
    {"d1", Int, std::to_string(k1959), "10/31/59"},
    {"S40", Text, "Tolve", "Tolve                                   "},
    {"s1", Text, "Y", "Y"},
    {"@N05", Int, "42", "00042"},
    {"@N05", Int, "-42", "-0042"},
    {"@n", Int, "1234", "1,234"},  // no width: as wide as it takes
    {"@N3", Int, "9223372036854775807", "###"},
    // Dates and times.
    {"@D1", Int, std::to_string(k1959), "10/31/59"},
    {"@d1", Int, std::to_string(date::fromMDY(2, 9, 2000)), "02/09/00"},
    {"@d1", Text, std::to_string(date::fromMDY(2, 9, 2000)), "02/09/00"},  // a day number kept as digits
    {"@d1", Text, "0", "        "},
    {"@D1", Int, "0", "        "},
    {"@D1", Int, "-5", "        "},
    {"@D2", Int, std::to_string(k1959), "10/31/1959"},
    {"@D4", Int, std::to_string(k1959), "October 31, 1959"},
    {"@d4", Int, std::to_string(date::fromMDY(5, 1, 2024)), "May 1, 2024"},
    {"@T1", Int, std::to_string(date::timeFromHMS(9, 5, 7)), "09:05"},
    {"@T4", Int, std::to_string(date::timeFromHMS(23, 59, 7)), "23:59:07"},
    {"@T1", Int, "0", "     "},
    // Patterns.
    {"@P###P", Int, "5", "005"},
    {"@P###P", Int, "1234", "###"},
    {"@P###P", Int, "0", "000"},
    {"@P###Pb", Int, "0", "   "},
    {"@P###Pb", Int, "12", "012"},
    {"@P##:##P", Int, "930", "09:30"},
    {"@P###-###-####P", Num, "5551234567", "555-123-4567"},
    {"@P###-###-####Pb", Int, "0", "            "},
    {"@P(###)-###-####P", Int, "5551234567", "(555)-123-4567"},
    {"P##:##P", Text, "1030", "10:30"},
    {"P###-###-####Pb", Text, "", "            "},
    // Text.
    {"@s", Text, "as long as it is", "as long as it is"},
    {"@s1", Text, "Yes", "Y"},
    {"@s2", Text, "CA", "CA"},
    {"@S2", Text, "C", "C "},
    {"@s3", Text, "abcd", "abc"},
    {"@s4", Text, "ab", "ab  "},
    {"@s5", Text, "12345", "12345"},
    {"@s6", Text, "Laser", "Laser "},
    {"@s8", Text, "A-100", "A-100   "},
    {"@s9", Text, "123456789x", "123456789"},
    {"@s10", Text, "Ground", "Ground    "},
    {"@S10", Text, "", "          "},
    {"@s12", Text, "90210-1234", "90210-1234  "},
    {"@s15", Text, "Smith", "Smith          "},
    {"@S15", Text, "Smith", "Smith          "},
    {"@s16", Text, "555-1234", "555-1234        "},
    {"@s16b", Text, "555-1234", "555-1234        "},
    {"@s20", Text, "Widget", "Widget              "},
    {"@S20", Text, "Widget", "Widget              "},
    {"@s25", Text, std::string(30, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxx"},
    {"@s30", Text, "Acme", "Acme                          "},
    {"@S30", Text, std::string(31, 'y'), "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
    {"@s33", Text, "Avery 5160", "Avery 5160                       "},
    {"@s40", Text, std::string(40, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    {"@S40", Text, std::string(41, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    {"@s50", Text, std::string(50, 'b'), "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
    {"@s60", Text, std::string(59, 'c'),
     "ccccccccccccccccccccccccccccccccccccccccccccccccccc"
     "cccccccc "},
    {"@s70", Text, std::string(71, 'd'), "dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd"},
    {"@s80", Text, "", "                                                                                "},
    {"@S80", Text, std::string(80, 'e'),
     "eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"},
    // Text through number and pattern pictures: the text is read as a number / its digits.
    {"@N3", Text, "12 ", " 12"},
    {"@n$*10.2", Text, "12.5", "$****12.50"},
    {"@n-7.2", Text, "3.5 each", "   3.50"},
    {"@n-7.2", Text, "none", "   0.00"},
    {"@P##:##P", Text, "10:30", "10:30"},
    {"@P##:##P", Text, "930", "09:30"},
    {"@P##:##P", Text, "", "     "},
    {"@P(###)-###-####P", Text, "5551234567     ", "(555)-123-4567"},
    {"@P(###)-###-####P", Text, "(555)-123-4567", "(555)-123-4567"},
    {"@P###-###-####Pb", Text, "555-123-4567", "555-123-4567"},
    {"@P###-###-####P", Text, "55512345678", "############"},
    {"@P###Pb", Text, "000", "   "},
    {"@P###P", Text, "0000000", "000"},

    // Entry into numbers.
    {"@n$-10.2", InNum, "$1,234.50", "1234.50"},
    {"@n$-10.2", InNum, " -12.5 ", "-12.50"},
    {"@n$-10.2", InNum, "12-", "-12.00"},
    {"@n$-10.2", InNum, "$-12", "-12.00"},
    {"@n$-10.2", InNum, "-$-12", std::nullopt},
    {"@n$-10.2", InNum, "$$12", std::nullopt},
    {"@n$-10.2", InNum, "", "0.00"},
    {"@n$-10.2", InNum, "12.345", std::nullopt},  // more decimals than the picture holds
    {"@n$-10.2", InNum, "12.50", "12.50"},
    {"@n$-10.2", InNum, "99999999", std::nullopt},  // wider than the picture
    {"@n$-10.2", InNum, "12a", std::nullopt},
    {"@n$-10.2", InNum, "1.2.3", std::nullopt},
    {"@n$*10.2", InNum, "$***12.50", "12.50"},
    {"@n-10.2", InNum, "-999.99", "-999.99"},
    {"@n-10.2", InNum, "--5", std::nullopt},
    {"@n2", InNum, "15", "15"},
    {"@n2", InNum, "123", std::nullopt},
    {"@n2", InNum, "1a", std::nullopt},
    {"@n2", InNum, "-5", std::nullopt},  // no minus in the picture
    {"@n2", InNum, "2.5", std::nullopt},
    {"@n2", InNum, "2.0", "2"},
    {"@n2.0", InNum, "31", "31"},
    {"@n3", InNum, "100", "100"},
    {"@n3", InNum, "1000", std::nullopt},
    {"@n-13", InNum, "1001", "1001"},
    {"@n-13", InNum, "1e5", std::nullopt},
    {"@n7.5", InNum, "0.0725", "0.07250"},
    {"@n7.5", InNum, "100", std::nullopt},
    {"@n_7.0", InNum, "1234567", "1234567"},
    {"@n_7.0", InNum, "12345678", std::nullopt},
    {"@N05", InNum, "00042", "42"},
    {"@n-7.3", InNum, "-1.25", "-1.250"},
    {"@P###Pb", InNum, "12", "12"},
    {"@P###Pb", InNum, "", "0"},
    {"@P###P", InNum, "1234", std::nullopt},
    // A sign only where the picture allows one, blanks around it or not.
    {"@n$10.2", InNum, "$ -5", std::nullopt},
    {"@n$10.2", InNum, "\t-5", std::nullopt},
    {"@n10.2", InNum, "- 5", std::nullopt},
    {"@n10.2", InNum, "5 -", std::nullopt},
    {"@n10.2", InNum, "+5", std::nullopt},
    {"@n10.2", InNum, "5 5", std::nullopt},
    {"@n$-10.2", InNum, "$ -5", "-5.00"},
    {"@n-10.2", InNum, "5 -", "-5.00"},
    // A pattern takes back what it shows, digits standing in its layout included.
    {"@P8#####P", InNum, "800515", "515"},
    {"@P8#####P", InNum, "00515", "515"},
    {"@P8#####P", InText, "800515", "800515"},
    {"@P2#P", InNum, "25", "5"},
    {"@P(-#q#) P", InNum, "(-1q2) ", "12"},
    {"@P(-#q#) P", InText, "(-1q2) ", "(-1q2) "},
    {"@P###-###-####P", InNum, "555-123-4567", "5551234567"},
    {"@s10", InNum, "12.5", "12.5"},
    {"@s10", InNum, "twelve", std::nullopt},
    // Entry into dates and times.
    {"@D1", InDate, "10/31/59", std::to_string(k1959)},
    {"@d1", InDate, "10/31/1959", "58015"},
    {"@D1", InDate, "1/5/00", std::to_string(date::fromMDY(1, 5, 2000))},
    {"@D1", InDate, "1/5/49", std::to_string(date::fromMDY(1, 5, 2049))},
    {"@D1", InDate, "1/5/50", std::to_string(date::fromMDY(1, 5, 1950))},
    {"@D1", InDate, "02/29/2000", "72746"},
    {"@D1", InDate, "1-1-1801", "4"},
    {"@D1", InDate, "  ", "0"},
    {"@D1", InDate, "13/45/99", std::nullopt},
    {"@D1", InDate, "2/30/2023", std::nullopt},
    {"@D1", InDate, "2/29/2023", std::nullopt},
    {"@D1", InDate, "0/10/2023", std::nullopt},
    {"@D1", InDate, "12/31/1800", std::nullopt},
    {"@D1", InDate, "1/1/10000", std::nullopt},
    {"@D1", InDate, "1/1/199", std::nullopt},
    {"@D1", InDate, "10-31/59", std::nullopt},
    {"@D1", InDate, "10/31", std::nullopt},
    {"@D1", InDate, "123/1/2000", std::nullopt},
    {"@N-14", InDate, "-4294967196", std::nullopt},  // not a day number, whatever its low bits
    {"@D1", InDate, "today", std::nullopt},
    {"@D2", InDate, "10/31/1959", "58015"},
    {"@D4", InDate, "October 31, 1959", "58015"},
    {"@d4", InDate, "oct 31 1959", "58015"},
    {"@D4", InDate, "Octember 31, 1959", std::nullopt},
    {"@D4", InDate, "October 32, 1959", std::nullopt},
    {"@n2", InDate, "3", std::nullopt},  // before the first day
    {"@T1", InTime, "9:30", std::to_string(date::timeFromHMS(9, 30, 0))},
    {"@T4", InTime, "23:59:07", std::to_string(date::timeFromHMS(23, 59, 7))},
    {"@T1", InTime, "", "0"},
    {"@T1", InTime, "24:00", std::nullopt},
    {"@T1", InTime, "9:60", std::nullopt},
    {"@T1", InTime, "9.30", std::nullopt},
    // Entry into text.
    {"@s2", InText, "CA", "CA"},
    {"@s2", InText, "CAL", std::nullopt},
    {"@s2", InText, "C   ", "C "},
    {"@S15", InText, "abc", "abc            "},
    {"@s16b", InText, "555-1234", "555-1234        "},
    {"@S1000", InText, std::string(1000, 'z'), std::string(1000, 'z')},
    {"@S1000", InText, std::string(1001, 'z'), std::nullopt},
    {"@s255", InText, std::string(256, 'z'), std::nullopt},
    {"@P##:##P", InText, "10:30", "10:30"},
    {"@P##:##P", InText, "930", "09:30"},
    {"@P##:##P", InText, " 9:30", "09:30"},
    {"@P##:##P", InText, "", "     "},
    {"@P##:##P", InText, "1x:30", std::nullopt},
    {"@P##:##P", InText, "12345", std::nullopt},
    {"@P###-###-####P", InText, "5551234567", "555-123-4567"},
    {"@P###-###-####P", InText, "555-123-4567", "555-123-4567"},
    {"@P###-###-####P", InText, "555-1234-567", std::nullopt},
    {"@P###-###-####Pb", InText, "", "            "},
    {"@P(###)-###-####P", InText, "(555)-123-4567", "(555)-123-4567"},
    {"@N3", InText, "12", " 12"},
    {"@N3", InText, "1234", std::nullopt},
    // A date entered into a text is kept as its day number, which the same
    // picture shows again as the date.
    {"@D1", InText, "1/2/03", std::to_string(date::fromMDY(1, 2, 2003))},
    {"@D1", InText, "", ""},
    {"@D1", InText, "1/32/03", std::nullopt},
    {"@Q9", InText, "as typed", "as typed"},  // an unknown picture takes text as it shows it
    {"@Q9", Text, "as typed", "as typed"},
};

// Turns each result into text or nothing, the form in which a row states its expectation.
std::optional<std::string> run(const Row& r) {
  switch (r.op) {
    case Num:
      // The parse result is dereferenced unchecked, so the input of a Num row must be a valid
      // decimal.
      return format(*Decimal::parse(r.input), r.picture);
    case Int:
      // stoll throws on text that is not a number or does not fit, which would end the whole table
      // test; the largest input used here is 9223372036854775807, the top of the 64-bit range.
      return format(static_cast<int64_t>(std::stoll(r.input)), r.picture);
    case Text:
      return formatText(r.input, r.picture);
    case InNum:
      // toString keeps trailing zeros, so the row also checks the number of decimals: "$1,234.50"
      // must come back as 1234.50, and "2.0" under @n2 as 2.
      if (auto d = deformatNumber(r.input, r.picture)) return d->toString();
      return std::nullopt;
    case InDate:
      // The result must not be a wider number cut to 32 bits: -4294967196 fits @N-14 with its
      // commas and minus, and its low 32 bits alone would read as 100, a plausible day.
      if (auto d = deformatDate(r.input, r.picture)) return std::to_string(*d);
      return std::nullopt;
    case InTime:
      if (auto t = deformatTime(r.input, r.picture)) return std::to_string(*t);
      return std::nullopt;
    case InText:
      return deformatText(r.input, r.picture);
  }
  // Each Op returns above. A new Op without a case would end up here and look like a refusal, so a
  // row that expects one would pass without testing anything.
  return std::nullopt;
}

TEST(Picture, Table) {
  for (const Row& r : kRows) {
    const std::optional<std::string> got = run(r);
    // EXPECT and not ASSERT, so one wrong row does not hide those after it. Op is an unscoped enum
    // and prints as its position: "op 3" is InNum.
    EXPECT_EQ(got, r.expected) << r.picture << " op " << r.op << " input \"" << r.input << "\"";
  }
}

// Each picture's kind and width, and how many characters an entry under it
// takes (0: no bound, the value checked when it is committed).
TEST(Picture, ParseAndWidth) {
  struct Case {
    const char* picture;
    Kind kind;
    // The characters the picture shows. Layout characters count, the trailing b does not:
    // @P###-###-####Pb is 12 wide. @D4 is 18 wide, enough for "September 30, 1959". An invalid
    // picture has width 0, and so has @s, which is valid but sets no width.
    int width;
    // Equals the width for text and patterns that have one. Numbers, dates and times give 0, since
    // what is typed may be longer than what is shown: @D1 is 8 wide but takes 10/31/1959.
    int typed;
  };
  const Case cases[] = {
      {"@s15", Kind::Text, 15, 15},     {"@n$*10.2", Kind::Number, 10, 0}, {"@n-7.2b", Kind::Number, 7, 0},
      {"@D1", Kind::Date, 8, 0},        {"@D2", Kind::Date, 10, 0},        {"@D4", Kind::Date, 18, 0},
      {"@T1", Kind::Time, 5, 0},        {"@P##:##P", Kind::Pattern, 5, 5}, {"@P###-###-####Pb", Kind::Pattern, 12, 12},
      {"", Kind::Invalid, 0, 0},        {"S40", Kind::Text, 40, 40},       {"@x5", Kind::Invalid, 0, 0},
      {"@s15x", Kind::Invalid, 0, 0},   {"@D9", Kind::Invalid, 0, 0},      {"@P###", Kind::Invalid, 0, 0},
      {"@PabcP", Kind::Invalid, 0, 0},  {"@", Kind::Invalid, 0, 0},        {"x15", Kind::Invalid, 0, 0},
      {"P##:##P", Kind::Pattern, 5, 5}, {"@P", Kind::Invalid, 0, 0},       {"@PP", Kind::Invalid, 0, 0},
      {"@n7.", Kind::Invalid, 0, 0},    {"@n3.99", Kind::Invalid, 0, 0},   {"@s", Kind::Text, 0, 0},
  };
  for (const Case& c : cases) {
    const Picture p = parse(c.picture);
    EXPECT_EQ(p.kind, c.kind) << c.picture;
    EXPECT_EQ(p.width, c.width) << c.picture;
    // entryWidth gets the picture's text, not the parsed p, so it is checked separately from
    // parse.
    EXPECT_EQ(entryWidth(c.picture), c.typed) << c.picture;
  }
}

// What a picture shows, it takes back unchanged.
TEST(Picture, EntryTakesBackWhatIsShown) {
  // Covers fill characters, currency signs, leading zeros, pictures without commas, and pictures
  // with and without a minus, as each adds or removes characters that the entry side has to cope
  // with.
  const char* pictures[] = {"@n$*10.2", "@n$-10.2", "@n-10.2", "@n-7.3", "@n_7.0", "@n7.5", "@N05", "@n-13"};
  const char* values[] = {"0", "1.5", "-2.25", "1234.5", "0.07250", "99"};
  for (const char* pic : pictures) {
    for (const char* v : values) {
      const Decimal d = *Decimal::parse(v);
      const std::string shown = format(d, pic);
      // The digits are gone once a value shows as "#"s, so there is nothing to take back: 1234.5
      // under @n7.5 would need 11 characters.
      if (shown.find('#') != std::string::npos) continue;
      // A minus is shown even where the picture has none, but is refused on entry: -2.25 under
      // @N05 shows as -0002 and cannot be typed back.
      if (d.isNegative() && !parse(pic).minus) continue;
      const auto back = deformatNumber(shown, pic);
      // ASSERT, because the next line dereferences the result.
      ASSERT_TRUE(back.has_value()) << pic << " " << shown;
      // Compared with the rounded value, as the picture drops the rest: 1.5 under @n-13 shows as 2
      // and comes back as 2.
      EXPECT_EQ(*back, d.rounded(parse(pic).decimals)) << pic << " " << shown;
    }
  }
  // Several of these have digits in their layout, which must not be mistaken for part of the
  // value: 515 under @P8#####P shows as 800515 and has to come back as 515, and 12 under @P1#1#P
  // shows as 1112.
  const char* patterns[] = {"@P8#####P", "@P(-#q#) P", "@P2#P", "@P##:##P", "@P###-###-####Pb", "@P1#1#P"};
  for (const char* pic : patterns) {
    // Whole numbers without a sign, the only ones a pattern can show in full, so the result is
    // compared with d itself and needs no rounding. Values with more digits than the pattern has
    // places are skipped below.
    for (const char* v : {"0", "5", "12", "515", "1030", "5551234567"}) {
      const Decimal d = *Decimal::parse(v);
      const std::string shown = format(d, pic);
      if (shown.find('#') != std::string::npos) continue;
      // Comparing the optional itself makes a refusal fail the check without a dereference. Zero
      // under the pattern ending in b shows as blanks, which must be read as 0.
      EXPECT_EQ(deformatNumber(shown, pic), d) << pic << " \"" << shown << "\"";
      // As text the laid-out form is what is kept, so it must pass through unchanged, layout
      // digits included.
      EXPECT_EQ(deformatText(shown, pic), shown) << pic << " \"" << shown << "\"";
    }
  }
  // The first day (January 1, 1801), an ordinary one, a leap day (February 29, 2000) and the last
  // one (December 31, 9999). @D2 and @D4 are used because they show four-digit years; @D1 would
  // show 1801 as 01, which is read as 2001.
  for (int32_t day : {4, 58015, 72746, 2994626}) {
    EXPECT_EQ(deformatDate(format(static_cast<int64_t>(day), "@D2"), "@D2"), day);
    EXPECT_EQ(deformatDate(format(static_cast<int64_t>(day), "@D4"), "@D4"), day);
  }
}

}  // namespace
}  // namespace tolve::picture

namespace tolve::picture {
namespace {

// Controls show and take every kind of variable through one pair of calls.
TEST(Picture, VariablesThroughPictures) {
  // The lengths matter below: name holds 10 characters, so "Smithsonian" (11) is refused under
  // @s10 but cut to "Smithsonia" when no picture is given.
  StringVariable phone(15), time(5), ext(3), name(10);
  // Seven digits with two decimals leave five before the point, so amount cannot hold 123456789
  // although @n-13 has room for its 11 characters.
  DecimalVariable amount(7, 2), rate(7, 5);
  LongVariable day;
  ShortVariable level;
  MemoVariable notes(20);
  struct Case {
    // Points to the variables above, which keep their values from one row to the next. The order
    // of the rows therefore matters: a refused entry is expected to show what the last accepted
    // one left.
    Variable* v;
    const char* picture;
    const char* input;
    bool taken;
    // Follows the row's picture, not the form of the entry: amount still holds -1234.50 when it
    // shows as -1,235 under @n-13.
    const char* shown;  // after the entry
  };
  const Case cases[] = {
      {&phone, "@P(###)-###-####P", "5551234567", true, "(555)-123-4567"},
      {&phone, "@P(###)-###-####P", "555123456789", false, "(555)-123-4567"},
      {&time, "@P##:##P", "930", true, "09:30"},
      {&time, "@P##:##P", "9:3x", false, "09:30"},
      {&ext, "@P###Pb", "12", true, "012"},
      {&ext, "@N3", "7", true, "  7"},
      {&name, "@s10", "Smith", true, "Smith     "},
      {&name, "@s10", "Smithsonian", false, "Smith     "},
      {&name, "", "Smithsonian", true, "Smithsonia"},
      {&amount, "@n$-10.2", "-$1,234.50", true, "-$1,234.50"},
      {&amount, "@n$-10.2", "12.5x", false, "-$1,234.50"},
      {&amount, "@n-13", "123456789", false, "       -1,235"},  // fits the picture, not DECIMAL(7,2)
      {&rate, "@n7.5", ".0725", true, "0.07250"},
      {&day, "@D1", "10/31/59", true, "10/31/59"},
      {&day, "@D1", "13/45/99", false, "10/31/59"},
      {&day, "@D4", "", true, ""},
      {&level, "@n2", "3", true, " 3"},
      {&level, "@n2", "-3", false, " 3"},
      {&level, "", "70000", false, "3"},
      {&notes, "", "free text", true, "free text"},
  };
  for (const Case& c : cases) {
    // The input comes before the picture here, while show takes the picture second. Both are text,
    // so swapping them would compile.
    EXPECT_EQ(take(*c.v, c.input, c.picture), c.taken) << c.picture << " " << c.input;
    // Read after a refused entry too, which proves that take left the variable as it was.
    std::string shown = show(*c.v, c.picture);
    // A list's cell formatted over an earlier row's longer text holds the same.
    std::string cell = "an earlier row's longer text";
    // Takes a parsed picture, where show takes its text. The empty picture parses as Invalid, and
    // both must then show the plain value.
    showInto(cell, *c.v, parse(c.picture));
    EXPECT_EQ(cell, shown) << c.picture << " " << c.input;
    // An empty date under @D4 shows as blanks; they are trimmed so that the row can expect "".
    // This comes after the comparison with cell, which still sees the full width. The string_view
    // compares characters, where == on two char pointers would compare addresses.
    if (std::string_view(c.picture) == "@D4") shown = std::string(text::trimRight(shown));
    EXPECT_EQ(shown, c.shown) << c.picture << " " << c.input;
  }
  // Checks the stored value as well, because blanks alone do not prove it: a negative day number
  // shows as blanks too. The blank entry under @D4 was the last one for day and must have cleared
  // it.
  EXPECT_EQ(day.value(), 0);
}

}  // namespace
}  // namespace tolve::picture
