/*
 * Prepares and clears the state that the report tests share, and makes their names and page files.
 * The printer target outlives a test, so TearDown resets it to keep one test's choices from the
 * next.
 */
#include "fixture.h"

#include "tests/support/gui_app.h"

namespace tolve::testing {

void ReportsTest::SetUp() {
  ensureGuiApp();
  ShellTest::SetUp();
  printer = report::FakePrinter::install();
}

void ReportsTest::TearDown() {
  ShellTest::TearDown();
  ClearGlobals();
  report::PrinterTarget::instance().reset();
}

std::vector<int64_t> ReportsTest::addNames(int count) {
  return addNumberedNames(count, 7, [](int) {
    MAIL.City = "City";
    MAIL.State = "NY";
  });
}

std::vector<std::string> ReportsTest::makePages(int count) {
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i) {
    report::Page page;
    // The page number comes first because firstTexts reads just the first item.
    page.items.push_back(report::TextRun{500, 500, 3000, 200, "Page " + std::to_string(i), {}, report::kBlack, {}});
    page.items.push_back(report::TextRun{500, 10300, 3000, 200, "Page xxxxx of xxxxx", {}, report::kBlack, {}});
    const std::string name = path("page" + std::to_string(i) + ".tpg");
    EXPECT_TRUE(page.save(name));
    files.push_back(name);
  }
  return files;
}

std::vector<std::string> ReportsTest::firstTexts(const std::vector<report::Page>& pages) {
  std::vector<std::string> out;
  for (const report::Page& p : pages) {
    // A page that is empty or starts with something other than text gives an empty string, so the
    // result keeps one entry per page.
    const auto* run = p.items.empty() ? nullptr : std::get_if<report::TextRun>(&p.items.front());
    out.push_back(run ? run->text : "");
  }
  return out;
}

}  // namespace tolve::testing
