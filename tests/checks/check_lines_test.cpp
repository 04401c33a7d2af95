// The MICR line and the city line of a check, and the counts kept as text.
#include <gtest/gtest.h>

#include <cstdint>

#include "checks/check_lines.h"
#include "print_fixture.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/stored_counts.h"

namespace tolve::testing {
namespace {

TEST(CheckLines, TheMicrLineOfEachKindOfCheck) {
  struct Case {
    const char* number;
    const char* transit;
    const char* account;
    const char* ckSign;
    const char* anSign;
    std::string micr;  // trimmed; empty when refused
    MicrFault fault;
  };
  const Case cases[] = {
      {"1234", "071000013", "123456", "C", "A", placedMicrLine("1234", "071000013", "123456"), MicrFault::None},
      // Blank symbols read as their symbols.
      {"1234", "071000013", "123456", "", "", placedMicrLine("1234", "071000013", "123456"), MicrFault::None},
      // A check without a number is refused, not printed with two on-us symbols and nothing between.
      {"", "071000013", "123456", "C", "A", "", MicrFault::NoCheckNumber},
      {"0", "071000013", "123456", "C", "A", "", MicrFault::ZeroCheckNumber},
      {"0000", "071000013", "123456", "C", "A", "", MicrFault::ZeroCheckNumber},
      // A transit number of nine digits that fails its check digit (weights 3, 7, 1).
      {"1234", "123456789", "123456", "C", "A", "", MicrFault::TransitCheckDigit},
      {"1234", "122000661", "123456", "C", "A", placedMicrLine("1234", "122000661", "123456"), MicrFault::None},
      // Dashes in the account print as the MICR dash; blanks around are dropped.
      {" 77 ", "071000013", "12-345-6", "C", "A", placedMicrLine("77", "071000013", "12D345D6"), MicrFault::None},
      // The longest number and the longest account the line has room for.
      {"1234567890", "071000013", "12345678901234567", "C", "A",
       placedMicrLine("1234567890", "071000013", "12345678901234567"), MicrFault::None},
      {"1234", "071000013", "123456789012345678", "C", "A", "", MicrFault::AccountTooLong},
      {"1234", "0710013", "123456", "C", "A", "", MicrFault::Transit},
      {"1234", "07100001X", "123456", "C", "A", "", MicrFault::Transit},
      {"12A4", "071000013", "123456", "C", "A", "", MicrFault::CheckNumber},
      {"1234", "071000013", "12 3456", "C", "A", "", MicrFault::AccountNumber},
      {"1234", "071000013", "98765B", "C", "A", "", MicrFault::AccountNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number) + "/" + c.transit + "/" + c.account);
    CHECKS.clear();
    CHECKS.CheckNumber = c.number;
    CHECKS.Transit = c.transit;
    CHECKS.AccountNumber = c.account;
    CHECKS.CkSign = c.ckSign;
    CHECKS.ANSign = c.anSign;
    const CheckLines lines = ComposeCheckLines(CHECKS);
    EXPECT_EQ(lines.fault, c.fault);
    EXPECT_EQ(lines.micr.size(), kMicrLineWidth);
    EXPECT_EQ(std::string(text::trimRight(lines.micr)), std::string(text::trimRight(c.micr)));
  }
}

// Counted from the right: the line holds positions 56 to 14, so its first
// character stands at 56 whatever the lengths; the account starts at 31.
TEST(CheckLines, TheFieldsEndAtTheirPositions) {
  CHECKS.clear();
  CHECKS.CheckNumber = "7";
  CHECKS.Transit = "071000013";
  CHECKS.AccountNumber = "12-345";
  const std::string line = ComposeCheckLines(CHECKS).micr;
  auto at = [&](int position) { return line.at(56 - position); };
  EXPECT_EQ(std::string({at(47), at(46), at(45)}), "C7C");
  EXPECT_EQ(at(44), ' ');
  EXPECT_EQ(at(43), 'A');
  EXPECT_EQ(at(34), '3');
  EXPECT_EQ(at(33), 'A');
  EXPECT_EQ(at(32), ' ');
  EXPECT_EQ(std::string({at(31), at(30), at(29), at(26), at(25)}), "12D5C");
  EXPECT_EQ(line.find_first_not_of(' ', 56 - 24), std::string::npos);  // 24 to 14 blank
}

TEST(CheckLines, TheCityLineKeepsTheWholeZip) {
  CHECKS.clear();
  CHECKS.City = "Rancho Santa Ma";
  CHECKS.State = "CA";
  CHECKS.Zip = "92688-1234";
  const CheckLines lines = ComposeCheckLines(CHECKS);
  EXPECT_EQ(lines.city.size(), kCheckCityLineWidth);
  EXPECT_EQ(std::string(text::trimRight(lines.city)), "Rancho Santa Ma, CA 92688-1234");
  CHECKS.City = "Peoria";
  CHECKS.State = "IL";
  CHECKS.Zip = "61602";
  EXPECT_EQ(ComposeCheckLines(CHECKS).city.substr(0, 24), "Peoria, IL 61602        ");
}

TEST(StoredCounts, ReadAndWrittenAsPlainDigits) {
  const std::pair<const char*, int64_t> reads[] = {
      {"", 0},           {"   ", 0},   {"12", 12},
      {"  12 left", 12}, {"-3", -3},   {"x3", 0},
      {"007", 7},        {"1,000", 1}, {"99999999999999999999999", INT64_MAX}};
  for (const auto& [text, count] : reads) EXPECT_EQ(CountOfText(text), count) << '"' << text << '"';
  EXPECT_EQ(TextOfCount(11), "11");
  EXPECT_EQ(TextOfCount(0), "0");
  EXPECT_EQ(TextOfCount(-2), "-2");
}

}  // namespace
}  // namespace tolve::testing
