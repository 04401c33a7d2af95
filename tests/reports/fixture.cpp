#include "fixture.h"

#include <QApplication>
#include <unistd.h>

#include "platform/data/record_file.h"

namespace tolve::testing {

void ensureGuiApp() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "reports_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

void ReportsTest::SetUp() {
  ensureGuiApp();
  static int serial = 0;
  dir_ = std::filesystem::temp_directory_path() /
         ("tolve-reports-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(dir_ / "settings");
  std::filesystem::create_directories(dir_ / "data");
  ::setenv("TOLVE_CONFIG_DIR", (dir_ / "settings").c_str(), 1);
  data::setDataFolder((dir_ / "data").string());
  ClearGlobals();
  ClearAllRecordBuffers();
  ui::SetCurrentKeyCode(0);
  ui::installRegistry(&registry);
  printer = report::FakePrinter::install();
}

void ReportsTest::TearDown() {
  ui::installRegistry(nullptr);
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  ClearGlobals();
  data::setDataFolder({});
  report::PrinterTarget::instance().reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<int64_t> ReportsTest::addNames(int count) {
  std::vector<int64_t> pointers(static_cast<size_t>(count) + 1, 0);
  EXPECT_EQ(MAIL.create(), 0);
  EXPECT_EQ(MAIL.open(), 0);
  // Added out of name order so the key order is what sorts them.
  for (int i = 0; i < count; ++i) {
    const int n = (i * 7) % count + 1;
    MAIL.clear();
    char last[16];
    std::snprintf(last, sizeof last, "Last%02d", n);
    MAIL.LastName = last;
    MAIL.FirstName = "First" + std::to_string(n);
    MAIL.City = "City";
    MAIL.State = "NY";
    EXPECT_EQ(MAIL.add(), 0);
    pointers[static_cast<size_t>(n)] = MAIL.recordPointer();
  }
  MAIL.close();
  return pointers;
}

std::vector<std::string> ReportsTest::makePages(int count) {
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i) {
    report::Page page;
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
    const auto* run = p.items.empty() ? nullptr : std::get_if<report::TextRun>(&p.items.front());
    out.push_back(run ? run->text : "");
  }
  return out;
}

}  // namespace tolve::testing
