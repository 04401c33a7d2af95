// The table of the program's procedures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/procedures.h"

namespace tolve {
namespace {

TEST(ProcedureNames, TheTableIsSortedAndKnowsTheProgramsProcedures) {
  auto names = ProcedureNames();
  // Looks for a neighbour that is greater than or equal to the next one, so a name listed twice
  // fails just as a name out of order does.
  EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end());
  for (const char* name : {"Splash", "MainMenu", "BrowseMAIL", "UpdateMAIL", "ZipCode2", "ViewP2Upline"})
    EXPECT_TRUE(IsProcedureName(name)) << name;
  // Differs from BrowseMAIL only in case: names match case-sensitively.
  EXPECT_FALSE(IsProcedureName("BrowseMail"));
  EXPECT_FALSE(IsProcedureName(""));
}

}  // namespace
}  // namespace tolve
