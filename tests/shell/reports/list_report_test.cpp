// The list-report skeleton end to end on a names fixture: destination,
// record tests on tags, progress, cancel, preview and what reaches the printer.
#include <cups/cups.h>

#include <filesystem>

#include "fixture.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "shell/files/open_data_file.h"
#include "shell/reports/list_report.h"
#include "shell/tagging/tagging.h"
#include "windows/PrintPreview.h"
#include "windows/ProgressWindow.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace print_preview = win::PrintPreview;
namespace printing = win::PrintPreview::PrintWindow;
namespace progress_window = win::ProgressWindow;
namespace report_destination = win::ReportDestination;

// A list report of MAIL in last-name order (tests/resources/reports/TestListReport.rpt).
class TestListReport : public ListReport {
 public:
  // By default every record prints and progress is measured against the file's record count. The
  // tests give a nonzero estimate only along with Total::Constant.
  explicit TestListReport(RecordTest test = RecordTest::All, Total total = Total::FileRecords, int64_t estimate = 0)
      : ListReport("TestListReport", MAIL) {
    setOrder(&MAIL.KeyLastName);
    setRecordTest(test, NamesTagTable);
    setTotal(total, estimate);
    setPreviewCaption("Test Caption");
  }

 protected:
  // The fields are bound by position, none by label, so their order here must match the order of
  // the fields in the report's layout.
  report::ReportBindings ReportBindings() override {
    return {.inOrder = {&MAIL.FirstName, &MAIL.LastName, &MAIL.City, &MAIL.State}, .byLabel = {}};
  }
};

class ListReportTest : public ReportsTest {
 protected:
  // Each test starts without tags and with 27 names, Last01 to Last27. The record pointers are
  // kept because tags are set by pointer, not by name.
  void SetUp() override {
    ReportsTest::SetUp();
    ClearTaggingData();
    pointers = addNames(27);
  }
  // The numbers are those in the names: tag({3}) tags the record of Last03, as pointers is indexed
  // from 1.
  void tag(std::initializer_list<int> numbers) {
    for (int n : numbers) SetTag_(NamesTagTable, pointers[static_cast<size_t>(n)], "X");
  }
  ui::headless::Outcome run(Script& script, ListReport::RecordTest test = ListReport::RecordTest::All,
                            ListReport::Total total = ListReport::Total::FileRecords, int64_t estimate = 0) {
    // The report is made and run inside the scripted run, so that the script can answer the
    // windows it opens.
    return ui::headless::run(script, [&] {
      TestListReport r(test, total, estimate);
      r.run();
    });
  }
  // The last names printed in a job, in order.
  static std::vector<std::string> lastNames(const report::FakePrinter::Job& job) {
    std::vector<std::string> out;
    // Only text runs that begin with "Last" count, which leaves out the heading and the page
    // numbers. Trailing blanks go, so that a printed field equals a plain name from names().
    for (const report::Page& p : job.pages)
      for (const report::PageItem& item : p.items)
        if (const auto* run = std::get_if<report::TextRun>(&item); run && run->text.rfind("Last", 0) == 0)
          out.push_back(std::string(text::trimRight(run->text)));
    return out;
  }
  static std::vector<std::string> names(std::initializer_list<int> numbers) {
    std::vector<std::string> out;
    // Numbers below ten get a leading zero, as in the records: 3 gives "Last03" and 11 gives
    // "Last11".
    for (int n : numbers) out.push_back((n < 10 ? "Last0" : "Last") + std::to_string(n));
    return out;
  }
  std::vector<int64_t> pointers;
};

// The tags are set in the order 20, 3, 11, 27, so the expected 3, 11, 20, 27 can come only from
// reading by the last-name key, not from the order of tagging or of adding.
TEST_F(ListReportTest, TaggedRecordsPrintInKeyOrderWithTheChosenCopies) {
  tag({20, 3, 11, 27});
  Script script;
  ui::PrinterChoice two;
  two.printer = "Fake Laser";
  two.copies = 2;
  two.collate = true;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(two);  // printed at once: asked before the pages are made
  expectOk(run(script, ListReport::RecordTest::Tagged));
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& job = printer->jobs[0];
  EXPECT_EQ(lastNames(job), names({3, 11, 20, 27}));
  EXPECT_EQ(job.settings.copies, 2);
  EXPECT_TRUE(job.settings.collate);
  // The report must give back its use of MAIL and close the file once it is done.
  EXPECT_EQ(FileUsers(MAIL), 0);
  EXPECT_FALSE(MAIL.isOpen());
}

