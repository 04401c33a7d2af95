#pragma once
// A private CUPS server for a test: its own configuration, spool, state and
// log folders under a temporary folder, listening on a free local port, with
// queues whose device is a file, so what a queue printed can be read back.
// The queues use the virtual PDF printer's driver (cups-pdf's PPD) told to
// keep PDF: jobs pass the server's own filters (copies, collation, paper) and
// come out as a PDF file. The program reaches the server through CUPS_SERVER,
// set while the server runs; the server is stopped by its process id.
//
//   CupsServer cups;
//   if (!cups.start({{"Tolve_PDF"}, {"Closed", false}})) GTEST_SKIP() << cups.whyNot();
//   ... print to "Tolve_PDF" ...
//   ASSERT_TRUE(cups.waitForJob(id)) << cups.whyNot();
//   std::string pdf = cups.outputOf("Tolve_PDF");
#include <sys/types.h>

#include <string>
#include <vector>

namespace tolve::testing {

class CupsServer {
 public:
  struct Queue {
    std::string name;
    bool accepting = true;
    // Custom pages from 0.5 x 4 in to 8.5 x 14 in only (else the driver's
    // range, 0.5 in to over a hundred feet each way).
    bool narrowCustom = false;
  };

  CupsServer() = default;
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Starts cupsd with these queues, the first the default; false with
  // whyNot() when no server can start here (no cupsd, driver or filter).
  bool start(const std::vector<Queue>& queues);
  // Waits, at most `seconds`, for a job to complete; false (whyNot()) when it
  // ended otherwise or did not end in time.
  bool waitForJob(int id, int seconds = 30);
  // Makes a queue refuse new jobs, as `cupsreject` does.
  bool reject(const std::string& queue);
  // The file a queue's last job was printed to.
  std::string outputOf(const std::string& queue) const;
  const std::string& whyNot() const { return why_; }
  const std::string& folder() const { return dir_; }

 private:
  void stop();
  std::string dir_;
  std::string server_;
  pid_t pid_ = -1;
  std::string why_;
};

// Runs a command with arguments (no shell); its standard output, or nothing
// and `rc` non-zero when it failed.
std::string runTool(const std::vector<std::string>& args, int* rc = nullptr);

}  // namespace tolve::testing
