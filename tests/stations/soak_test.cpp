// Two stations as two processes on the server, each killed at random and
// started again, for five thousand operations between them: names added,
// counters raised under change detection, checks posted under claims.
// Nothing a station was told was written is lost, no check is posted twice,
// a dead station's claims hold nothing, no operation waits unbounded, and a
// station holds few sessions of the server.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/claims/claims.h"
#include "tests/support/data_folder.h"
#include "tests/support/server_schema.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int kCounters = 20;
constexpr int kChecks = 2000;  // more than the run posts: every post a new one
constexpr size_t kOperations = 5000;
// Far above the 2 s a station waits for another's lock: an operation that
// takes longer has hung.
constexpr auto kBound = 30s;

// The name of a station's sessions on the server: the run's and the station's round.
std::string sessionsName(int round) {
  return "tolve-soak-" + std::to_string(::getppid()) + "-" + std::to_string(round);
}

// One station's loop, until it is killed: each operation leaves a line in
// its log once it has returned ("A <name>", "I", "P <check>" for what was
// written; a lower-case letter and the error code for what was refused;
// then the milliseconds it took).
[[noreturn]] void station(int id, int round, const std::string& log, const std::vector<int64_t>& counters,
                          const std::vector<int64_t>& checks) {
  const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  std::mt19937 random(static_cast<unsigned>(id * 7919 + round));
  try {
    // Its sessions told apart by their name (sessionsName()).
    if (data::useServer(data::serverConnection() + " application_name=" + sessionsName(round), data::serverSchema()) !=
        0)
      ::_exit(5);
    AcquireFile(MAIL);
    AcquireFile(CHECKS);
    for (int n = 0;; ++n) {
      const auto start = std::chrono::steady_clock::now();
      std::string line;
      switch (random() % 3) {
        case 0: {
          const std::string name = "S" + std::to_string(id) + "-" + std::to_string(round) + "-" + std::to_string(n);
          MAIL.clear();
          MAIL.LastName = name;
          const int rc = MAIL.add();
          line = rc == 0 ? "A " + name : "a " + std::to_string(rc);
          break;
        }
        case 1: {
          MAIL.watch();
          int rc = MAIL.getByPointer(counters[random() % counters.size()]);
          if (rc == 0) {
            MAIL.X1 = std::to_string(std::atoi(MAIL.X1.value().c_str()) + 1);
            rc = MAIL.put();
          }
          line = rc == 0 ? "I" : "i " + std::to_string(rc);
          break;
        }
        default: {
          const int64_t check = checks[random() % checks.size()];
          RecordClaims claims(CHECKS);
          if (!claims.claim(check)) {
            line = claims.error().empty() ? "h" : "c " + claims.error();
            break;
          }
          CHECKS.watch();
          int rc = CHECKS.getByPointer(check);
          if (rc == 0 && text::trim(CHECKS.Done.value()) == "Y") {
            line = "s";
          } else {
            if (rc == 0) {
              CHECKS.Done = "Y";
              rc = CHECKS.put();
            }
            line = rc == 0 ? "P " + std::to_string(check) : "p " + std::to_string(rc);
          }
          claims.releaseAll();
        }
      }
      const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      line += " " + std::to_string(took.count()) + "\n";
      if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(4);
    }
  } catch (...) {
    ::_exit(3);
  }
}

// Every whole line of the stations' logs.
std::vector<std::string> logLines(const std::vector<std::string>& logs) {
  std::vector<std::string> out;
  for (const std::string& log : logs) {
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
      out.push_back(text.substr(start, end - start));
  }
  return out;
}

using Soak = ProgramTest;

