// Two stations print the same tagged checks on the server while the server
// ends the first station's sessions at random moments (as an administrator's
// pg_terminate_backend or a pulled cable does), or restarts at once (as after
// a crash): round after round, no check prints at both stations, none that
// printed is left unposted, and none is posted that did not print.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "platform/data/record_file.h"
#include "print_fixture.h"
#include "tests/support/server_schema.h"

namespace tolve::testing {
namespace {

using namespace std::chrono_literals;
using ui::headless::Script;
namespace fs = std::filesystem;

constexpr int kRounds = 20;
constexpr int kSessionChecks = 120;

enum class Ending { SessionsEnded, ImmediateRestart };

// The first station's sessions are known to the server by this name.
std::string firstStationName() { return "tolve-first-station-" + std::to_string(::getpid()); }

// Ends the server's sessions of the first station (SessionsEnded), or
// restarts the server without a clean stop, at random moments until told to stop.
class ServerTrouble {
 public:
  ServerTrouble(Ending ending, int round) : ending_(ending), random_(static_cast<unsigned>(round * 7919 + 17)) {
    thread_ = std::thread([this] { run(); });
  }
  ~ServerTrouble() {
    stop_ = true;
    thread_.join();
  }
  int times() const { return times_; }

 private:
  void run() {
    std::uniform_int_distribution<int> pause(ending_ == Ending::SessionsEnded ? 20 : 200,
                                             ending_ == Ending::SessionsEnded ? 700 : 2500);
    std::string why;
    const std::string connection = testServer(why);
    while (!stop_) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause(random_));
      while (!stop_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
      if (stop_) return;
      if (ending_ == Ending::SessionsEnded) {
        PGconn* c = PQconnectdb(connection.c_str());
        if (PQstatus(c) == CONNECTION_OK) {
          const std::string sql =
              "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE application_name = '" +
              firstStationName() + "'";
          PQclear(PQexec(c, sql.c_str()));
        }
        PQfinish(c);
      } else {
        // At most two restarts a round: the run must also get to its end.
        if (times_ >= 2) return;
        const std::smatch host = hostOf(connection);
        const std::string command = std::string(TOLVE_SOURCE_DIR) + "/scripts/test-server.sh restart '" +
                                    host[1].str() + "' immediate >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "the server did not restart";
      }
      ++times_;
    }
  }
  static std::smatch hostOf(const std::string& connection) {
    static const std::regex host("host=([^ ]+)");
    std::smatch m;
    std::regex_search(connection, m, host);
    return m;
  }

  Ending ending_;
  std::mt19937 random_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> times_ = 0;
  std::thread thread_;
};

class SessionsEnded : public PrintOnStockTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // The last names on each page the fake printer was given, each once a page.
  std::vector<std::string> printedNames() const {
    std::vector<std::string> names;
    const std::regex last("R[0-9]{2}L[0-9]{3}");
    for (const std::string& text : pageTexts()) {
      std::set<std::string> onPage;
      for (auto m = std::sregex_iterator(text.begin(), text.end(), last); m != std::sregex_iterator(); ++m)
        onPage.insert(m->str());
      names.insert(names.end(), onPage.begin(), onPage.end());
    }
    return names;
  }

  // Prints the tagged checks, whatever the stations are told on the way (a
  // check that may have printed elsewhere is not printed again).
  std::vector<std::string> printTagged() {
    Script script;
    choose(script, false);
    script.answerUnscriptedMessages([](const ui::MessageRequest& m) {
      return (m.buttons & ui::ButtonNo) != 0   ? ui::ButtonNo
             : (m.buttons & ui::ButtonOk) != 0 ? ui::ButtonOk
                                               : ui::ButtonCancel;
    });
    expectOk(ui::headless::run(
        script, [&] { CallProcedure("PrintTaggedChecks"); }, false));
    for (const auto& m : script.messages()) told_ += m.request.caption + ": " + m.request.text + "\n";
    return printedNames();
  }

