#pragma once
// The browse tests' fixture: a fresh data and settings folder (the shell's
// fixture), the tagging engine's cache cleared, and helpers to fill MAIL.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/probe.h"

namespace tolve::testing {

class BrowseTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
  }
  void TearDown() override {
    ClearTaggingData();
    ShellTest::TearDown();
  }

  // Adds names (first, last) to MAIL; returns their record pointers.
  std::vector<int64_t> addNames(const std::vector<std::pair<std::string, std::string>>& names) {
    return addRecords(MAIL, names, [](const std::pair<std::string, std::string>& n) {
      MAIL.FirstName = n.first;
      MAIL.LastName = n.second;
      MAIL.CompanyName = n.first + " " + n.second + " Ltd";
    });
  }
};

}  // namespace tolve::testing
