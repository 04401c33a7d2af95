// The MICR line and the city line of a check, and the counts kept as text.
#include <gtest/gtest.h>

#include <cstdint>

#include "checks/check_lines.h"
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
    const char* micr;  // trimmed; empty when refused
    MicrFault fault;
  };
  const Case cases[] = {
      {"1234", "071000013", "123456", "C", "A", "C1234C A071000013A 123456C", MicrFault::None},
      // Blank symbols read as their symbols; no number gives two on-us symbols.
      {"", "071000013", "123456", "", "", "CC A071000013A 123456C", MicrFault::None},
      // Dashes in the account print as the MICR dash; blanks around are dropped.
      {" 77 ", "071000013", "12-345-6", "C", "A", "C77C A071000013A 12D345D6C", MicrFault::None},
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
    EXPECT_EQ(std::string(text::trimRight(lines.micr)), c.micr);
  }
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
