#include "tests/support/shell/stock_fixture.h"

#include "platform/report/printer.h"
#include "platform/values/decimal.h"
#include "platform/values/text.h"
#include "tests/support/gui_app.h"

namespace tolve::testing {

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
  ShellTest::SetUp();
  registry.registerProcedure("BrowseDynaLbls", [this] {
    ++definitionsAsked;
    if (definitionChosen) {
      definition.load();
      globals().ProcedureResponse = Response::Completed;
    } else {
      globals().ProcedureResponse = Response::Cancelled;
    }
  });
  printer = report::FakePrinter::install();
}

void StockTest::TearDown() {
  ShellTest::TearDown();
  ClearGlobals();
  report::PrinterTarget::instance().reset();
}

std::vector<int64_t> StockTest::addNames(int count) {
  // 11: prime to every count the tests use
  return addNumberedNames(count, 11, [](int) {
    MAIL.Address = "1 Main Street";
    MAIL.City = "Springfield";
    MAIL.State = "NY";
    MAIL.Zip = "10001";
  });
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
