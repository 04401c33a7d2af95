/*
 * Keeps every started job as an entry in the printer's public jobs list, which sessions fill as
 * pages arrive. begin() appends the entry and returns a session holding a reference to the printer
 * and the entry's index, so the printer must outlive its sessions. A refused job leaves no entry;
 * one that fails on a page keeps its earlier pages and stays unfinished.
 */
#include "platform/report/fake_printer.h"

#include <algorithm>

namespace tolve::report {
namespace {

class FakeSession : public PrintSession {
 public:
  FakeSession(FakePrinter& printer, size_t job) : printer_(printer), job_(job) {}
  bool addPage(const Page& page) override {
    auto& j = printer_.jobs[job_];
    // Checked before the page is stored: with failAfterPages at 2, two pages are kept and the
    // third call fails; 0 refuses the first.
    if (printer_.failAfterPages >= 0 && static_cast<int>(j.pages.size()) >= printer_.failAfterPages) {
      error_ = "The printer stopped.";
      return false;
    }
    j.pages.push_back(page);
    return true;
  }
  bool finish() override {
    if (!error_.empty()) return false;
    printer_.jobs[job_].finished = true;
    return true;
  }
  std::string error() const override { return error_; }

 private:
  FakePrinter& printer_;
  // An index, because a later begin() may reallocate jobs and leave a pointer dangling; entries
  // must not be removed while a session is open.
  size_t job_;
  std::string error_;
};

}  // namespace

FakePrinter::FakePrinter(std::vector<std::string> printers) : installed(std::move(printers)) {}

std::shared_ptr<FakePrinter> FakePrinter::install(std::vector<std::string> printers) {
  auto p = std::make_shared<FakePrinter>(std::move(printers));
  PrinterTarget::instance().setBackend(p);
  return p;
}

std::string FakePrinter::defaultPrinter() const {
  if (!defaultName.empty()) return defaultName;
  return installed.empty() ? std::string() : installed.front();
}

std::string FakePrinter::paperName(const std::string& printer, int paperCode) const {
  if (std::find(installed.begin(), installed.end(), printer) == installed.end()) return {};
  if (std::find(papers.begin(), papers.end(), paperCode) == papers.end()) return {};
  switch (paperCode) {
    case 1:
      return "Letter";
    case 5:
      return "Legal";
    case 9:
      return "A4";
    case 256:
      return "Custom";
    default:
      // Reached only by codes added to papers beyond the defaults: 11 gives "Paper 11".
      return "Paper " + std::to_string(paperCode);
  }
}

std::unique_ptr<PrintSession> FakePrinter::begin(const PrintJob& job, std::string& error) {
  if (failToStart) {
    error = "The printer " + job.printerName + " is not available.";
    return nullptr;
  }
  if (std::find(installed.begin(), installed.end(), job.printerName) == installed.end()) {
    error =
        job.printerName.empty() ? "No printer is installed." : "The printer " + job.printerName + " is not available.";
    return nullptr;
  }
  jobs.push_back(Job{job, {}, false});
  return std::make_unique<FakeSession>(*this, jobs.size() - 1);
}

void FakePrinter::fileWritten(const PrintJob& job, const std::vector<Page>& pages) {
  // Recorded as finished at once, without consulting failToStart or installed.
  jobs.push_back(Job{job, pages, true});
}

}  // namespace tolve::report