TEST_F(ListReportTest, EveryRecordOnPagesOfTenNumberedByThePreview) {
  // The preview's Print: what it leaves in the queue reaches the printer, in the copies chosen.
  Script script;
  ui::PrinterChoice three;
  three.printer = "Fake Laser";
  three.copies = 3;
  script.on("ReportDestination")
      .press(report_destination::OptionsButton)
      .answerPrinter(three)
      .press(report_destination::OkButton);
  // The 27 names fill pages of 10, 10 and 7. NextPage moves to page 2 and DeletePage takes it out,
  // which leaves Last01 to Last10 and Last21 to Last27 for the printer.
  script.on("PrintPreview")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(0, ui::PropText), "Test Caption"); })
      .press(print_preview::NextPage)
      .press(print_preview::DeletePage)
      .press(print_preview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  expectOk(run(script));
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.copies, 3);
  // The choice above leaves collate at its default, so the job must not be collated.
  EXPECT_FALSE(printer->jobs[0].settings.collate);
  const auto& pages = printer->jobs[0].pages;
  ASSERT_EQ(pages.size(), 2u);  // 27 names, ten a page; page 2 deleted
  EXPECT_EQ(lastNames(printer->jobs[0]).front(), "Last01");
  EXPECT_EQ(lastNames(printer->jobs[0]).back(), "Last27");
  // Deleting a page does not renumber the others: the second page printed is still the report's
  // third, and the total still counts the deleted one.
  EXPECT_NE(report::pageText(pages[1]).find("Page 3 of 3"), std::string::npos);
  EXPECT_EQ(script.printerDialogs().size(), 1u) << "chosen in the options, not asked again";
}

// Viewed first, the report asks the print dialog after the preview's Print,
// naming the report; a Cancel there goes back to the preview, whole, whose
// Print then asks again; a Cancel and the preview's Exit print nothing.
TEST_F(ListReportTest, AViewedReportAsksThePrinterWhenItPrints) {
  // The first pass leaves by Exit after the cancelled dialog, the second prints after all. Both
  // share one fake printer, so its jobs are cleared each time.
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    printer->jobs.clear();
    ui::PrinterChoice label;
    label.printer = "Fake Label Writer";
    Script script;
    script.on("ReportDestination").press(report_destination::OkButton);
    // Page 1 alone chosen, then cancelled in the print dialog; back in the
    // preview, Print (all its three pages) or Exit.
    script.on("PrintPreview")
        .press(print_preview::PrintButton)
        .answerPrinter(std::nullopt)
        .press(answered ? print_preview::PrintButton : print_preview::ExitButton);
    // This range belongs to the attempt that is cancelled. It must not carry over to the second
    // Print, which is why that job is expected to have three pages and not one.
    script.on("PrintPreview/PrintWindow")
        .press(printing::RangePages)
        .type(printing::Print_From, "1")
        .type(printing::Print_To, "1")
        .press(printing::PrintOk);
    if (answered) {
      script.on("PrintPreview").answerPrinter(label);
      // No range is typed this time, so the whole report is printed.
      script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
    }
    expectOk(run(script));
    ASSERT_EQ(script.printerDialogs().size(), answered ? 2u : 1u);
    EXPECT_EQ(script.printerDialogs()[0].kind, ui::PrinterRequest::Print);
    EXPECT_EQ(std::filesystem::path(script.printerDialogs()[0].current.fileName).filename(), "Test List Report.pdf");
    ASSERT_EQ(printer->jobs.size(), answered ? 1u : 0u);
    if (answered) {
      EXPECT_EQ(printer->jobs[0].settings.printerName, "Fake Label Writer");
      EXPECT_EQ(printer->jobs[0].pages.size(), 3u);
    }
    // Cancelling the print dialog is the user's own choice and must not be reported as a failed
    // print.
    EXPECT_TRUE(script.messages().empty());
  }
}

