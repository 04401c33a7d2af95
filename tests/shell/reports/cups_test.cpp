// Printing on a real CUPS server: a private cupsd with a virtual PDF queue
// (tests/support/cups). What the program printed is read back from the
// queue's output: its pages and rows (pdftotext), its paper (pdfinfo), its
// soundness (qpdf --check) and its fonts (pdffonts). Where no cupsd can start,
// the tests say so and are skipped.
#include <filesystem>
#include <sstream>

#include "fixture.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "shell/reports/list_report.h"
#include "shell/reports/print_preview.h"
#include "shell/reports/print_status.h"
#include "tests/support/cups/cups_server.h"
#include "windows/PrintPreview.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

namespace printing = win::PrintPreview::PrintWindow;

using ui::headless::Script;

namespace print_preview = win::PrintPreview;
namespace report_destination = win::ReportDestination;

class CupsListReport : public ListReport {
 public:
  CupsListReport() : ListReport("TestListReport", MAIL) { setOrder(&MAIL.KeyLastName); }

 protected:
  report::ReportBindings ReportBindings() override {
    return {.inOrder = {&MAIL.FirstName, &MAIL.LastName, &MAIL.City, &MAIL.State}, .byLabel = {}};
  }
};

// What a PDF holds, by the poppler tools.
struct Pdf {
  std::string file;
  int pages() const {
    const std::string info = runTool({"pdfinfo", file});
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  // "612 x 792": the first page's size in points.
  std::string pageSize() const {
    const std::string info = runTool({"pdfinfo", file});
    const size_t at = info.find("Page size:");
    if (at == std::string::npos) return {};
    std::istringstream in(info.substr(at + 10));
    std::string w, x, h;
    in >> w >> x >> h;
    return w + " x " + h;
  }
  std::string text(int page) const {
    return runTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file, "-"});
  }
  // The last names on a page, as "Last01".."Last27".
  std::vector<std::string> lastNames(int page) const {
    std::vector<std::string> out;
    std::istringstream in(text(page));
    std::string word;
    while (in >> word)
      if (word.rfind("Last", 0) == 0) out.push_back(word);
    return out;
  }
  bool passesQpdfCheck() const {
    int rc = -1;
    runTool({"qpdf", "--check", file}, &rc);
    return rc == 0;
  }
  // Every font used is embedded (pdffonts' "emb" column).
  bool fontsEmbedded(std::string& listing) const {
    listing = runTool({"pdffonts", file});
    std::istringstream in(listing);
    std::string line;
    int fonts = 0;
    for (int n = 0; std::getline(in, line); ++n) {
      if (n < 2 || line.empty()) continue;  // the heading and its rule
      ++fonts;
      if (line.find(" yes ") == std::string::npos) return false;
    }
    return fonts > 0;
  }
};

std::vector<std::string> lastNames(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back((n < 10 ? "Last0" : "Last") + std::to_string(n));
  return out;
}

class CupsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    if (!cups.start({{"Tolve_PDF"}, {"Closed", false}})) GTEST_SKIP() << cups.whyNot();
    report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
  }
  void TearDown() override {
    report::PrinterTarget::instance().setBackend(printer);
    ReportsTest::TearDown();
  }
  // The output of the target's last job, once the server has printed it.
  Pdf printed() {
    const auto& job = report::PrinterTarget::instance().lastJob();
    EXPECT_TRUE(job);
    if (!job) return {};
    EXPECT_GT(job->id, 0);
    EXPECT_TRUE(cups.waitForJob(job->id)) << cups.whyNot();
    return Pdf{cups.outputOf(job->printer)};
  }
  // A page of the given size with a line of text.
  static report::Page page(int width, int height, const std::string& text) {
    report::Page p;
    p.width = width;
    p.height = height;
    p.items.push_back(report::TextRun{1000, 1000, 4000, 200, text, {}, report::kBlack, report::Align::Left});
    return p;
  }
  ui::headless::Outcome runReport(Script& script) {
    return ui::headless::run(script, [&] {
      // The main window's status line shows the job.
      main = ui::LoadWindow("MainMenu", {});
      ui::OpenWindowStructure(*main);
      CupsListReport r;
      r.run();
      status = ui::GetProperty(*main, 0, ui::PropStatusZoneText, 1);
      ui::DisposeWindow(main);
    });
  }

  CupsServer cups;
  std::unique_ptr<ui::Window> main;
  std::string status;
};

TEST_F(CupsTest, AListReportOfThreePagesComesOutOfTheQueueWholeOnLetter) {
  addNames(27);
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("MainMenu").answerPrinter(defaultPrinter());
  expectOk(runReport(script));
  EXPECT_EQ(response(), Response::Completed);
  const Pdf pdf = printed();
  ASSERT_EQ(pdf.pages(), 3);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(pdf.lastNames(p), lastNames(p * 10 - 9, std::min(27, p * 10)));
    EXPECT_NE(pdf.text(p).find("Test List Report"), std::string::npos);
  }
  EXPECT_EQ(pdf.pageSize(), "612 x 792");
  EXPECT_TRUE(pdf.passesQpdfCheck());
  std::string fonts;
  EXPECT_TRUE(pdf.fontsEmbedded(fonts)) << fonts;
  const int id = report::PrinterTarget::instance().lastJob()->id;
  EXPECT_EQ(status, "Printed as job " + std::to_string(id) + " on Tolve_PDF");
}