  std::string told_;
};

TEST_P(SessionsEnded, NoCheckPrintsTwiceOrStaysUnpostedWhenTheServerEndsAStationsSessions) {
  if (!onServer()) GTEST_SKIP() << "the server's sessions";
  // A restart ends every session of the cluster: only on one that this run has to itself.
  if (GetParam() == Ending::ImmediateRestart && !std::getenv("TOLVE_TEST_SERVER_RESTARTABLE"))
    GTEST_SKIP() << "restarts the server: set TOLVE_TEST_SERVER_RESTARTABLE=1 on a private cluster";
  // Before any session of the print: the server knows the first station's sessions by this name.
  if (isSecondStation())
    ::unsetenv("PGAPPNAME");
  else
    ::setenv("PGAPPNAME", firstStationName().c_str(), 1);
  data::closeKeptConnections();
  int twice = 0, unposted = 0, postedUnprinted = 0, troubles = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (!isSecondStation()) {
      // The round's own checks, tagged; the last round's gone (in one commit).
      AcquireFile(CHECKS);
      ASSERT_EQ(data::logout(2, {&CHECKS}), 0) << data::errorText();
      for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) ASSERT_EQ(CHECKS.erase(), 0) << data::errorText();
      std::vector<Check> many;
      for (int i = 1; i <= kSessionChecks; ++i) {
        char last[16];
        std::snprintf(last, sizeof last, "R%02dL%03d", round, i);
        many.push_back({.first = "F", .last = last, .amount = "1.00", .number = std::to_string(1000 + i), .id = i});
      }
      const std::vector<int64_t> added = addChecks(many);
      ASSERT_EQ(data::commit(), 0) << data::errorText();
      ReleaseFile(CHECKS);
      tag(ChecksToPrintTagTable, added);
      fs::remove(dir_ / "ready");
      fs::remove(dir_ / "second.txt");
      printer = report::FakePrinter::install();
      told_.clear();
    }
    std::optional<PrintedOnTwo> both;
    {
      std::unique_ptr<ServerTrouble> trouble;
      both = printOnTwoStations(dir_, [&] {
        if (!isSecondStation()) trouble = std::make_unique<ServerTrouble>(GetParam(), round);
        return printTagged();
      });
      if (trouble) troubles += trouble->times();
    }
    if (!both) return;  // the second station's part is done
    std::multiset<std::string> all(both->here.begin(), both->here.end());
    all.insert(both->there.begin(), both->there.end());
    for (const std::string& name : std::set<std::string>(all.begin(), all.end()))
      if (all.count(name) > 1) {
        ++twice;
        ADD_FAILURE() << name << " printed at both stations";
      }
    for (const std::string& row : rows({"LastName", "Done"})) {
      const std::string last = row.substr(0, row.find('|'));
      const bool posted = row.ends_with("|Y");
      if (all.count(last) && !posted) {
        ++unposted;
        ADD_FAILURE() << last << " printed and not posted\n" << told_;
      }
      if (!all.count(last) && posted) {
        ++postedUnprinted;
        ADD_FAILURE() << last << " posted and not printed";
      }
    }
  }
  std::printf(
      "%s, %d rounds of %d checks (%d session ends or restarts): %d printed twice, %d printed and not "
      "posted, %d posted and not printed\n",
      GetParam() == Ending::SessionsEnded ? "sessions ended" : "immediate restarts", kRounds, kSessionChecks, troubles,
      twice, unposted, postedUnprinted);
}

INSTANTIATE_TEST_SUITE_P(Server, SessionsEnded, ::testing::Values(Ending::SessionsEnded, Ending::ImmediateRestart),
                         [](const auto& info) {
                           return std::string(info.param == Ending::SessionsEnded ? "SessionsEnded"
                                                                                  : "ImmediateRestart");
                         });

}  // namespace
}  // namespace tolve::testing
