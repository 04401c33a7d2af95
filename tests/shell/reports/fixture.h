#pragma once
// The reports' tests: the shell's fixture (a fresh settings and data folder
// per test: tests/support), a fake printer, an application for measuring text
// and the Qt backend (offscreen), and a names fixture in MAIL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/fake_printer.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {

class ReportsTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds names "Last01".. in a shuffled order; returns the record pointers by number (1-based).
  std::vector<int64_t> addNames(int count);
  // Page files for the preview: `count` pages, each with "Page n" and the placeholder.
  std::vector<std::string> makePages(int count);
  // The first text of each page of a job ("Page n" for makePages).
  static std::vector<std::string> firstTexts(const std::vector<report::Page>& pages);

  std::shared_ptr<report::FakePrinter> printer;
};

}  // namespace tolve::testing