// Copies with and without collation, of a range of pages chosen in the preview.
TEST_F(CupsTest, CopiesCollationAndAPageRangeReachTheQueue) {
  addNames(27);
  struct Case {
    bool collate;
    std::vector<int> pages;  // the report's pages, in the order printed
  };
  for (const Case& c : {Case{true, {2, 3, 2, 3}}, Case{false, {2, 2, 3, 3}}}) {
    SCOPED_TRACE(c.collate ? "collated" : "not collated");
    ui::PrinterChoice two;
    two.copies = 2;
    two.collate = c.collate;
    Script script;
    script.on("ReportDestination")
        .press(report_destination::OptionsButton)
        .answerPrinter(two)
        .press(report_destination::OkButton);
    script.on("PrintPreview").press(print_preview::PrintButton);
    script.on("PrintPreview/PrintWindow")
        .press(printing::RangePages)
        .type(printing::Print_From, "2")
        .type(printing::Print_To, "3")
        .press(printing::PrintOk);
    expectOk(runReport(script));
    const Pdf pdf = printed();
    ASSERT_EQ(pdf.pages(), static_cast<int>(c.pages.size()));
    for (size_t i = 0; i < c.pages.size(); ++i) {
      const int p = c.pages[i];
      EXPECT_EQ(pdf.lastNames(static_cast<int>(i) + 1), lastNames(p * 10 - 9, std::min(27, p * 10))) << i;
    }
    EXPECT_TRUE(pdf.passesQpdfCheck());
  }
}

// A queue that refuses jobs: the user is told, and nothing counts as printed.
TEST_F(CupsTest, ARefusedJobIsReportedAndNothingCountsAsPrinted) {
  addNames(3);
  auto& target = report::PrinterTarget::instance();
  ASSERT_TRUE(target.setPrinterName("Closed"));
  Script script;
  ui::PrinterChoice closed;
  closed.printer = "Closed";
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("MainMenu").answerPrinter(closed).answerMessage(ui::ButtonOk, "not accepting jobs");
  expectOk(runReport(script));
  EXPECT_FALSE(target.lastJob());
  EXPECT_EQ(status, "");
  EXPECT_FALSE(std::filesystem::exists(cups.outputOf("Closed")));

  // A queue that stops taking jobs while the pages are made: the server's
  // refusal when the job is created fails the job.
  ASSERT_TRUE(target.setPrinterName("Tolve_PDF"));
  std::string error;
  std::unique_ptr<report::PrintSession> job = target.begin("Checks", error);
  ASSERT_TRUE(job) << error;
  ASSERT_TRUE(job->addPage(page(8500, 11000, "Check 1001")));
  ASSERT_TRUE(cups.reject("Tolve_PDF")) << cups.whyNot();
  EXPECT_FALSE(job->finish());
  EXPECT_NE(job->error().find("did not take the job"), std::string::npos) << job->error();
  EXPECT_NE(job->error().find("not accepting jobs"), std::string::npos) << job->error();
  EXPECT_FALSE(target.lastJob());
}

// Paper codes go out as their standard papers, to the queue and to a file,
// though reports keep A4 as 8.25 x 11.688 in.
TEST_F(CupsTest, PapersReachTheQueueAtTheirStandardSize) {
  struct Case {
    const char* what;
    int width, height;
    const char* points;
  };
  for (const Case& c : {Case{"A4", 8250, 11688, "595 x 842"}, Case{"Legal", 8500, 14000, "612 x 1008"}}) {
    SCOPED_TRACE(c.what);
    std::string error;
    ASSERT_TRUE(report::PrinterTarget::instance().printPages({page(c.width, c.height, c.what)}, c.what, error))
        << error;
    const Pdf pdf = printed();
    EXPECT_EQ(pdf.pageSize(), c.points);
    EXPECT_NE(pdf.text(1).find(c.what), std::string::npos);
  }
}

}  // namespace

// Print to file needs no server: each paper code at its standard size.
TEST_F(ReportsTest, PrintToFileWritesTheStandardPaperExactly) {
  struct Case {
    const char* what;
    int width, height;
    const char* points;
  };
  auto& target = report::PrinterTarget::instance();
  for (const Case& c : {Case{"A4", 8250, 11688, "595 x 842"}, Case{"Letter", 8500, 11000, "612 x 792"},
                        Case{"Custom", 4000, 6500, "288 x 468"}}) {
    SCOPED_TRACE(c.what);
    report::Page p;
    p.width = c.width;
    p.height = c.height;
    p.items.push_back(report::TextRun{500, 500, 3000, 200, c.what, {}, report::kBlack, report::Align::Left});
    target.setPrintToFile(true);
    target.setPrintFileName(path(std::string(c.what) + ".pdf"));
    std::string error;
    ASSERT_TRUE(target.printPages({p}, c.what, error)) << error;
    const Pdf pdf{path(std::string(c.what) + ".pdf")};
    EXPECT_EQ(pdf.pageSize(), c.points);
    EXPECT_TRUE(pdf.passesQpdfCheck());
    ASSERT_TRUE(target.lastJob());
    EXPECT_EQ(target.lastJob()->fileName, path(std::string(c.what) + ".pdf"));
  }
}

}  // namespace tolve::testing
