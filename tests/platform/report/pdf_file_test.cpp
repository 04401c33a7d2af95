// Printing to a PDF file: the file is made beside the chosen one and takes its
// place only when whole, so a print killed or failing mid-way leaves the
// chosen file as it was; what a killed print left beside it is the owner's
// alone and is removed by the next PDF made in that folder. Printing to a
// file needs no printer and takes every paper a definition can name.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fixture.h"
#include "platform/report/printer.h"
#include "tests/support/pdf_text.h"
#include "tests/support/this_test.h"

namespace tolve::report::testing {
namespace {

namespace fs = std::filesystem;

// Set in the process that prints without end until it is killed: the PDF file.
constexpr const char* kEndlessPdf = "TOLVE_TEST_ENDLESS_PDF";

Page letterPage(const std::string& text) {
  Page page;
  page.width = 8500;
  page.height = 11000;
  page.items.push_back(TextRun{1000, 1000, 4000, 200, text, {}, kBlack, Align::Left});
  return page;
}

// The files a print left beside the PDFs in the folder.
std::vector<fs::path> partsIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".tolve-part-") != std::string::npos) out.push_back(e.path());
  return out;
}

void printToFile(const std::string& file, const std::vector<Page>& pages, bool expectOk = true) {
  PrinterTarget& t = PrinterTarget::instance();
  t.setPrintToFile(true);
  t.setPrintFileName(file);
  std::string error;
  EXPECT_EQ(t.printPages(pages, "Test", error), expectOk) << error;
}

TEST_F(ReportTest, APdfPrintKilledMidWayLeavesTheChosenFileAsItWas) {
  if (const char* out = std::getenv(kEndlessPdf)) {
    // The printing process: pages without end, until the test kills it.
    PrinterTarget& t = PrinterTarget::instance();
    t.setPrintToFile(true);
    t.setPrintFileName(out);
    std::string error;
    std::unique_ptr<PrintSession> s = t.begin("Endless", error);
    ASSERT_TRUE(s) << error;
    for (int i = 0;; ++i) ASSERT_TRUE(s->addPage(letterPage("Page " + std::to_string(i))));
  }
  const std::string chosen = path("checks.pdf");
  const std::string before = "the checks printed yesterday";
  { std::ofstream(chosen) << before; }

  const pid_t child = tolve::testing::startThisTestAgain({std::string(kEndlessPdf) + "=" + chosen});
  ASSERT_GT(child, 0) << "the printing process could not be started";
  // Killed once pages are being written, wherever they go.
  auto grown = [](const fs::path& p) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    return !ec && size > std::uintmax_t{64} * 1024;
  };
  bool writing = false;
  for (int i = 0; i < 2400 && !writing; ++i) {  // two minutes at most: a loaded machine starts it late
    writing = grown(chosen);
    for (const fs::path& p : partsIn(dir)) writing = writing || grown(p);
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "the printing process wrote nothing";
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(tolve::testing::readBytes(chosen) == before)
      << "the chosen file is not as it was: " << fs::file_size(chosen) << " bytes";
  std::vector<fs::path> left = partsIn(dir);
  ASSERT_EQ(left.size(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(left[0].c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file beside is its owner's alone";

  // The next PDF made in the folder, a while later, removes what was left.
  const auto aWhileAgo = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  fs::last_write_time(left[0], aWhileAgo);
  printToFile(path("invoices.pdf"), {letterPage("Invoice 1"), letterPage("Invoice 2")});
  EXPECT_TRUE(partsIn(dir).empty());
  EXPECT_EQ(tolve::testing::PdfPageSizes(path("invoices.pdf")).size(), 2u);
  ASSERT_EQ(::stat(path("invoices.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(tolve::testing::readBytes(chosen) == before);
}

TEST_F(ReportTest, APdfThatCannotBeWrittenWholeLeavesTheChosenFileAndNothingBeside) {
  const std::string chosen = path("labels.pdf");
  printToFile(chosen, {letterPage("Old")});
  const std::string before = tolve::testing::readBytes(chosen);
  ASSERT_FALSE(before.empty());
  std::vector<Page> many;
  many.reserve(200);
  for (int i = 0; i < 200; ++i) many.push_back(letterPage("Label sheet " + std::to_string(i)));
  // Files may grow no larger than 16 KB: the disk is full, as far as the job knows.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit capped = old;
  capped.rlim_cur = rlim_t{16} * 1024;
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &capped), 0);
  PrinterTarget& t = PrinterTarget::instance();
  std::string error;
  const bool printed = t.printPages(many, "Test", error);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(printed);
  EXPECT_NE(error.find("could not be written"), std::string::npos) << error;
  EXPECT_TRUE(tolve::testing::readBytes(chosen) == before) << "the chosen file is not as it was";
  EXPECT_TRUE(partsIn(dir).empty());
}

TEST_F(ReportTest, PrintingToFileTakesEveryPaperADefinitionCanNameWithoutAPrinter) {
  printer = FakePrinter::install({});
  printer->papers = {};
  PrinterTarget& t = PrinterTarget::instance();
  EXPECT_EQ(printer->whyNoPrinter(), "No printer is installed.");
  for (int code : {PaperLetter, PaperLegal, PaperA4, PaperCustom}) {
    SCOPED_TRACE(code);
    t.setPrintToFile(false);
    EXPECT_EQ(t.paperName(code), "");
    t.setPrintToFile(true);
    EXPECT_NE(t.paperName(code), "");
  }
  EXPECT_EQ(t.paperName(PaperNone), "");
  EXPECT_EQ(t.paperName(7), "");
}

}  // namespace
}  // namespace tolve::report::testing
