#pragma once
// The fixture of the check reports on special stock: the checks tests' own,
// the MICR faces registered as the program does at start, the fake printer,
// and the definition browse standing in by loading `definition`.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checks_fixture.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "tests/support/gui_app.h"
#include "tests/support/shell/stock_fixture.h"

namespace tolve::testing {

class CheckStockTest : public ChecksTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    report::registerMicrFaces();
    ChecksTest::SetUp();
    registry.registerProcedure("BrowseDynaLbls", [this] {
      definition.load();
      globals().ProcedureResponse = Response::Completed;
    });
    printer = report::FakePrinter::install();
  }
  void TearDown() override {
    ChecksTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  // The printer dialog (the fake laser with `copies`, or a file) and the preview question.
  static void choose(ui::headless::Script& s, bool preview, int copies = 1, const std::string& toFile = {}) {
    ui::PrinterChoice c;
    c.printer = "Fake Laser";
    c.copies = copies;
    c.toFile = !toFile.empty();
    c.fileName = toFile;
    s.on("").answerPrinter(c).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
  }

  std::shared_ptr<report::FakePrinter> printer;
  Definition definition;
};

}  // namespace tolve::testing
