#pragma once
// A fresh settings folder and data folder per test, the program's data blank,
// a recording registry with Splash and MainMenu registered, and a product file
// written by the product tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/os/program.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/mainmenu/start_windows.h"
#include "shell/warnings/standard_warning.h"
#include "tools/mkplf/product_source.h"

namespace tolve::testing {

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("tolve-start-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir_ / "settings");
    std::filesystem::create_directories(dir_ / "data");
    ::setenv("TOLVE_CONFIG_DIR", (dir_ / "settings").c_str(), 1);
    data::setDataFolder((dir_ / "data").string());
    ClearGlobals();
    ClearAllRecordBuffers();
    ClearSavedErrorState();
    data::clearError();
    ui::SetCurrentKeyCode(0);
    RegisterStartWindows(registry);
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
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    for (auto& count : FileUseCounts::kLabels) globals().FileUseCount[count] = 0;
    data::setDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Writes PLF.TPS into the data folder with this product name.
  void writeProductFile(const std::string& productName = "Tolve") {
    mkplf::ProductSource source;
    source.fields["PRODUCTNAME"] = productName;
    std::string error;
    const std::string folder = data::dataFolder();
    ASSERT_TRUE(mkplf::writeProductFile(source, (dir_ / "data" / "PLF.TPS").string(), error)) << error;
    data::setDataFolder(folder);
  }
  std::filesystem::path dataPath(const std::string& name) const { return dir_ / "data" / name; }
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
  std::filesystem::path dir_;
};

inline void expectOk(const ui::headless::Outcome& o) { EXPECT_TRUE(o.ok) << o.failure; }

}  // namespace tolve::testing
