#include "tests/support/cups/cups_server.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace tolve::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kDriver = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";
constexpr const char* kPdfFilter = "/usr/lib/cups/filter/pdftopdf";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool writeAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

// The virtual PDF printer's driver, told to hand the filtered PDF to its
// device unchanged and to have the filters make the copies.
std::string pdfDriver() {
  std::string ppd = readAll(kDriver);
  const size_t at = ppd.find("\n*OpenUI");
  if (at == std::string::npos) return {};
  ppd.insert(at + 1,
             "*cupsFilter2: \"application/vnd.cups-pdf application/pdf 0 -\"\n"
             "*cupsManualCopies: True\n");
  return ppd;
}

// The last lines of the server's error log, for a message.
std::string logTail(const std::string& dir) {
  std::string log = readAll(dir + "/log/error_log");
  if (log.size() > 600) log = log.substr(log.size() - 600);
  return log;
}

}  // namespace

std::string runTool(const std::vector<std::string>& args, int* rc) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) {
    if (rc) *rc = -1;
    return {};
  }
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], 1);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 2);
    close(pipeFd[0]);
    close(pipeFd[1]);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipeFd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (rc) *rc = code;
  return out;
}

CupsServer::~CupsServer() { stop(); }

bool CupsServer::start(const std::vector<Queue>& queues) {
  for (const char* needed : {kCupsd, kDriver, kPdfFilter})
    if (!fs::exists(needed)) {
      why_ = std::string("no private CUPS server here: ") + needed + " is missing";
      return false;
    }
  const std::string driver = pdfDriver();
  if (driver.empty()) {
    why_ = "no private CUPS server here: the PDF driver has no options";
    return false;
  }
  std::string tmpl = (SystemTemporaryFolder() / "tolve-cups-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) {
    why_ = "no private CUPS server here: no temporary folder";
    return false;
  }
  dir_ = tmpl;
  // The filters run as the server's own user when it starts as root: they
  // pass through this folder and write their output in out/.
  chmod(dir_.c_str(), 0755);
  for (const char* sub : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "run", "log", "out"})
    fs::create_directories(dir_ + "/" + sub);
  chmod((dir_ + "/out").c_str(), 0777);

  const int port = freePort();
  if (port == 0) {
    why_ = "no private CUPS server here: no free local port";
    return false;
  }
  server_ = "127.0.0.1:" + std::to_string(port);

  std::string printers;
  for (const Queue& q : queues) {
    std::string ppd = driver;
    if (q.narrowCustom)
      for (const auto& [from, to] :
           {std::pair{"*ParamCustomPageSize Width: 1 points 36 100000", "*ParamCustomPageSize Width: 1 points 36 612"},
            {"*ParamCustomPageSize Height: 2 points 36 100000", "*ParamCustomPageSize Height: 2 points 288 1008"}})
        if (const size_t at = ppd.find(from); at != std::string::npos)
          ppd.replace(at, std::string_view(from).size(), to);
    writeAll(dir_ + "/etc/ppd/" + q.name + ".ppd", ppd);
    printers += std::string(&q == &queues.front() ? "<DefaultPrinter " : "<Printer ") + q.name + ">\nInfo " + q.name +
                "\nDeviceURI file://" + outputOf(q.name) + "\nState Idle\nAccepting " + (q.accepting ? "Yes" : "No") +
                "\nShared No\n</Printer>\n";
  }
  writeAll(dir_ + "/etc/printers.conf", printers);
  writeAll(dir_ + "/etc/cupsd.conf",
           "Listen " + server_ +
               "\nLogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
               "<Policy default>\n<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n</Policy>\n");
  writeAll(dir_ + "/etc/cups-files.conf", "ServerRoot " + dir_ + "/etc\nRequestRoot " + dir_ + "/spool\nTempDir " +
                                              dir_ + "/spool/tmp\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                                              "/run\nErrorLog " + dir_ + "/log/error_log\nAccessLog " + dir_ +
                                              "/log/access_log\nPageLog " + dir_ + "/log/page_log\nPrintcap " + dir_ +
                                              "/run/printcap\nFileDevice Yes\n");

  pid_ = fork();
  if (pid_ == 0) {
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
      dup2(devNull, 2);
    }
    const std::string conf = dir_ + "/etc/cupsd.conf", files = dir_ + "/etc/cups-files.conf";
    execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) {
    why_ = "no private CUPS server here: cupsd could not be started";
    return false;
  }

  setenv("CUPS_SERVER", server_.c_str(), 1);
  cupsSetServer(server_.c_str());
  // The server answers once it lists its queues; a server that ends at once
  // or keeps silent is reported.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      why_ = "no private CUPS server here: cupsd ended at once: " + logTail(dir_);
      return false;
    }
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(n, dests);
    if (n >= static_cast<int>(queues.size()) && n > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "no private CUPS server here: cupsd did not answer: " + logTail(dir_);
  stop();
  return false;
}

bool CupsServer::waitForJob(int id, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    bool found = false;
    for (int i = 0; i < n; ++i)
      if (jobs[i].id == id) {
        found = true;
        state = jobs[i].state;
      }
    cupsFreeJobs(n, jobs);
    if (found && state == IPP_JSTATE_COMPLETED) return true;
    if (found && state > IPP_JSTATE_STOPPED) {
      why_ = "job " + std::to_string(id) + " ended without printing: " + logTail(dir_);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why_ = "job " + std::to_string(id) + " did not end in time: " + logTail(dir_);
  return false;
}

bool CupsServer::reject(const std::string& queue) {
  char uri[1024];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_REJECT_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
    why_ = std::string("the queue could not be made to refuse jobs: ") + cupsLastErrorString();
    return false;
  }
  return true;
}

std::string CupsServer::outputOf(const std::string& queue) const { return dir_ + "/out/" + queue + ".pdf"; }

void CupsServer::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pid_ = -1;
  }
  if (!server_.empty()) {
    unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    server_.clear();
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
}

}  // namespace tolve::testing
