#pragma once
// The program's fixture (a fresh settings folder and data folder per test, the
// program's data blank: tests/support), the saved errors cleared,
// a recording registry with Splash, MainMenu and the checks' ClearBlankCheckNumbers
// registered, and a product file
// written by the product tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/start_windows.h"
#include "checks/checks.h"
#include "platform/data/record_file.h"
#include "platform/os/program.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"
#include "tests/support/shell/program_test.h"
#include "tools/mkplf/product_source.h"

namespace tolve::testing {

class StartTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    ClearSavedErrorState();
    data::clearError();
    RegisterStartWindows(registry);
    RegisterChecksProcedures(registry);
    ui::installRegistry(&registry);
    // Nothing really starts: programs and sound players are recorded.
    os::setProgramStarterForTesting([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back({program, args});
      return true;
    });
  }
  void TearDown() override {
    os::setProgramStarterForTesting({});
    ui::installRegistry(nullptr);
    for (auto& count : FileUseCounts::kLabels) globals().FileUseCount[count] = 0;
    ProgramTest::TearDown();
  }

  // Writes PLF.TPS into the data folder with this product name.
  void writeProductFile(const std::string& productName = "Tolve") {
    mkplf::ProductSource source;
    source.fields["PRODUCTNAME"] = productName;
    std::string error;
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, as writing the file moves the folder
    const std::string folder = data::dataFolder();
    ASSERT_TRUE(mkplf::writeProductFile(source, (dir_ / "data" / "PLF.TPS").string(), error)) << error;
    data::setDataFolder(folder);
  }
  std::vector<std::string> calledNames() const {
    std::vector<std::string> out;
    for (const auto& c : registry.calls()) out.push_back(c.name);
    return out;
  }

  struct Started {
    std::string program;
    std::vector<std::string> args;
  };
  std::vector<Started> started;
  ui::RecordingRegistry registry{[] { return static_cast<long>(globals().ProcedureRequest.value()); }};
};

}  // namespace tolve::testing
