// The server's connection cut in the middle of a write, as an administrator's
// pg_terminate_backend or a pulled cable cuts it: the write (a tag's under
// its turn, a process's) is reported failed, nothing of it is written, and
// the next write connects again and is done; an opening whose sessions ended
// connects again without a word.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "names/names.h"
#include "platform/values/date.h"
#include "shell/tagging/tagging.h"
#include "tests/support/data_folder.h"
#include "tests/support/server_schema.h"
#include "tests/support/shell/program_test.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

using namespace std::chrono_literals;
using LostConnection = ShellTest;

// Ends the server's connections that hold (or, `waiting`, wait for) a lock
// on a table of this test's schema (the schema is the test's own: they are
// this process's), and with them, `turns`, the station's session holding a
// write turn on one; how many.
int cutConnections(bool waiting, bool turns = false) {
  const std::string& schema = data::serverSchema();
  const std::string turnHolders =
      turns ? " UNION SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND granted AND classid = "
              "(hashtext('tolve turn ' || '" +
                  schema + "') & x'ffffffff'::bigint)::oid"
            : std::string();
  const std::vector<std::string> cut = queryTestServer(
      "SELECT count(pg_terminate_backend(pid)) FROM (SELECT DISTINCT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = "
      "l.relation JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '" +
      schema + "' AND l.pid <> pg_backend_pid() AND l.granted = " + (waiting ? "false" : "true") + turnHolders + ") p");
  return cut.empty() ? -1 : std::stoi(cut[0]);
}

// MAIL held by another station (an administrator's session) while this
// station's session is ended as soon as one of its writes waits on it.
class CutWhileHeld {
 public:
  CutWhileHeld() {
    other_ = std::thread([this] {
      std::string why;
      PGconn* c = PQconnectdb(testServer(why).c_str());
      PQclear(PQexec(c, ("BEGIN; LOCK TABLE \"" + data::serverSchema() + "\".\"MAIL.TPS\" IN EXCLUSIVE MODE").c_str()));
      holding_ = true;
      while (!release_) std::this_thread::sleep_for(10ms);
      PQclear(PQexec(c, "ROLLBACK"));
      PQfinish(c);
    });
    while (!holding_) std::this_thread::sleep_for(10ms);
    cutter_ = std::thread([this] {
      for (int i = 0; i < 150 && (cut_ = cutConnections(true)) == 0; ++i) std::this_thread::sleep_for(10ms);
    });
  }
  CutWhileHeld(const CutWhileHeld&) = delete;
  CutWhileHeld& operator=(const CutWhileHeld&) = delete;
  ~CutWhileHeld() {
    if (other_.joinable()) end();
  }
  // Waits for the cut and lets the file go: the sessions ended (1 when a write waited).
  int end() {
    cutter_.join();
    release_ = true;
    other_.join();
    return cut_;
  }

 private:
  std::atomic<bool> holding_ = false, release_ = false;
  int cut_ = 0;
  std::thread other_, cutter_;
};

// Every write of `table` takes a second on the server, long enough to be cut; gone with the holder.
class SlowWrites {
 public:
  explicit SlowWrites(const std::string& table)
      : schema_("\"" + data::serverSchema() + "\""), table_(schema_ + ".\"" + table + "\"") {
    queryTestServer("CREATE OR REPLACE FUNCTION " + schema_ +
                    ".slow() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(1); RETURN NULL; END$$; "
                    "CREATE TRIGGER slow BEFORE INSERT OR UPDATE ON " +
                    table_ + " FOR EACH STATEMENT EXECUTE FUNCTION " + schema_ + ".slow()");
  }
  ~SlowWrites() { queryTestServer("DROP TRIGGER slow ON " + table_); }
  SlowWrites(const SlowWrites&) = delete;
  SlowWrites& operator=(const SlowWrites&) = delete;

 private:
  std::string schema_, table_;
};

// Cuts, from a thread of its own, the first sessions found doing what
// cutConnections() looks for, within a second and a half; cut() how many.
class Cutter {
 public:
  explicit Cutter(bool waiting, bool turns = false)
      : thread_([this, waiting, turns] {
          for (int i = 0; i < 150 && (cut_ = cutConnections(waiting, turns)) == 0; ++i)
            std::this_thread::sleep_for(10ms);
        }) {}
  ~Cutter() { join(); }
  Cutter(const Cutter&) = delete;
  Cutter& operator=(const Cutter&) = delete;
  int cut() {
    join();
    return cut_;
  }

 private:
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  std::atomic<int> cut_ = 0;
  std::thread thread_;
};