TEST_F(Soak, TwoStationsKilledAtRandomLoseNothingAndPostNothingTwice) {
  if (!onServer()) GTEST_SKIP() << "the server's stations (SQLite's are the data layer's)";
  const std::vector<int64_t> counters = addRecords(MAIL, std::vector<int>(kCounters, 0), [](int) {
    MAIL.LastName = "Counter";
    MAIL.X1 = "0";
  });
  const std::vector<int64_t> checks = addRecords(CHECKS, std::vector<int>(kChecks, 0), [](int) {
    CHECKS.CheckName = "Okafor";
    CHECKS.Amount.setNumber(Decimal::fromUnits(1250, 2));
  });
  data::closeKeptConnections();
  const std::vector<std::string> logs = {path("station0.log"), path("station1.log")};
  int rounds = 0, kills = 0;
  pid_t stations[2] = {-1, -1};
  auto start = [&](int i) {
    const int round = ++rounds;
    stations[i] = ::fork();
    if (stations[i] == 0) station(i, round, logs[static_cast<size_t>(i)], counters, checks);
  };
  start(0);
  start(1);
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  const auto giveUp = std::chrono::steady_clock::now() + 20min;
  // The most sessions of the server one station held at once, as the server counts them.
  int mostSessions = 0;
  const std::string named = "tolve-soak-" + std::to_string(::getpid()) + "-%";
  // Until the operations are done and the stations were killed often enough
  // (a fast build finishes the operations between few kills).
  while ((logLines(logs).size() < kOperations || kills < 10) && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 500));
    for (const std::string& n : queryTestServer(
             "SELECT max(n) FROM (SELECT count(*) AS n FROM pg_stat_activity WHERE application_name LIKE '" + named +
             "' GROUP BY application_name) AS s"))
      if (!n.empty()) mostSessions = std::max(mostSessions, std::stoi(n));
    for (int i = 0; i < 2; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(stations[i], &status, WNOHANG), 0) << "station " << i << " ended by itself: " << status;
    }
    const int i = static_cast<int>(random() % 2);
    ::kill(stations[i], SIGKILL);
    ::waitpid(stations[i], nullptr, 0);
    ++kills;
    start(i);
  }
  for (pid_t p : stations) {
    ::kill(p, SIGKILL);
    ::waitpid(p, nullptr, 0);
  }
  SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(kills) + " kills");
  const std::vector<std::string> lines = logLines(logs);
  ASSERT_GE(lines.size(), kOperations);
  EXPECT_GE(kills, 10);

  std::vector<std::string> added;
  std::map<int64_t, int> posted;
  int raised = 0;
  long longest = 0;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string what, detail;
    in >> what;
    if (what == "A" || what == "P" || what[0] == 'a' || what[0] == 'i' || what[0] == 'p' || what == "c") in >> detail;
    long millis = 0;
    in >> millis;
    longest = std::max(longest, millis);
    if (what == "A") added.push_back(detail);
    if (what == "P") ++posted[std::stoll(detail)];
    if (what == "I") ++raised;
    // Refused only as another station makes it: its lock held past the wait, its change first.
    EXPECT_TRUE((what != "a" && what != "i" && what != "p") || detail == "32" || (what != "a" && detail == "89"))
        << line;
    EXPECT_NE(what, "c") << line;
  }
  EXPECT_LT(longest, std::chrono::milliseconds(kBound).count());
  // Its own, a change's or a claim's under way, and the idle ones: few.
  EXPECT_GE(mostSessions, 1);
  EXPECT_LE(mostSessions, 4);
  std::printf(
      "%zu operations, %d kills: %zu names added, %d raises, %zu checks posted; the longest took %ld ms; a station "
      "held at most %d sessions\n",
      lines.size(), kills, added.size(), raised, posted.size(), longest, mostSessions);

  // Every name a station was told it added is there, once.
  std::multiset<std::string> names;
  for (const std::string& row : stationRows<MailFile>({"LastName"})) names.insert(row);
  for (const std::string& name : added) EXPECT_EQ(names.count(name), 1u) << name;
  // Every raise a station was told of is there; one a kill cut off after its commit may be too.
  int total = 0;
  for (const std::string& row : stationRows<MailFile>({"LastName", "X1"}))
    if (row.rfind("Counter|", 0) == 0) total += std::atoi(row.c_str() + 8);
  EXPECT_GE(total, raised);
  EXPECT_LE(total, raised + kills);
  // No check posted twice; every one posted is marked, and at most a killed run's more.
  int marked = 0;
  for (const std::string& done : stationRows<ChecksFile>({"Done"})) marked += done == "Y";
  for (const auto& [check, times] : posted) EXPECT_EQ(times, 1) << "check " << check;
  EXPECT_GE(marked, static_cast<int>(posted.size()));
  EXPECT_LE(marked, static_cast<int>(posted.size()) + kills);
  // The killed stations' claims hold nothing.
  RecordClaims next(CHECKS);
  for (int64_t check : checks) EXPECT_TRUE(next.claim(check)) << "check " << check << ": " << next.error();
  next.releaseAll();
}

}  // namespace
}  // namespace tolve::testing
