// Every list of the program opens with the columns its structure declares: a
// list's headings come from the structure's COLUMN attributes and its cells
// from the procedure, and the window refuses a list whose two disagree.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/procedures.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/window.h"
#include "resources/resources.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/program_test.h"
#include "tools/mkplf/product_source.h"

namespace tolve::testing {
namespace {

// The program's structures holding a list the program fills (not a drop list).
std::vector<std::string> structuresWithLists() {
  std::vector<std::string> out;
  for (const std::string& path : resources::list("windows/")) {
    const std::string structure = path.substr(8, path.size() - 8 - 4);       // "windows/" ... ".win"
    if (structure.rfind("Test", 0) == 0 || structure == "Sample") continue;  // the tests' own structures
    auto hasList = [](auto& self, const ui::Record& r) -> bool {
      if (r.kind == "LIST" && !r.has("DROP")) return true;
      for (const ui::Record& child : r.children)
        if (self(self, child)) return true;
      return false;
    };
    for (const ui::Record& r : ui::parseWindows(*resources::read(path), path))
      if (hasList(hasList, r)) {
        out.push_back(structure);
        break;
      }
  }
  return out;
}

class EveryList : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterProgramProcedures(registry);
    mkplf::ProductSource product;
    std::string error;
    ASSERT_TRUE(mkplf::writeProductFile(product, dataPath("PLF.TPS").string(), error)) << error;
  }
};

TEST_F(EveryList, EveryListOfTheProgramOpensWithTheColumnsItsStructureDeclares) {
  // The procedures showing a structure named otherwise than they are.
  const std::map<std::string, std::vector<std::string>> shownBy = {
      {"LookUp", {"LookUp1", "LookUp2", "LookUp3", "LookUp4", "LookUp5", "LookUp6", "LookUp7", "LookUp8"}},
      {"Export", {"Export", "ExportCheck"}},
      {"Import", {"Import", "ImportCheck", "CorvaneName", "CorvaneCheck", "CorvaneInvoice"}},
  };
  const std::string importFile = path("names.csv");
  std::ofstream(importFile) << "Anna,Smith\n";
  const std::vector<std::string> structures = structuresWithLists();
  EXPECT_GE(structures.size(), 30u);  // the folder was read
  for (const std::string& structure : structures) {
    const auto shared = shownBy.find(structure);
    for (const std::string& procedure : shared != shownBy.end() ? shared->second : std::vector{structure}) {
      SCOPED_TRACE(procedure);
      ASSERT_TRUE(registry.has(procedure)) << "no procedure shows " << structure;
      ui::headless::Script script;
      if (structure == "Import") script.on("").answerFile(importFile);  // an import asks for its file first
      std::vector<std::string> unfilled;
      bool opened = false;
      script.on(procedure)
          .check([&](ui::Window& w) {
            opened = true;
            for (int n : w.order())
              if (w.control(n)->kind == ui::ControlKind::List && !w.isDropList(n) && !w.listSource(n))
                unfilled.push_back(w.control(n)->use);
          })
          .close();
      const ui::headless::Outcome outcome = ui::headless::run(script, [&] { CallProcedure(procedure); });
      EXPECT_TRUE(outcome.ok) << outcome.failure;
      EXPECT_TRUE(opened);
      EXPECT_EQ(unfilled, std::vector<std::string>{}) << "lists without rows";
    }
  }
}

}  // namespace
}  // namespace tolve::testing
