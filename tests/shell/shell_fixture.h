#pragma once
// A fresh settings folder and data folder per test, the program's globals and
// record buffers blank, and a registry of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/data/record_file.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/procedure.h"

namespace tolve::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("tolve-shell-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    std::filesystem::create_directories(dir_ / "settings");
    std::filesystem::create_directories(dir_ / "data");
    ::setenv("TOLVE_CONFIG_DIR", (dir_ / "settings").c_str(), 1);
    data::setDataFolder((dir_ / "data").string());
    ClearGlobals();
    ClearAllRecordBuffers();
    ui::SetCurrentKeyCode(0);
    ui::installRegistry(&registry);
  }
  void TearDown() override {
    ui::installRegistry(nullptr);
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    data::setDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dataPath(const std::string& name) const { return dir_ / "data" / name; }
  std::string ini(std::string_view section, std::string_view key) const {
    return tolve::ini::get("tolve.INI", section, key);
  }

  ui::Registry registry;
  std::filesystem::path dir_;
};

// A plain-window procedure whose window, files and handling a test gives.
class Probe : public PlainWindow {
 public:
  Probe(std::string name, std::string structure) : PlainWindow(std::move(name)), structure_(std::move(structure)) {}

  std::function<void(Probe&)> prepare;    // after the files are open, before the window
  std::function<int(Probe&)> handle;      // each pass, after the plain handling
  ui::Bindings bindings;

  using PlainWindow::callProcedure;
  using PlainWindow::callsOnAccepted;
  using PlainWindow::closesOnAccepted;
  using PlainWindow::closeWithResponse;
  using PlainWindow::ExitProcedure;
  using PlainWindow::onAccepted;
  using PlainWindow::resizer;
  using PlainWindow::setStartControl;
  using PlainWindow::useResizer;
  using PlainWindow::usesFile;

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override {
    return ui::LoadWindowFromText(structure_, name(), bindings);
  }
  ui::Bindings Bindings() override { return bindings; }
  void PrepareProcedure() override {
    if (prepare) prepare(*this);
  }
  int HandleEvent() override {
    int skip = PlainWindow::HandleEvent();
    return handle ? handle(*this) : skip;
  }

 private:
  std::string structure_;
};

// Registers a procedure that builds a Probe, lets `setup` configure it and runs it.
inline void registerProbe(ui::Registry& registry, const std::string& name, const std::string& structure,
                          std::function<void(Probe&)> setup) {
  registry.registerProcedure(name, [name, structure, setup] {
    Probe p(name, structure);
    if (setup) setup(p);
    p.run();
  });
}

inline void expectOk(const ui::headless::Outcome& o) { EXPECT_TRUE(o.ok) << o.failure; }

}  // namespace tolve::testing