// Completed means that the report was made, not that it reached a printer. A viewed report that is
// left by Exit therefore ends as Completed with no job.
TEST_F(ListReportTest, PreviewLeftWithoutPrintingPrintsNothingYetCompletes) {
  Script script;
  script.on("ReportDestination").press(report_destination::OkButton);
  script.on("PrintPreview").press(print_preview::ExitButton);
  expectOk(run(script));
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_TRUE(printer->jobs.empty());
}

// TaggedWhenAny falls back to all 27 records when nothing is tagged, whereas Tagged prints nothing
// in that case, as the next test shows. With Last08 and Last09 tagged, just those two print.
TEST_F(ListReportTest, TagsOnlyWhenAnyOtherwiseEveryRecord) {
  struct Case {
    bool tagged;
    size_t expected;
  };
  for (const Case& c : {Case{false, 27}, Case{true, 2}}) {
    SCOPED_TRACE(c.tagged);
    printer->jobs.clear();
    NewTag_(NamesTagTable);
    if (c.tagged) tag({8, 9});
    Script script;
    script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
    script.on("").answerPrinter(ui::PrinterChoice{});
    expectOk(run(script, ListReport::RecordTest::TaggedWhenAny));
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(lastNames(printer->jobs[0]).size(), c.expected);
  }
}

