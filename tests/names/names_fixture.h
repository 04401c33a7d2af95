#pragma once
// The names tests' fixture: fresh data and settings folders, the product file
// in place, the names procedures registered with stand-ins for the other
// areas' procedures they call, and helpers to fill MAIL and read it back
// through a second connection (another station).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "names/names.h"
#include "platform/os/links.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/probe.h"
#include "tests/support/temp_dir.h"
#include "windows/BrowseMAIL.h"
#include "windows/UpdateMAIL.h"

namespace tolve::testing {

// The controls the tests press, by their labels.
namespace browse = win::BrowseMAIL;
namespace form = win::UpdateMAIL;

using Rows = std::vector<std::string>;

class NamesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    ASSERT_EQ(PLF.create(), 0);
    RegisterNamesProcedures(registry);
    // The bank form edits the buffer in place, as the checks area's does.
    registry.registerProcedure("BankInformation", [] {
      MAIL.BankName = "First Prairie Bank";
      MAIL.Transit = "071000013";
      MAIL.AccountNumber = "12345678";
      globals().ProcedureResponse = Response::Cancelled;
    });
    os::setLinkOpenerForTesting([this](const std::string& url) {
      links.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    os::setLinkOpenerForTesting({});
    date::resetClock();
    ClearTaggingData();
    ShellTest::TearDown();
  }

  struct Name {
    std::string first, last, company, city, state, zip;
  };
  // Adds names straight to MAIL; returns their record pointers.
  std::vector<int64_t> addNames(const std::vector<Name>& names) {
    return addRecords(MAIL, names, [](const Name& n) {
      MAIL.FirstName = n.first;
      MAIL.LastName = n.last;
      MAIL.CompanyName = n.company;
      MAIL.City = n.city;
      MAIL.State = n.state;
      MAIL.Zip = n.zip;
    });
  }

  // Every MAIL record read through another connection: the fields, trimmed,
  // joined by "|", in record order.
  static Rows rows(std::initializer_list<const char*> fields) { return stationRows<MailFile>(fields); }

  std::vector<std::string> links;
};

// What the names list shows: "First Last" of a row, of the highlighted row, of every row.
inline std::string cellText(ui::Window& w, int list, int row, int column) {
  ui::ListSource* s = w.listSource(list);
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}
inline std::string rowName(ui::Window& w, int row) {
  return cellText(w, browse::List, row, 2) + " " + cellText(w, browse::List, row, 3);
}
inline int highlighted(ui::Window& w) { return static_cast<int>(w.propertyInt(browse::List, ui::PropSelected)); }
inline std::string highlightedName(ui::Window& w) { return rowName(w, highlighted(w)); }
inline Rows listed(ui::Window& w) {
  Rows out;
  ui::ListSource* s = w.listSource(browse::List);
  for (int r = 1; s && r <= s->rows(); ++r) out.push_back(rowName(w, r));
  return out;
}

}  // namespace tolve::testing
