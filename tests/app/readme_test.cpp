// The README's map keeps up with the program: its window table names every
// procedure the program registers, so a newcomer finds each one's code.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "platform/ui/registry.h"

namespace tolve {
namespace {

// The names in backquotes in the second cell of each row of the README's
// window table ("What the user sees, and where it is").
std::set<std::string> namesInTheWindowTable() {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/README.md");
  std::set<std::string> names;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line.rfind('#', 0) == 0) inTable = line.find("What the user sees, and where it is") != std::string::npos;
    if (!inTable || line.rfind('|', 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) cells.push_back(cell);
    if (cells.size() < 3) continue;
    static const std::regex quoted("`([A-Za-z0-9_]+)`");
    for (std::sregex_iterator m(cells[1].begin(), cells[1].end(), quoted), end; m != end; ++m) names.insert((*m)[1]);
  }
  return names;
}

TEST(Readme, TheWindowTableNamesEveryRegisteredProcedure) {
  const std::set<std::string> table = namesInTheWindowTable();
  ASSERT_FALSE(table.empty()) << "README.md has no window table";
  ui::Registry registry;
  RegisterProgramProcedures(registry);
  std::vector<std::string> missing;
  for (std::string_view name : ProcedureNames())
    if (registry.has(name) && !table.contains(std::string(name))) missing.emplace_back(name);
  EXPECT_EQ(missing, std::vector<std::string>{}) << "registered procedures the README's window table lacks";
}

}  // namespace
}  // namespace tolve
