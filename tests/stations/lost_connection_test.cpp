// The server's connection cut in the middle of a write, as an administrator's
// pg_terminate_backend or a pulled cable cuts it: the write is reported
// failed, nothing of it is written, and the next write connects again and is
// done.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/data_folder.h"
#include "tests/support/server_schema.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {
namespace {

using namespace std::chrono_literals;
using LostConnection = ProgramTest;

// Ends the server's connections that hold (or, `waiting`, wait for) a lock
// on a table of this test's schema (the schema is the test's own: they are
// this process's); how many.
int cutConnections(bool waiting) {
  const std::vector<std::string> cut = queryTestServer(
      "SELECT count(pg_terminate_backend(pid)) FROM (SELECT DISTINCT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = "
      "l.relation JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = '" +
      data::serverSchema() + "' AND l.pid <> pg_backend_pid() AND l.granted = " + (waiting ? "false" : "true") + ") p");
  return cut.empty() ? -1 : std::stoi(cut[0]);
}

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
    // Another station (an administrator's session) holds the file a moment.
    std::atomic<bool> holding = false, release = false;
    std::thread other([&] {
      std::string why;
      PGconn* c = PQconnectdb(testServer(why).c_str());
      PQclear(PQexec(c, ("BEGIN; LOCK TABLE \"" + data::serverSchema() + "\".\"MAIL.TPS\" IN EXCLUSIVE MODE").c_str()));
      holding = true;
      while (!release) std::this_thread::sleep_for(10ms);
      PQclear(PQexec(c, "ROLLBACK"));
      PQfinish(c);
    });
    while (!holding) std::this_thread::sleep_for(10ms);
    int cut = 0;
    std::thread cutter([&cut] {
      for (int i = 0; i < 150 && (cut = cutConnections(true)) == 0; ++i) std::this_thread::sleep_for(10ms);
    });
    ASSERT_EQ(MAIL.getByPointer(1), 0);
    MAIL.LastName = "Changed";
    EXPECT_NE(MAIL.put(), 0) << "a change on a cut connection reported done";
    cutter.join();
    EXPECT_EQ(cut, 1) << "no write waited on the file";
    release = true;
    other.join();
    ASSERT_EQ(MAIL.getByPointer(1), 0) << data::errorText();
    EXPECT_EQ(std::string(text::trimRight(MAIL.LastName.value())), "Okafor");
    MAIL.LastName = "Changed";
    EXPECT_EQ(MAIL.put(), 0) << data::errorText() << " " << data::fileErrorText();
  }
  ReleaseFile(MAIL);
  EXPECT_EQ(stationRows<MailFile>({"LastName"}), (std::vector<std::string>{"Changed", "After"}));
}

// A tag write whose session the server ends under it: the user is told which
// server and why, the program goes on, and the next tag is written.
TEST_F(LostConnection, ATagWriteCutOffIsReportedAndTheProgramGoesOn) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  SetTag_(1, 11, "*");  // the tag file made, its session open
  // The next tag's write takes a second on the server: long enough to be cut.
  const std::string schema = "\"" + data::serverSchema() + "\"";
  queryTestServer("CREATE FUNCTION " + schema +
                  ".slow() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM pg_sleep(1); RETURN NEW; END$$; "
                  "CREATE TRIGGER slow BEFORE INSERT ON " +
                  schema + ".\"TagFile_.TPS\" FOR EACH ROW EXECUTE FUNCTION " + schema + ".slow()");
  int cut = 0;
  std::thread cutter([&cut] {
    for (int i = 0; i < 150 && (cut = cutConnections(false)) == 0; ++i) std::this_thread::sleep_for(10ms);
  });
  ui::headless::Script script;
  script.on("").answerMessage(ui::ButtonOk, "The connection to the data server");
  const ui::headless::Outcome outcome = ui::headless::run(script, [] { SetTag_(1, 12, "*"); });
  cutter.join();
  queryTestServer("DROP TRIGGER slow ON " + schema + ".\"TagFile_.TPS\"");
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  EXPECT_EQ(cut, 1) << "no tag write was under way";
  EXPECT_FALSE(IsTagged(1, 12));
  SetTag_(1, 12, "*");
  EXPECT_TRUE(IsTagged(1, 12));
}

// An add whose protected field is the file's first: its session cut while it
// waits to write the key check is a lost connection, not error 92 ("Protected
// Field Cannot Be Stored"), and the next add is done.
TEST_F(LostConnection, AProtectedAddCutOffSaysTheConnectionWasLost) {
  if (!onServer()) GTEST_SKIP() << "the server's connection";
  AcquireFile(MAIL);
  std::atomic<bool> holding = false, release = false;
  std::thread other([&] {
    std::string why;
    PGconn* c = PQconnectdb(testServer(why).c_str());
    PQclear(PQexec(c, ("BEGIN; LOCK TABLE \"" + data::serverSchema() + "\".\"MAIL.TPS\" IN EXCLUSIVE MODE").c_str()));
    holding = true;
    while (!release) std::this_thread::sleep_for(10ms);
    PQclear(PQexec(c, "ROLLBACK"));
    PQfinish(c);
  });
  while (!holding) std::this_thread::sleep_for(10ms);
  int cut = 0;
  std::thread cutter([&cut] {
    for (int i = 0; i < 150 && (cut = cutConnections(true)) == 0; ++i) std::this_thread::sleep_for(10ms);
  });
  MAIL.clear();
  MAIL.LastName = "Sealed";
  MAIL.CardNumber = "4111111111111111";
  const int rc = MAIL.add();
  const std::string said = data::fileErrorText();
  cutter.join();
  release = true;
  other.join();
  EXPECT_EQ(cut, 1) << "no add waited on the file";
  EXPECT_EQ(rc, data::kFileSystemError) << data::errorText() << ": " << said;
  EXPECT_NE(said.find("The connection to the data server"), std::string::npos) << said;
  EXPECT_EQ(MAIL.add(), 0) << data::errorText() << " " << data::fileErrorText();
  ReleaseFile(MAIL);
}

}  // namespace
}  // namespace tolve::testing
