// Printing to a PDF file: the file is made unnamed and takes the chosen one's
// place only when whole, so a print killed or failing mid-way leaves the
// chosen file as it was and nothing beside it; what a killed print left where
// unnamed files cannot be made is removed by the next PDF made in that folder.
// A failure names the file and why; a read-only file is replaced only when the
// user says so. Printing to a file needs no printer and takes every paper a
// definition can name.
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
#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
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

TEST_F(ReportTest, APdfPrintKilledMidWayLeavesTheChosenFileAsItWasAndNothingBesideIt) {
  if (const char* out = std::getenv(kEndlessPdf)) {
    // The printing process: pages without end, until the test kills it; it
    // says when many are written.
    PrinterTarget& t = PrinterTarget::instance();
    t.setPrintToFile(true);
    t.setPrintFileName(out);
    std::string error;
    std::unique_ptr<PrintSession> s = t.begin("Endless", error);
    ASSERT_TRUE(s) << error;
    for (int i = 0;; ++i) {
      ASSERT_TRUE(s->addPage(letterPage("Account 98765432101 page " + std::to_string(i))));
      if (i == 200) std::ofstream(fs::path(out).parent_path() / "writing") << "writing";
    }
  }
  const std::string chosen = path("checks.pdf");
  const std::string before = "the checks printed yesterday";
  { std::ofstream(chosen) << before; }

  const pid_t child = tolve::testing::startThisTestAgain({std::string(kEndlessPdf) + "=" + chosen});
  ASSERT_GT(child, 0) << "the printing process could not be started";
  bool writing = false;
  for (int i = 0; i < 2400 && !writing; ++i) {  // two minutes at most: a loaded machine starts it late
    writing = fs::exists(dir / "writing");
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(writing) << "the printing process wrote nothing";
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(tolve::testing::readBytes(chosen) == before)
      << "the chosen file is not as it was: " << fs::file_size(chosen) << " bytes";
  fs::remove(dir / "writing");
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<fs::path>{"checks.pdf"}) << "the killed print left something beside it";
}

// Where a file system cannot make unnamed files, a killed print leaves its
// file beside the chosen one: the next PDF made in that folder removes it,
// and keeps what is not a killed print's.
TEST_F(ReportTest, TheNextPdfRemovesWhatAKilledPrintLeftBesideTheChosenFile) {
  const fs::path left = dir / ".checks.pdf.tolve-part-Ab12Cd";
  const fs::path young = dir / ".labels.pdf.tolve-part-Xy34Zw";
  const fs::path notPdf = dir / ".notes.txt.tolve-part-Qr56St";
  for (const fs::path& p : {left, young}) std::ofstream(p) << "%PDF-1.4 Account 98765432101";
  std::ofstream(notPdf) << "the user's own notes";
  const auto aWhileAgo = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  fs::last_write_time(left, aWhileAgo);
  fs::last_write_time(notPdf, aWhileAgo);

  printToFile(path("invoices.pdf"), {letterPage("Invoice 1"), letterPage("Invoice 2")});
  EXPECT_FALSE(fs::exists(left));
  EXPECT_TRUE(fs::exists(young)) << "a file this young may be another print's, not yet locked";
  EXPECT_TRUE(fs::exists(notPdf));
  EXPECT_EQ(tolve::testing::PdfPageSizes(path("invoices.pdf")).size(), 2u);
  struct stat st {};
  ASSERT_EQ(::stat(path("invoices.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the PDF is its owner's alone";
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
  EXPECT_EQ(error, "The file " + chosen + " could not be written completely: there is no room left on the disk.");
  EXPECT_TRUE(tolve::testing::readBytes(chosen) == before) << "the chosen file is not as it was";
  EXPECT_TRUE(partsIn(dir).empty());
}

// A printer's job is spooled where no other process can read it and no
// kill leaves it behind, and read back whole to be sent.
TEST_F(ReportTest, APrintersJobIsSpooledInNoNamedFileAndReadBackWhole) {
  const fs::path temporary = dir / "tmp";
  tolve::testing::TemporaryFolderAt pointed(temporary);
  PrintJob job;
  job.title = "Checks";
  std::string error;
  std::unique_ptr<SpooledPdf> spool = beginSpooledPdf(job, error);
  ASSERT_TRUE(spool) << error;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(spool->addPage(letterPage("Account 98765432101 check " + std::to_string(i))));
  ASSERT_TRUE(spool->finish()) << spool->error();
  EXPECT_TRUE(fs::is_empty(temporary)) << "the job is in a named file";
  std::string bytes;
  ASSERT_TRUE(spool->readBack(
      [&](const char* data, size_t size) {
        bytes.append(data, size);
        return true;
      },
      error))
      << error;
  { std::ofstream(path("sent.pdf"), std::ios::binary) << bytes; }
  EXPECT_EQ(tolve::testing::PdfPageSizes(path("sent.pdf")).size(), 3u);
}

// A print that cannot start names the file and why.
TEST_F(ReportTest, APdfThatCannotBeMadeNamesTheFileAndWhy) {
  const fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  const struct {
    std::string file, why;
    bool needsRights;  // the owner of every file (root) may write anywhere
  } cases[] = {
      {path("no-such-folder/checks.pdf"), "the folder " + path("no-such-folder") + " does not exist", false},
      {(locked / "checks.pdf").string(), "there is no right to write in the folder " + locked.string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (c.needsRights && ::geteuid() == 0) continue;
    std::string error;
    PrinterTarget::instance().setPrintToFile(true);
    PrinterTarget::instance().setPrintFileName(c.file);
    EXPECT_FALSE(PrinterTarget::instance().printPages({letterPage("Check 1001")}, "Test", error));
    EXPECT_EQ(error, "The file " + c.file + " could not be written: " + c.why + ".");
  }
  fs::permissions(locked, fs::perms::owner_all);
}

// A read-only file of the chosen name is replaced only when the user says so.
TEST_F(ReportTest, AReadOnlyFileIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string chosen = path("checks.pdf");
  const std::string before = "the checks printed yesterday";
  { std::ofstream(chosen) << before; }
  fs::permissions(chosen, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  for (int answer : {ui::ButtonNo, ui::ButtonYes}) {
    SCOPED_TRACE(answer == ui::ButtonYes ? "replaced" : "kept");
    ui::headless::Script script;
    script.on("").answerMessage(answer, "The file " + chosen + " is read-only.");
    bool printed = false;
    std::string error;
    const ui::headless::Outcome run = ui::headless::run(script, [&] {
      PrinterTarget::instance().setPrintToFile(true);
      PrinterTarget::instance().setPrintFileName(chosen);
      printed = PrinterTarget::instance().printPages({letterPage("Check 1001")}, "Test", error);
    });
    EXPECT_TRUE(run.ok) << run.failure;
    EXPECT_EQ(script.messages().size(), 1u) << "asked once";
    if (answer == ui::ButtonNo) {
      EXPECT_FALSE(printed);
      EXPECT_EQ(error, "The file " + chosen + " was not replaced: it is read-only.");
      EXPECT_EQ(tolve::testing::readBytes(chosen), before);
    } else {
      EXPECT_TRUE(printed) << error;
      EXPECT_EQ(tolve::testing::PdfPageSizes(chosen).size(), 1u);
    }
  }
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
