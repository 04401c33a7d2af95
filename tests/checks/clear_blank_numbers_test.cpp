// The blank checks' numbers cleared over a file larger than one tick of the
// process and one page of its view: every numbered check is reached once,
// including numbers that sort before "0".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/values/text.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/start_fixture.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

TEST_F(StartTest, ClearingTheBlankCheckNumbersReachesEveryNumberedCheck) {
  ASSERT_EQ(BLANK.create(), 0);
  ASSERT_EQ(BLANK.open(), 0);
  ASSERT_EQ(data::logout(2, {&BLANK}), 0);  // one commit for them all
  std::vector<std::string> want;
  for (int i = 0; i < 260; ++i) {
    BLANK.clear();
    // Numbers out of order, some that sort before "0", some blank.
    const std::string number = i % 13 == 0   ? ""
                               : i % 17 == 0 ? "#" + std::to_string(i)
                                             : std::to_string(7919 * i % 1000);
    BLANK.CheckNumber = number;
    ASSERT_EQ(BLANK.add(), 0);
    want.push_back(number.empty() ? "" : "0");
  }
  ASSERT_EQ(data::commit(), 0);
  BLANK.close();
  Script script;
  expectOk(ui::headless::run(script, [] { CallProcedure("ClearBlankCheckNumbers"); }));
  ASSERT_EQ(BLANK.open(), 0);
  BLANK.setRecordOrder();
  std::vector<std::string> seen;
  while (BLANK.next() == 0) seen.push_back(std::string(text::trimRight(BLANK.CheckNumber.value())));
  BLANK.close();
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace tolve::testing