TEST_F(LostConnection, AWriteCutOffIsReportedFailedAndTheNextOneIsDone) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  addRecords(MAIL, std::vector<int>{1}, [](int) { MAIL.LastName = "Okafor"; });
  AcquireFile(MAIL);
  {
    SCOPED_TRACE("cut while the file is held with an add in it: the commit fails, the add is not there");
    ASSERT_EQ(MAIL.lock(2), 0) << data::errorText();
    MAIL.clear();
    MAIL.LastName = "Cut";
    ASSERT_EQ(MAIL.add(), 0) << data::errorText();
    ASSERT_EQ(cutConnections(false), 1);
    EXPECT_NE(MAIL.unlock(), 0) << "a commit on a cut connection reported done";
    MAIL.clear();
    MAIL.LastName = "After";
    EXPECT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  }
  {
    SCOPED_TRACE("cut while a change waits for another station's lock: reported, not written");
    CutWhileHeld held;
    ASSERT_EQ(MAIL.getByPointer(1), 0);
    MAIL.LastName = "Changed";
    EXPECT_NE(MAIL.put(), 0) << "a change on a cut connection reported done";
    EXPECT_EQ(held.end(), 1) << "no write waited on the file";
    ASSERT_EQ(MAIL.getByPointer(1), 0) << data::errorText();
    EXPECT_EQ(std::string(text::trimRight(MAIL.LastName.value())), "Okafor");
    MAIL.LastName = "Changed";
    EXPECT_EQ(MAIL.put(), 0) << data::errorText() << " " << data::fileErrorText();
  }
  ReleaseFile(MAIL);
  EXPECT_EQ(stationRows<MailFile>({"LastName"}), (std::vector<std::string>{"Changed", "After"}));
}

// A tag write whose sessions the server ends under it (the tag file's and the
// station's, which holds the write turn): the user is told which server and
// why, the program goes on, and the next tag is written under a turn again.
TEST_F(LostConnection, ATagWriteCutOffIsReportedAndTheProgramGoesOn) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  SetTag_(1, 11, "*");  // the tag file made, its session open
  int cut = 0;
  ui::headless::Outcome outcome;
  ui::headless::Script script;
  script.on("").answerMessage(ui::ButtonOk, "The connection to the data server");
  {
    const SlowWrites slow("TagFile_.TPS");
    Cutter cutter(false, true);
    outcome = ui::headless::run(script, [] { SetTag_(1, 12, "*"); });
    cut = cutter.cut();
  }
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  EXPECT_EQ(cut, 2) << "no tag write was under way under its turn";
  EXPECT_FALSE(IsTagged(1, 12));
  SetTag_(1, 12, "*");
  EXPECT_TRUE(IsTagged(1, 12));
}

// A process (the names list's clearing of old contacts) whose session ends
// under a slice's write: the run says so naming the server and stops, what
// it had not written left as it was; the program goes on, and the same run
// again clears them all. An opening whose sessions all ended meanwhile
// connects again without a word.
TEST_F(LostConnection, AProcessCutOffIsReportedAndTheNextRunIsDone) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  // The station's sessions known to the server by a name of their own.
  const std::string station = "tolve-lost-" + std::to_string(::getpid());
  ASSERT_EQ(data::useServer(data::serverConnection() + " application_name=" + station, data::serverSchema()), 0);
  RegisterNamesProcedures(registry);
  ASSERT_EQ(PLF.create(), 0);
  const int32_t past = date::today() - 3;
  addRecords(MAIL, std::vector<int>{1, 2, 3}, [past](int n) {
    MAIL.LastName = "Past" + std::to_string(n);
    MAIL.ContDay = past;
    MAIL.FollowUp = "Call";
  });
  ui::headless::Script cutOff;
  cutOff.on("ClearOldContacts")
      .wait(1)
      .answerMessage(ui::ButtonOk,
                     "An error was experienced when making changes to the Process:View file.  Error: "
                     "The connection to the data server");
  int cut = 0;
  {
    const SlowWrites slow("MAIL.TPS");
    Cutter cutter(false);
    call(cutOff, "ClearOldContacts");
    cut = cutter.cut();
  }
  EXPECT_EQ(cut, 1) << "no write of the run was under way";
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(cutOff.finished()) << cutOff.leftOver();
  EXPECT_EQ(stationRows<MailFile>({"FollowUp"}), (std::vector<std::string>{"Call", "Call", "Call"}));

  // Every session of the station ended between two uses: the next opening connects again.
  queryTestServer("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = '" + station + "'");
  ui::headless::Script again;
  call(again, "ClearOldContacts");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_TRUE(again.messages().empty());
  EXPECT_EQ(stationRows<MailFile>({"FollowUp"}), (std::vector<std::string>{"", "", ""}));
}

// An add whose protected field is the file's first: its session cut while it
// waits to write the key check is a lost connection, not error 92 ("Protected
// Field Cannot Be Stored"), and the next add is done.
TEST_F(LostConnection, AProtectedAddCutOffSaysTheConnectionWasLost) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  AcquireFile(MAIL);
  CutWhileHeld held;
  MAIL.clear();
  MAIL.LastName = "Sealed";
  MAIL.CardNumber = "4111111111111111";
  const int rc = MAIL.add();
  const std::string said = data::fileErrorText();
  EXPECT_EQ(held.end(), 1) << "no add waited on the file";
  EXPECT_EQ(rc, data::kFileSystemError) << data::errorText() << ": " << said;
  EXPECT_NE(said.find("The connection to the data server"), std::string::npos) << said;
  EXPECT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  ReleaseFile(MAIL);
}

}  // namespace
}  // namespace tolve::testing
