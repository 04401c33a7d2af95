#pragma once
// The import and export tests' fixture: fresh data and settings folders, the
// area's procedures registered with a stand-in help, files to import written
// and exported files read back, and the windows' scripted helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/exchange.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/probe.h"
#include "windows/Export.h"
#include "windows/Import.h"
#include "windows/S_IMPEXP_RSC.h"

namespace tolve::testing {

namespace exp = win::Export;
namespace imp = win::Import;
using Rows = std::vector<std::string>;
using ui::headless::Script;
using ui::headless::WindowScript;

// The picture window as the chooser and the import show it.
inline constexpr const char* kPictureWindow = "S_IMPEXP_RSC/P15$WINDOW";

class ExchangeTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    RegisterExchangeProcedures(registry);
    registry.registerProcedure("HelpBrowse", [this] { ++helpCalls; });
  }
  void TearDown() override {
    ClearTaggingData();
    ShellTest::TearDown();
  }

  std::string writeFile(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static unsigned permissions(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  int helpCalls = 0;
};

// The text of a list's cell, trimmed.
inline std::string cell(ui::Window& w, int list, int row, int column) {
  ui::ListSource* s = w.listSource(list);
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}
// Each row of a list: its cells joined by "|".
inline Rows listRows(ui::Window& w, int list) {
  Rows out;
  ui::ListSource* s = w.listSource(list);
  const int columns = static_cast<int>(w.columns(list).size());
  for (int r = 1; s && r <= s->rows(); ++r) {
    std::string row;
    for (int c = 1; c <= columns; ++c) row += (c > 1 ? "|" : "") + cell(w, list, r, c);
    out.push_back(row);
  }
  return out;
}
inline std::string shownText(ui::Window& w, int control) {
  return std::string(text::trim(w.property(control, ui::PropScreenText)));
}

// The picture window's answer.
inline void answerPicture(Script& script, const std::string& picture) {
  script.on(kPictureWindow).type(win::S_IMPEXP_RSC::LOC_Picture, picture).press(win::S_IMPEXP_RSC::OkButton);
}

}  // namespace tolve::testing
