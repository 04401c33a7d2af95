// ReportDestination and its print options: each button and choice, and what
// reaches the program's printer target.
#include "fixture.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "shell/reports/report_destination.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using report::PrinterTarget;
using ui::headless::Script;

class DestinationTest : public ReportsTest {};

TEST_F(DestinationTest, OkAppliesTheOptionsAndReturnsTheChosenDestination) {
  Script script;
  const std::string pdf = path("out.pdf");
  script.on("ReportDestination").press("Print Report").press("Options");
  script.on("ReportDestination/PrintOptions")
      .type(win::ReportDestination::PrintOptions::Opt_Copies, "3")
      .press("Collate")
      .press("Print To FIle")
      .press(win::ReportDestination::PrintOptions::SelectFile)
      .answerFile(pdf)
      .press("OK");
  script.on("ReportDestination").press("OK");
  int result = 0;
  expectOk(ui::headless::run(script, [&] { result = ReportDestination(); }));
  EXPECT_EQ(result, DestinationPrint);
  PrinterTarget& t = PrinterTarget::instance();
  EXPECT_EQ(t.copies(), 3);
  EXPECT_TRUE(t.collate());
  EXPECT_TRUE(t.printToFile());
  EXPECT_EQ(t.printFileName(), pdf);
}

TEST_F(DestinationTest, CancelInTheOptionsKeepsItsValuesForOk) {
  Script script;
  script.on("ReportDestination").press("Options");
  script.on("ReportDestination/PrintOptions")
      .type(win::ReportDestination::PrintOptions::Opt_Copies, "2")
      .type(win::ReportDestination::PrintOptions::Opt_Copies, "16")  // above the range: said, kept
      .answerMessage(ui::ButtonOk, "Copies takes at most 15.")
      .check([](ui::Window& w) { EXPECT_EQ(w.control(win::ReportDestination::PrintOptions::Opt_Copies)->shown, "16"); })
      .press("Cancel");
  script.on("ReportDestination").press("OK");
  int result = 0;
  expectOk(ui::headless::run(script, [&] { result = ReportDestination(); }));
  EXPECT_EQ(result, DestinationView);
  EXPECT_EQ(PrinterTarget::instance().copies(), 2);
}

TEST_F(DestinationTest, CancelAndTheCloseBoxApplyNothing) {
  struct Case {
    const char* name;
    bool closeBox;
    int expected;
  };
  for (const Case& c : {Case{"cancel", false, DestinationCancel}, Case{"close box", true, DestinationPrint}}) {
    SCOPED_TRACE(c.name);
    PrinterTarget::instance().reset();
    Script script;
    script.on("ReportDestination").press("Print Report").press("Options");
    script.on("ReportDestination/PrintOptions")
        .type(win::ReportDestination::PrintOptions::Opt_Copies, "4")
        .press("Collate")
        .press("OK");
    if (c.closeBox)
      script.on("ReportDestination").close();
    else
      script.on("ReportDestination").press("Cancel");
    int result = 0;
    expectOk(ui::headless::run(script, [&] { result = ReportDestination(); }));
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(PrinterTarget::instance().copies(), 1);
    EXPECT_FALSE(PrinterTarget::instance().collate());
  }
}

TEST_F(DestinationTest, PrintToFileWithoutANameSetsAnEmptyName) {
  PrinterTarget::instance().setPrintFileName("old.pdf");
  Script script;
  script.on("ReportDestination").press("Options");
  script.on("ReportDestination/PrintOptions").press("Print To FIle").press("OK");
  script.on("ReportDestination").press("OK");
  expectOk(ui::headless::run(script, [&] { ReportDestination(); }));
  EXPECT_TRUE(PrinterTarget::instance().printToFile());
  EXPECT_EQ(PrinterTarget::instance().printFileName(), "");
}

TEST_F(DestinationTest, PrintToFileLeftOffSendsTheReportToThePrinter) {
  // An earlier report printed to a file; this one leaves the box off.
  PrinterTarget::instance().setPrintToFile(true);
  PrinterTarget::instance().setPrintFileName(path("earlier.pdf"));
  Script script;
  script.on("ReportDestination").press("OK");
  expectOk(ui::headless::run(script, [&] { ReportDestination(); }));
  EXPECT_FALSE(PrinterTarget::instance().printToFile());
}

TEST_F(DestinationTest, ACancelledFileDialogKeepsTheTypedName) {
  Script script;
  script.on("ReportDestination").press("Options");
  script.on("ReportDestination/PrintOptions")
      .type(win::ReportDestination::PrintOptions::Opt_OutputFile, "keep.pdf")
      .press(win::ReportDestination::PrintOptions::SelectFile)
      .cancelFile()
      .press("Print To FIle")
      .press("OK");
  script.on("ReportDestination").press("OK");
  expectOk(ui::headless::run(script, [&] { ReportDestination(); }));
  EXPECT_EQ(PrinterTarget::instance().printFileName(), "keep.pdf");
}

TEST_F(DestinationTest, TheChosenPrinterIsShownAtOnceAndStaysCurrent) {
  Script script;
  script.on("ReportDestination")
      .check([](ui::Window& w) {
        EXPECT_EQ(text::trimRight(w.control(win::ReportDestination::Dest_PrinterName)->shown), "Fake Laser");
      })
      .press("Options");
  ui::PrinterChoice label;
  label.printer = "Fake Label Writer";
  script.on("ReportDestination/PrintOptions")
      .press("Select")
      .answerPrinter(label)
      .check([](ui::Window& w) {
        EXPECT_EQ(text::trimRight(w.control(win::ReportDestination::PrintOptions::Opt_PrinterName)->shown),
                  "Fake Label Writer");
      })
      .press("OK");
  script.on("ReportDestination")
      .check([](ui::Window& w) {
        EXPECT_EQ(text::trimRight(w.control(win::ReportDestination::Dest_PrinterName)->shown), "Fake Label Writer");
      })
      .press("OK");
  expectOk(ui::headless::run(script, [&] { ReportDestination(); }));
  EXPECT_EQ(PrinterTarget::instance().printerName(), "Fake Label Writer");
}

}  // namespace
}  // namespace tolve::testing
