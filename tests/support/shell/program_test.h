#pragma once
// The set-up every test of the program's procedures shares: a fresh folder per
// test with a settings folder (TOLVE_CONFIG_DIR, where the secret key file is
// made too; the earlier value back after the test) and a data folder, the
// globals, record buffers and the run's state (run_state.h) blank, no error
// set, the clock the system's again after the test, the temporary folder
// (TMPDIR) one of the test's own; and, for ShellTest, a
// registry of the test's own. Helpers to fill a data file and read it from another station.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/error.h"
#include "platform/data/record_file.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/window.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "tests/support/data_folder.h"
#include "tests/support/settings_folder.h"
#include "tests/support/temp_dir.h"

namespace tolve::testing {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Closes every record file left open and removes the folder.
  void TearDown() override;

  std::filesystem::path dataPath(const std::string& name) const { return dir_ / "data" / name; }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;  // holds settings/ and data/

 private:
  std::optional<SettingsFolder> folder_;
  std::optional<TemporaryFolderAt> temporary_;
  std::optional<TestServerSchema> server_;  // a ".server" run's record files on the test server
};

// ProgramTest with `registry` installed as the procedures' registry.
class ShellTest : public ProgramTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string ini(std::string_view section, std::string_view key) const {
    return tolve::ini::get("tolve.INI", section, key);
  }
  // Calls the procedure `name` with `request` under the script; the run must be clean.
  static void call(ui::headless::Script& script, const char* name, Request request = Request::None);
  // The response the last procedure left.
  static Response response() { return globals().ProcedureResponse.value(); }

  ui::Registry registry;
};

inline void expectOk(const ui::headless::Outcome& o) { EXPECT_TRUE(o.ok) << o.failure; }

// The print dialog's answers: the default printer, or a PDF file.
inline ui::PrinterChoice defaultPrinter() { return {}; }
inline ui::PrinterChoice pdfFile(std::string path) {
  ui::PrinterChoice c;
  c.toFile = true;
  c.fileName = std::move(path);
  return c;
}

// A popup menu as the text handed to the runtime: "~" before a greyed item,
// "-" a separator line ("&Insert|~&Change|-|&Select").
inline std::string popupText(const ui::PopupRequest& r) {
  std::string out;
  for (const ui::PopupItem& i : r.items) {
    if (!out.empty()) out += "|";
    out += i.separator ? "-" : (i.enabled ? "" : "~") + i.text;
  }
  return out;
}

// Adds one record to `file` per row, `fill(row)` setting the cleared buffer;
// the file is opened and released through the use counts. Returns the record
// pointers in the rows' order; the buffer is left clear.
template <class Rows, class Fill>
std::vector<int64_t> addRecords(data::RecordFile& file, const Rows& rows, Fill fill) {
  AcquireFile(file);
  std::vector<int64_t> pointers;
  for (const auto& row : rows) {
    file.clear();
    fill(row);
    EXPECT_EQ(file.add(), 0) << data::errorText();
    pointers.push_back(file.recordPointer());
  }
  ReleaseFile(file);
  file.clear();
  return pointers;
}

// Every record of a file of type F read through another connection (another
// station): the listed fields, trimmed on the right and joined by "|", in
// record order.
template <class F>
std::vector<std::string> stationRows(std::initializer_list<const char*> fields) {
  F station;
  EXPECT_EQ(station.open(), 0) << data::errorText();
  std::vector<std::string> out;
  station.setRecordOrder();
  while (station.next() == 0) {
    std::string row;
    bool first = true;
    for (const char* field : fields) {
      if (!first) row += "|";
      first = false;
      const data::Field* f = station.findField(field);
      EXPECT_NE(f, nullptr) << field;
      if (f) row += std::string(text::trimRight(f->variable->text()));
    }
    out.push_back(row);
  }
  station.close();
  return out;
}

// Names "Last01".."LastNN" with first names "First1".."FirstN" in MAIL, added
// out of order (number (i * step) % count + 1 as the i-th, `step` prime to
// `count`) so that only a key sorts them; `more(n)` sets the other fields.
// Returns the record pointers by number (index 0 unused).
std::vector<int64_t> addNumberedNames(int count, int step, const std::function<void(int)>& more = {});

// Nina Smith in MAIL: a client with a bank account (transit 071000013,
// account 98765, next check 1001) and a monthly draft of 40.00 on the 5th.
void addDraftClient();

// The text a window's control shows now, trimmed; "<no control>" where the
// window has no such control.
inline std::string shown(ui::Window& w, int control) {
  const ui::Control* c = w.control(control);
  return c ? std::string(text::trim(c->shown)) : "<no control>";
}

}  // namespace tolve::testing
