#pragma once
// The tests of the reports on special stock: the shell's fixture (a fresh
// settings and data folder per test: tests/support), a fake printer, names in
// MAIL, a chosen label definition (the definition browse stands in by filling
// the DYNALBLS buffer) and a three-across label report over the names.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/fake_printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/stock/stock_report.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {

// A definition in inches, as the definition form keeps it.
struct Definition {
  std::string paper = "1    8.5x11";
  std::string paperWidth = "8.5", paperHeight = "11";
  std::string labelWidth = "2.75", labelHeight = "1";
  std::string top = "0.5", left = "0.125";
  std::string xAdj = "0", yAdj = "0";
  std::string printer;
  void load() const;  // into the DYNALBLS buffer
};

// Mailing labels of the names in last-name order, counting the write-backs.
class TestStockLabels : public SpecialStockReport {
 public:
  explicit TestStockLabels(Variant variant = Variant::A);
  std::map<int64_t, int> writeBacks;  // record pointer -> calls
  std::function<void()> afterBand;

 protected:
  report::ReportBindings ReportBindings() override;
  bool WriteBackPrinted() override;
  void AfterPrintBand() override {
    if (afterBand) afterBand();
  }
};

class StockTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Names "Last01".."LastNN" (added out of order); pointers by number.
  std::vector<int64_t> addNames(int count);
  // The (x, y) of each text run beginning with `prefix`, by text.
  static std::map<std::string, std::pair<int, int>> places(const report::Page& page, const std::string& prefix);
  // Runs the report with the script; the definition browse answers with `definition`.
  ui::headless::Outcome run(ui::headless::Script& script, TestStockLabels& r);

  Definition definition;
  bool definitionChosen = true;
  int definitionsAsked = 0;  // calls of the definition browse
  std::shared_ptr<report::FakePrinter> printer;
};

}  // namespace tolve::testing
