// A check or draft print killed part-way, from another process, leaves no
// bank number in clear in any file: not in the temporary folder, where the
// pages wait and the printer's job is spooled, nor in the data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/secret.h"
#include "platform/report/printer.h"
#include "print_fixture.h"
#include "shell/tagging/tagging.h"
#include "tests/support/temp_dir.h"
#include "tests/support/this_test.h"
#include "windows/PrintPreview.h"

namespace tolve::testing {
namespace {

namespace fs = std::filesystem;
using ui::headless::Script;

// Set in the printing process that is to be killed: the round's folder (where
// it says "stopped" once it stands at its point), the report, the point, the
// first process's data folder and key file.
constexpr const char* kRound = "TOLVE_TEST_KILLED_PRINT";
constexpr const char* kReport = "TOLVE_TEST_KILLED_REPORT";
constexpr const char* kPoint = "TOLVE_TEST_KILLED_AT";
constexpr const char* kData = "TOLVE_TEST_KILLED_DATA";
constexpr const char* kKey = "TOLVE_TEST_KILLED_KEY";

// The bank numbers of every check and draft, sought in every file left.
constexpr const char* kKilledTransit = "071000013";
constexpr const char* kAccount = "98765432101";

// Where the print stands when it is killed.
enum class Point { MakingPages, Previewing, Printing };
constexpr Point kPoints[] = {Point::MakingPages, Point::Previewing, Point::Printing};
const char* nameOf(Point p) {
  return p == Point::MakingPages ? "making pages" : p == Point::Previewing ? "previewing" : "printing";
}

// Says where it stands and waits to be killed.
[[noreturn]] void standAndWait(const fs::path& round) {
  std::ofstream(round / "stopped") << "stopped";
  for (;;) ::pause();
}

// A printer that stops on a job's second page.
class StoppingPrinter : public report::FakePrinter {
 public:
  explicit StoppingPrinter(fs::path round) : round_(std::move(round)) {}
  std::unique_ptr<report::PrintSession> begin(const report::PrintJob& job, std::string& error) override {
    class Session : public report::PrintSession {
     public:
      Session(std::unique_ptr<report::PrintSession> inner, fs::path round)
          : inner_(std::move(inner)), round_(std::move(round)) {}
      bool addPage(const report::Page& page) override {
        if (++pages_ == 2) standAndWait(round_);
        return inner_->addPage(page);
      }
      bool finish() override { return inner_->finish(); }
      std::string error() const override { return inner_->error(); }

     private:
      std::unique_ptr<report::PrintSession> inner_;
      fs::path round_;
      int pages_ = 0;
    };
    std::unique_ptr<report::PrintSession> inner = FakePrinter::begin(job, error);
    if (!inner) return nullptr;
    return std::make_unique<Session>(std::move(inner), round_);
  }

 private:
  fs::path round_;
};

class KilledPrint : public PrintOnStockTest {
 protected:
  // The printing process: the first one's data, printed until it stands at
  // its point.
  void printUntilKilled(const fs::path& round) {
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    ClearTaggingData();
    ::setenv("TMPDIR", (round / "tmp").c_str(), 1);  // the round's, which the first process searches
    data::setDataFolder(std::getenv(kData));
    os::setSecretKeyFileForTesting(std::getenv(kKey));
    report::PrinterTarget::instance().setBackend(std::make_shared<StoppingPrinter>(round));
    const std::string report = std::getenv(kReport);
    const auto point = static_cast<Point>(std::atoi(std::getenv(kPoint)));
    Script script;
    choose(script, point == Point::Previewing);
    auto stop = [round](ui::Window&) { standAndWait(round); };
    if (point == Point::MakingPages)
      script.on(report).wait(1).check(stop);
    else if (point == Point::Previewing)
      script.on("PrintPreview").check(stop);
    globals().LastCheckNumber = "5001";
    call(script, report.c_str());
    ADD_FAILURE() << "the print ended before its point: " << nameOf(point);
  }

  // Sixty checks and sixty drafts, tagged to print.
  void addChecksAndDrafts() {
    std::vector<int> numbers(60);
    for (int i = 0; i < 60; ++i) numbers[static_cast<size_t>(i)] = i;
    auto fill = [](int i, bool draft) {
      CHECKS.FirstName = "Client";
      CHECKS.LastName = "Payer" + std::to_string(i);
      CHECKS.CheckName = "Client Payer" + std::to_string(i);
      CHECKS.CheckNumber = std::to_string(1000 + i);
      CHECKS.Amount.setText("12.50");
      CHECKS.Transit = kKilledTransit;
      CHECKS.AccountNumber = kAccount;
      CHECKS.BankName = "First Prairie Bank";
      if (draft) {
        CHECKS.DraftDay = "5";
        CHECKS.DraftsLeft = "6";
      }
    };
    tag(ChecksToPrintTagTable, addRecords(CHECKS, numbers, [&](int i) { fill(i, false); }));
    tag(DraftsTagTable, addRecords(CHECKS, numbers, [&](int i) { fill(i, true); }));
  }

  // The files under `folder` that hold a bank number in clear.
  static std::vector<std::string> filesHoldingBankNumbers(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      const std::string bytes = readBytes(it->path());
      if (bytes.find(kKilledTransit) != std::string::npos || bytes.find(kAccount) != std::string::npos)
        found.push_back(it->path().string());
    }
    return found;
  }
};

TEST_F(KilledPrint, AKilledCheckOrDraftPrintLeavesNoBankNumberInAnyFile) {
  if (const char* round = std::getenv(kRound)) {
    printUntilKilled(round);
    return;
  }
  addChecksAndDrafts();
  for (data::RecordFile* f : dictionary().recordFiles())
    if (f->isOpen()) f->close();
  int rounds = 0, leftBankNumbers = 0;
  for (const char* report : {"PrintTaggedChecks", "PrintTaggedDrafts"})
    for (Point point : kPoints) {
      SCOPED_TRACE(std::string(report) + ", killed while " + nameOf(point));
      const fs::path round = dir_ / ("round" + std::to_string(++rounds));
      const fs::path temporary = round / "tmp";
      fs::create_directories(temporary);
      const pid_t child = startThisTestAgain(
          {std::string(kRound) + "=" + round.string(), std::string(kReport) + "=" + report,
           std::string(kPoint) + "=" + std::to_string(static_cast<int>(point)),
           std::string(kData) + "=" + (dir_ / "data").string(), std::string(kKey) + "=" + os::secretKeyFile()});
      ASSERT_GT(child, 0) << "the printing process could not be started";
      bool stopped = false;
      for (int i = 0; i < 2400 && !stopped; ++i) {  // two minutes at most: a loaded machine starts it late
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) break;  // ended by itself: the point never came
        stopped = fs::exists(round / "stopped");
        if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      ASSERT_TRUE(stopped) << "the print never reached its point";
      std::vector<std::string> left = filesHoldingBankNumbers(temporary);
      for (const std::string& f : filesHoldingBankNumbers(dir_ / "data")) left.push_back(f);
      leftBankNumbers += left.empty() ? 0 : 1;
      for (const std::string& f : left) ADD_FAILURE() << "a bank number in clear in " << f;
    }
  EXPECT_EQ(leftBankNumbers, 0) << "of " << rounds << " kills";
}

}  // namespace
}  // namespace tolve::testing