// The printer is still asked for, because that happens before any record is read. An empty result
// then ends as Cancelled, without a message, so a caller can't tell it from a cancel by the
// response alone.
TEST_F(ListReportTest, NothingToPrintEndsQuietlyAndCancelled) {
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(ui::PrinterChoice{});
  expectOk(run(script, ListReport::RecordTest::Tagged));  // no tags at all
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(ListReportTest, CancelInTheDestinationOpensNothing) {
  Script script;
  script.on("ReportDestination").press(report_destination::CancelButton);
  expectOk(run(script));
  EXPECT_EQ(response(), Response::Cancelled);
  // The list of opened windows must hold the destination alone, so neither the progress window nor
  // the preview was reached.
  EXPECT_EQ(script.opened(), std::vector<std::string>{"ReportDestination"});
  EXPECT_EQ(globals().FileUseCount["MAIL"].value(), 0);
  EXPECT_FALSE(MAIL.isOpen());
}

// The empty message list shows that Cancel takes effect without asking for confirmation. MAIL must
// be closed on this way out too, not only when the report runs to its end.
TEST_F(ListReportTest, CancelInTheProgressWindowStopsWithoutAQuestion) {
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(ui::PrinterChoice{});
  script.on("TestListReport").wait(1).press(progress_window::Progress_Cancel);
  expectOk(run(script));
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_TRUE(script.messages().empty());
  EXPECT_FALSE(MAIL.isOpen());
}

// The percentage is cut to a whole number and held at 100. Of 200 records, 1 read is 0.5 and shows
// 0, and 51 read are 25.5 and show 25. Against a constant of 20, 1 read is 5 percent, and 51 would
// be 255 but show 100. A constant of 0 gives no percentage to work out, so the text stays at 0.
TEST_F(ListReportTest, ProgressShowsTheWholePercentageAndStopsAtAHundred) {
  // 200 records; the first is read on opening, then 25 a tick.
  ASSERT_EQ(MAIL.open(), 0);
  // These 173 records and the 27 from SetUp make the 200. They all have the same last name, which
  // the key must accept, as add() is expected to return 0 each time.
  for (int i = 0; i < 173; ++i) {
    MAIL.clear();
    MAIL.LastName = "Zed";
    ASSERT_EQ(MAIL.add(), 0);
  }
  MAIL.close();
  struct Case {
    ListReport::Total total;
    int64_t estimate;
    const char* opened;  // 1 record read
    const char* ticked;  // after a hundredth: two ticks, 51 records read
  };
  // The expected texts are exact, blanks included: figures above zero are set right in three
  // places, as in "  5%" and " 25%", while zero stands without padding.
  const Case cases[] = {
      {ListReport::Total::FileRecords, 0, "0% Completed", " 25% Completed"},
      {ListReport::Total::FileBytes, 0, "0% Completed", " 25% Completed"},
      {ListReport::Total::Constant, 20, "  5% Completed", "100% Completed"},
      {ListReport::Total::Constant, 0, "0% Completed", "0% Completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticked);
    Script script;
    script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
    script.on("").answerPrinter(ui::PrinterChoice{});
    // The script looks at the text on opening, waits, looks again and then cancels, so no case
    // needs to run to the end of the file.
    script.on("TestListReport")
        .check([&](ui::Window& w) {
          EXPECT_EQ(w.property(0, ui::PropText), "Generating Report");
          EXPECT_EQ(w.property(progress_window::Progress_PctText, ui::PropText), c.opened);
        })
        .wait(1)
        .check([&](ui::Window& w) { EXPECT_EQ(w.property(progress_window::Progress_PctText, ui::PropText), c.ticked); })
        .press(progress_window::Progress_Cancel);
    expectOk(run(script, ListReport::RecordTest::All, c.total, c.estimate));
  }
}

TEST_F(ListReportTest, PrintToFileWritesAPdf) {
  const std::string pdf = path("names.pdf");
  Script script;
  ui::PrinterChoice file;
  file.toFile = true;
  file.fileName = pdf;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(file);
  expectOk(run(script));
  // The fake printer records a job that goes to a file as well, so the test can check both the
  // job's three pages and the file on disk.
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_TRUE(printer->jobs[0].settings.toFile);
  EXPECT_EQ(printer->jobs[0].pages.size(), 3u);
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

TEST_F(ListReportTest, AFailedPrintIsReported) {
  // The printer fails to start; print to file without a file name.
  for (bool toFile : {false, true}) {
    SCOPED_TRACE(toFile);
    // The printer fails only in the first pass. In the second it would work, so the missing file
    // name is the one cause left for the message.
    printer->failToStart = !toFile;
    Script script;
    ui::PrinterChoice choice;
    choice.toFile = toFile;
    script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
    script.on("").answerPrinter(choice).answerMessage(ui::ButtonOk, "could not be printed");
    expectOk(run(script));
    EXPECT_EQ(script.messages().size(), 1u);
  }
}

// With no print service the print dialog says why and offers the PDF file
// alone; a printer chosen all the same (the default) fails in words, titled.
TEST_F(ListReportTest, WithNoPrintServiceThePrintSaysWhyAndOffersAFile) {
  // A server name that starts with a slash is taken by CUPS as a local socket. Nothing listens at
  // this path in the test's own folder, so every request to the server fails.
  cupsSetServer(path("no-print-service.sock").c_str());
  // The server name is a setting of the CUPS library and would outlast the test. The destructor
  // puts the default back even when an ASSERT leaves the test early.
  struct ServerBack {
    ~ServerBack() { cupsSetServer(nullptr); }
  } serverBack;
  report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
  Script script;
  script.on("ReportDestination").press(report_destination::OkButton);  // view the report
  // The choice is left at its defaults, with no printer named and no file asked for, so the report
  // tries to print and fails.
  script.on("PrintPreview").press(print_preview::PrintButton).answerPrinter(ui::PrinterChoice{});
  script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  script.on("").answerMessage(ui::ButtonOk, "Print to a PDF file instead.");
  expectOk(run(script));
  ASSERT_EQ(script.messages().size(), 1u);
  const ui::MessageRequest& m = script.messages()[0].request;
  EXPECT_EQ(m.caption, "Report Not Printed");
  EXPECT_NE(m.text.find("no print service (CUPS) answers"), std::string::npos) << m.text;
  ASSERT_EQ(script.printerDialogs().size(), 1u);
  EXPECT_EQ(script.printerDialogs()[0].kind, ui::PrinterRequest::Print);
  // The dialog must still open when there are no printers, with an empty list and a note that
  // points to the PDF file.
  EXPECT_TRUE(script.printerDialogs()[0].printers.empty());
  EXPECT_NE(script.printerDialogs()[0].note.find("printed to a PDF file"), std::string::npos);
}

}  // namespace
}  // namespace tolve::testing
