#pragma once
// The shell's fixture (a fresh settings folder and data folder per test, the
// program's globals and record buffers blank, and a registry of the test's
// own: tests/support) and a probe procedure whose window and handling a test gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/data/record_file.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/procedure.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {

// A plain-window procedure whose window, files and handling a test gives.
class Probe : public PlainWindow {
 public:
  Probe(std::string name, std::string structure) : PlainWindow(std::move(name)), structure_(std::move(structure)) {}

  std::function<void(Probe&)> prepare;           // after the files are open, before the window
  std::function<ui::AfterEvent(Probe&)> handle;  // each pass, after the plain handling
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
  ui::AfterEvent HandleEvent() override {
    const ui::AfterEvent after = PlainWindow::HandleEvent();
    return handle ? handle(*this) : after;
  }

 private:
  std::string structure_;
};

// Registers a procedure that builds a Probe, lets `setup` configure it and runs it.
inline void registerProbe(ui::Registry& registry, const std::string& name, const std::string& structure,
                          std::function<void(Probe&)> setup) {
  registry.registerProcedure(name, [name, structure, setup = std::move(setup)] {
    Probe p(name, structure);
    if (setup) setup(p);
    p.run();
  });
}

}  // namespace tolve::testing
