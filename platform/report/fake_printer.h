#pragma once
// A printer for tests: it records every job it is given (printer, copies,
// collation, file, paper and the pages as display lists) and prints nothing.
// Print-to-file jobs are still written as PDF by the target and recorded here.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/printer.h"

namespace tolve::report {

class FakePrinter : public PrintBackend {
 public:
  struct Job {
    PrintJob settings;
    std::vector<Page> pages;
    bool finished = false;
  };

  explicit FakePrinter(std::vector<std::string> printers = {"Fake Laser", "Fake Label Writer"});

  // Installs a new fake printer as the program's printer target and returns it.
  static std::shared_ptr<FakePrinter> install(std::vector<std::string> printers = {"Fake Laser", "Fake Label Writer"});

  std::vector<Job> jobs;
  std::vector<std::string> installed;
  std::string defaultName;  // the first installed printer unless set
  bool makesCopies = true;  // whether the printer makes copies itself
  std::vector<int> papers = {1, 5, 9, 256};
  bool recordsPages = true;                     // whether a file job's pages are kept in its Job
  bool failToStart = false;                     // the next jobs cannot start
  int failAfterPages = -1;                      // a job fails at this page (0-based); -1 never
  std::optional<CustomPaperRange> customRange;  // the custom sizes it takes; nothing: any

  std::vector<std::string> printers() const override { return installed; }
  std::string defaultPrinter() const override;
  bool supportsCopies(const std::string&) const override { return makesCopies; }
  std::string paperName(const std::string& printer, int paperCode) const override;
  std::optional<CustomPaperRange> customPaperRange(const std::string&) const override { return customRange; }
  std::unique_ptr<PrintSession> begin(const PrintJob& job, std::string& error) override;
  bool recordsWrittenPages() const override { return recordsPages; }
  void fileWritten(const PrintJob& job, const std::vector<Page>& pages) override;
};

}  // namespace tolve::report
