#include "stock_fixture.h"

#include <QGuiApplication>
#include <unistd.h>

#include <cstdio>

#include "platform/data/record_file.h"
#include "platform/report/printer.h"
#include "platform/ui/runtime.h"
#include "platform/values/decimal.h"
#include "platform/values/text.h"

namespace tolve::testing {

void ensureGuiApp() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "stock_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

void Definition::load() const {
  DynalblsFile& d = DYNALBLS;
  d.clear();
  d.LabelName = "Test Labels";
  d.LabelType = 2;
  d.PaperName = paper;
  d.PaperWidth.setText(paperWidth);
  d.PaperHeight.setText(paperHeight);
  d.LabelWidth.setText(labelWidth);
  d.LabelHeight.setText(labelHeight);
  d.TopMargin.setText(top);
  d.LeftMargin.setText(left);
  d.XPrintAdj.setText(xAdj);
  d.YPrintAdj.setText(yAdj);
  d.PrinterName = printer;
}

TestStockLabels::TestStockLabels(Variant variant) : SpecialStockReport("TestStockLabels", MAIL, variant) {
  setOrder(&MAIL.KeyLastName);
  setWritesBack(true);
}

report::ReportBindings TestStockLabels::ReportBindings() {
  return {.inOrder = {&MAIL.FirstName, &MAIL.LastName, &MAIL.Address, &MAIL.City, &MAIL.State, &MAIL.Zip},
          .byLabel = {}};
}

bool TestStockLabels::WriteBackPrinted() {
  ++writeBacks[MAIL.recordPointer()];
  return true;
}

void StockTest::SetUp() {
  ensureGuiApp();
  static int serial = 0;
  dir_ = std::filesystem::temp_directory_path() /
         ("tolve-stock-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(dir_ / "settings");
  std::filesystem::create_directories(dir_ / "data");
  ::setenv("TOLVE_CONFIG_DIR", (dir_ / "settings").c_str(), 1);
  data::setDataFolder((dir_ / "data").string());
  ClearGlobals();
  ClearAllRecordBuffers();
  ui::SetCurrentKeyCode(0);
  registry.registerProcedure("BrowseDynaLbls", [this] {
    if (definitionChosen) {
      definition.load();
      globals().ProcedureResponse = ResponseCompleted;
    } else {
      globals().ProcedureResponse = ResponseCancelled;
    }
  });
  ui::installRegistry(&registry);
  printer = report::FakePrinter::install();
}

void StockTest::TearDown() {
  ui::installRegistry(nullptr);
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  ClearGlobals();
  data::setDataFolder({});
  report::PrinterTarget::instance().reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::vector<int64_t> StockTest::addNames(int count) {
  std::vector<int64_t> pointers(static_cast<size_t>(count) + 1, 0);
  EXPECT_EQ(MAIL.create(), 0);
  EXPECT_EQ(MAIL.open(), 0);
  for (int i = 0; i < count; ++i) {
    const int n = (i * 11) % count + 1;  // 11: prime to every count the tests use
    MAIL.clear();
    char last[16];
    std::snprintf(last, sizeof last, "Last%02d", n);
    MAIL.LastName = last;
    MAIL.FirstName = "First" + std::to_string(n);
    MAIL.Address = "1 Main Street";
    MAIL.City = "Springfield";
    MAIL.State = "NY";
    MAIL.Zip = "10001";
    EXPECT_EQ(MAIL.add(), 0);
    pointers[static_cast<size_t>(n)] = MAIL.recordPointer();
  }
  MAIL.close();
  return pointers;
}

std::map<std::string, std::pair<int, int>> StockTest::places(const report::Page& page, const std::string& prefix) {
  std::map<std::string, std::pair<int, int>> out;
  for (const report::PageItem& item : page.items)
    if (const auto* run = std::get_if<report::TextRun>(&item); run && run->text.rfind(prefix, 0) == 0)
      out[std::string(text::trimRight(run->text))] = {run->x, run->y};
  return out;
}

ui::headless::Outcome StockTest::run(ui::headless::Script& script, TestStockLabels& r) {
  return ui::headless::run(script, [&] { r.run(); });
}

}  // namespace tolve::testing
