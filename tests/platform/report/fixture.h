#pragma once
// Shared helpers of the report tests: a GUI application for text measuring
// and a fresh temporary folder (tests/support), a fake printer, and a names
// fixture bound to plain variables the way a record buffer is.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/report/fake_printer.h"
#include "platform/report/report.h"
#include "platform/values/variable.h"
#include "tests/support/temp_dir.h"

namespace tolve::report::testing {

struct Name {
  std::string first, last, city, state;
  int64_t amountCents;  // i hundred dollars and 25 cents
};
// 27 names in state order (CA, NY, TX), last names "Last01".."Last27".
const std::vector<Name>& names();

// The record buffer the report's controls are bound to.
struct NameBuffer {
  StringVariable first{15}, last{15}, city{25}, state{2};
  DecimalVariable amount{9, 2};
  void load(const Name& n);
};

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const { return (dir / name).string(); }

  std::filesystem::path dir;
  std::shared_ptr<FakePrinter> printer;

 private:
  std::optional<tolve::testing::TempDir> folder_;
};

// The texts of a page's runs, with their places.
struct PlacedText {
  std::string text;
  int x, y;
};
std::vector<PlacedText> texts(const Page& page);
// The run whose text (trimmed) is `text`; fails the test when there is none.
const TextRun* findRun(const Page& page, const std::string& text);

}  // namespace tolve::report::testing
