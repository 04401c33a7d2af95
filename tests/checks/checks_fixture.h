#pragma once
// The checks tests' fixture: fresh data and settings folders, the product
// file in place, the checks and names procedures registered, and helpers to
// add checks and clients and to read CHECKS back through another station.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/checks.h"
#include "checks/post_checks.h"
#include "checks/update_checks.h"
#include "names/names.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/probe.h"
#include "windows/PostChecks.h"
#include "windows/UpdateChecks.h"

namespace tolve::testing {

using Rows = std::vector<std::string>;
// The checks list's controls by their labels.
namespace checksList = win::PostChecks;
namespace checkForm = win::UpdateChecks;

struct Check {
  std::string first = {}, last = {}, amount = "0";
  std::string done = {}, state = {}, number = {};
  int id = 0;
  std::string transit = "071000013", account = "123456";
};

class ChecksTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    ASSERT_EQ(PLF.create(), 0);
    RegisterChecksProcedures(registry);
    RegisterNamesProcedures(registry);
    date::setClock(date::fromMDY(3, 15, 2024), date::timeFromHMS(9, 0, 0));
  }
  void TearDown() override {
    date::resetClock();
    ClearTaggingData();
    ShellTest::TearDown();
  }

  std::vector<int64_t> addChecks(const std::vector<Check>& checks) {
    return addRecords(CHECKS, checks, [](const Check& c) {
      CHECKS.FirstName = c.first;
      CHECKS.LastName = c.last;
      CHECKS.CheckName = c.first + " " + c.last;
      CHECKS.Amount.setText(c.amount);
      CHECKS.Done = c.done;
      CHECKS.State = c.state;
      CHECKS.CheckNumber = c.number;
      CHECKS.CheckID.setNumber(Decimal(c.id));
      CHECKS.Transit = c.transit;
      CHECKS.AccountNumber = c.account;
    });
  }
  static Rows rows(std::initializer_list<const char*> fields) { return stationRows<ChecksFile>(fields); }
};

inline std::string cellText(ui::Window& w, int row, int column) {
  ui::ListSource* s = w.listSource(checksList::List);
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}
// "First Last" of every row of the list.
inline Rows listed(ui::Window& w) {
  Rows out;
  ui::ListSource* s = w.listSource(checksList::List);
  for (int r = 1; s && r <= s->rows(); ++r)
    out.push_back(std::string(text::trim(cellText(w, r, 2) + " " + cellText(w, r, 3))));
  return out;
}

}  // namespace tolve::testing
