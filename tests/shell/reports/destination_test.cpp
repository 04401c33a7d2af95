// ReportDestination: view, print or cancel, the printer it prints on shown,
// and its Options the print dialog, whose choice reaches the program's
// printer target only with OK.
#include "fixture.h"
#include "platform/os/folders.h"
#include "platform/ui/window.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "shell/reports/report_destination.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using report::PrinterTarget;
namespace dest = win::ReportDestination;
using ui::headless::Script;

class DestinationTest : public ReportsTest {
 protected:
  // The first name is the settings section under which the PDF file is remembered, and the second
  // makes the file name offered at first, "Check Register.pdf".
  const PrintedReport report{"PrintCheckRegister", "Check Register"};

  // Trailing blanks are trimmed so that the checks compare the printer's name alone.
  static std::string shownPrinter(ui::Window& w) {
    return std::string(text::trimRight(w.control(dest::Dest_PrinterName)->shown));
  }
};

// The two window checks sit on either side of the print dialog: the first sees the target's
// current printer, the second the dialog's answer while OK is still to come. The target itself is
// examined after the run, for the printer, copies and collation that OK put there.
TEST_F(DestinationTest, OkAppliesTheDialogsChoiceAndReturnsTheChosenDestination) {
  ui::PrinterChoice label;
  label.printer = "Fake Label Writer";
  label.copies = 3;
  label.collate = true;
  Script script;
  script.on("ReportDestination")
      .check([](ui::Window& w) { EXPECT_EQ(shownPrinter(w), "Fake Laser"); })
      .press(dest::PrintReport)
      .press(dest::OptionsButton)
      .answerPrinter(label)
      .check([](ui::Window& w) { EXPECT_EQ(shownPrinter(w), "Fake Label Writer"); })
      .press(dest::OkButton);
  Destination result;
  expectOk(ui::headless::run(script, [&] { result = ReportDestination(report); }));
  EXPECT_EQ(result.chosen, DestinationPrint);
  EXPECT_TRUE(result.printerChosen);
  PrinterTarget& t = PrinterTarget::instance();
  EXPECT_EQ(t.printerName(), "Fake Label Writer");
  EXPECT_EQ(t.copies(), 3);
  EXPECT_TRUE(t.collate());
  EXPECT_FALSE(t.printToFile());
  // The one print dialog, starting from the current printer, one copy and
  // the report's PDF file in the documents folder.
  ASSERT_EQ(script.printerDialogs().size(), 1u);
  const ui::PrinterRequest& asked = script.printerDialogs()[0];
  EXPECT_EQ(asked.kind, ui::PrinterRequest::Print);
  EXPECT_EQ(asked.printers, (std::vector<std::string>{"Fake Laser", "Fake Label Writer"}));
  // The request keeps what the dialog was offered, so it still holds the first printer and one
  // copy, although OK has since given the target the label writer and three copies.
  EXPECT_EQ(asked.current.printer, "Fake Laser");
  EXPECT_EQ(asked.current.copies, 1);
  EXPECT_EQ(asked.current.fileName, (os::documentsFolder() / "Check Register.pdf").string());
}

// A PDF file chosen is shown, applied with OK, and offered again next time.
TEST_F(DestinationTest, APdfFileChosenIsOfferedAgainForTheReport) {
  const std::string pdf = path("register.pdf");
  ui::PrinterChoice file;
  file.toFile = true;
  file.fileName = pdf;
  Script script;
  script.on("ReportDestination")
      .press(dest::OptionsButton)
      .answerPrinter(file)
      .check([](ui::Window& w) { EXPECT_EQ(shownPrinter(w), "PDF file"); })
      .press(dest::OkButton);
  // These steps serve the second call in the same run. The dialog is opened to record what it
  // offers, then it and the window are both cancelled.
  script.on("ReportDestination").press(dest::OptionsButton).answerPrinter(std::nullopt).press(dest::CancelButton);
  expectOk(ui::headless::run(script, [&] {
    // PrintReport was not pressed, so OK returns the view destination even though a PDF file was
    // chosen: the options set where printing goes, not whether to print.
    EXPECT_EQ(ReportDestination(report).chosen, DestinationView);
    EXPECT_EQ(ReportDestination(report).chosen, DestinationCancel);
  }));
  // The second call ended in Cancel, so these values must come from the OK of the first.
  EXPECT_TRUE(PrinterTarget::instance().printToFile());
  EXPECT_EQ(PrinterTarget::instance().printFileName(), pdf);
  EXPECT_EQ(ini::get("tolve.INI", "PrintCheckRegister", "PdfFile"), pdf);
  ASSERT_EQ(script.printerDialogs().size(), 2u);
  EXPECT_EQ(script.printerDialogs()[1].current.fileName, pdf);
  EXPECT_TRUE(script.printerDialogs()[1].current.toFile) << "the target prints to the file";
}

// The close box differs from Cancel in what it returns: it keeps the destination pressed before,
// here Print, but drops the printer choice, so chosen is DestinationPrint while printerChosen is
// false.
TEST_F(DestinationTest, CancelTheCloseBoxAndOkWithoutOptionsApplyNothing) {
  struct Case {
    const char* name;
    int button;  // 0: the close box
    bool options;
    int expected;
  };
  for (const Case& c :
       {Case{"cancel", dest::CancelButton, true, DestinationCancel}, Case{"close box", 0, true, DestinationPrint},
        Case{"no options", dest::OkButton, false, DestinationPrint}}) {
    SCOPED_TRACE(c.name);
    // The target is shared by the whole program, so each case starts again from its defaults.
    PrinterTarget::instance().reset();
    ui::PrinterChoice label;
    label.printer = "Fake Label Writer";
    label.copies = 4;
    Script script;
    auto& s = script.on("ReportDestination").press(dest::PrintReport);
    if (c.options) s.press(dest::OptionsButton).answerPrinter(label);
    if (c.button)
      s.press(c.button);
    else
      s.close();
    Destination result;
    expectOk(ui::headless::run(script, [&] { result = ReportDestination(report); }));
    EXPECT_EQ(result.chosen, c.expected);
    EXPECT_FALSE(result.printerChosen);
    EXPECT_EQ(PrinterTarget::instance().printerName(), "Fake Laser");
    EXPECT_EQ(PrinterTarget::instance().copies(), 1);
  }
}

// The second visit to the dialog ends in Cancel, which must leave the first visit's answer pending
// instead of falling back to Fake Laser. OK then applies it.
TEST_F(DestinationTest, ACancelledDialogKeepsTheEarlierChoice) {
  ui::PrinterChoice label;
  label.printer = "Fake Label Writer";
  Script script;
  script.on("ReportDestination")
      .press(dest::OptionsButton)
      .answerPrinter(label)
      .press(dest::OptionsButton)
      .answerPrinter(std::nullopt)
      .check([](ui::Window& w) { EXPECT_EQ(shownPrinter(w), "Fake Label Writer"); })
      .press(dest::OkButton);
  Destination result;
  expectOk(ui::headless::run(script, [&] { result = ReportDestination(report); }));
  EXPECT_TRUE(result.printerChosen);
  EXPECT_EQ(PrinterTarget::instance().printerName(), "Fake Label Writer");
}

}  // namespace
}  // namespace tolve::testing
