#pragma once
// The reference tests' fixture: fresh data and settings folders, the reference
// procedures registered, and every link the windows open and every program
// they start recorded instead of reaching the desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/links.h"
#include "platform/os/program.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "reference/reference.h"
#include "shell/dictionary/dictionary.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {

using Rows = std::vector<std::string>;
using ui::headless::Script;

class ReferenceTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterReferenceProcedures(registry);
    os::setLinkOpenerForTesting([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
    os::setProgramStarterForTesting([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back(args);
      started.back().insert(started.back().begin(), program);
      return true;
    });
  }
  void TearDown() override {
    os::setProgramStarterForTesting({});
    os::setLinkOpenerForTesting({});
    ShellTest::TearDown();
  }
  std::vector<std::string> links;
  std::vector<std::vector<std::string>> started;  // each program, then its arguments
};

// A list's column, every row, trimmed.
inline Rows column(ui::Window& w, int list, int column) {
  Rows out;
  ui::ListSource* s = w.listSource(list);
  for (int r = 1; s && r <= s->rows(); ++r) out.push_back(std::string(text::trim(s->cell(r, column))));
  return out;
}
// The highlighted row's text in a list's column.
inline std::string highlightedCell(ui::Window& w, int list, int column) {
  ui::ListSource* s = w.listSource(list);
  const int row = static_cast<int>(w.propertyInt(list, ui::PropSelected));
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}
inline bool disabled(ui::Window& w, int control) { return w.propertyInt(control, ui::PropDisabled) != 0; }

}  // namespace tolve::testing
