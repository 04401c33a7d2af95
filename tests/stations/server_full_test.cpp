// A data server whose connections are all taken (max_connections reached):
// the names list opened then says which server refused and why, whole; the
// list does not open, the program goes on, and once slots free the next
// opening is done. Any other failure to open still ends the program, naming
// the server. The server is a small cluster of the test's own, so that
// filling it takes nothing from the test server the other runs share.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "names/names.h"
#include "platform/ui/headless/headless.h"
#include "shell/warnings/standard_warning.h"
#include "windows/BrowseMAIL.h"
#include "tests/support/data_folder.h"
#include "tests/support/shell/program_test.h"

namespace tolve::testing {
namespace {

namespace names_list = win::BrowseMAIL;

// A cluster of its own taking `connections` sessions (scripts/test-server.sh),
// stopped and removed when the holder goes; why() says why it did not start.
class SmallCluster {
 public:
  explicit SmallCluster(int connections) {
    char folder[] = "/tmp/tolve-full.XXXXXX";  // short: the socket's path has a limit
    if (!::mkdtemp(folder)) {
      why_ = "no temporary folder";
      return;
    }
    folder_ = folder;
    const std::string command = "TOLVE_TEST_SERVER_CONNECTIONS=" + std::to_string(connections) + " " +
                                TOLVE_SOURCE_DIR "/scripts/test-server.sh start " + folder_ + " 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    std::string said;
    char line[512];
    while (out && std::fgets(line, sizeof line, out)) said += line;
    const int rc = out ? ::pclose(out) : -1;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    if (rc == 0 && said.rfind("host=", 0) == 0)
      connection_ = said.substr(said.rfind('\n') == std::string::npos ? 0 : said.rfind('\n') + 1);
    else
      why_ = "the small cluster did not start: " + said;
  }
  ~SmallCluster() {
    if (!folder_.empty())
      std::system((TOLVE_SOURCE_DIR "/scripts/test-server.sh stop " + folder_ + " >/dev/null 2>&1").c_str());
  }
  SmallCluster(const SmallCluster&) = delete;
  SmallCluster& operator=(const SmallCluster&) = delete;

  const std::string& why() const { return why_; }
  const std::string& connection() const { return connection_; }
  // Its socket's folder, as the messages name it.
  std::string host() const { return connection_.substr(5, connection_.find(' ') - 5); }

 private:
  std::string folder_, connection_, why_;
};

// The test server's setting, back when the holder goes (the files closed first).
class SettingBack {
 public:
  SettingBack() : connection_(data::serverConnection()), schema_(data::serverSchema()) {}
  ~SettingBack() {
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    EXPECT_EQ(data::useServer(connection_, schema_), 0) << data::serverError();
  }
  SettingBack(const SettingBack&) = delete;
  SettingBack& operator=(const SettingBack&) = delete;

 private:
  std::string connection_, schema_;
};

using ServerFull = ShellTest;

TEST_F(ServerFull, TheNamesListOnAFullServerSaysWhyWholeAndTheProgramGoesOn) {
  if (!onServer()) GTEST_SKIP() << "the server's connections";
  constexpr int kConnections = 12;
  SmallCluster cluster(kConnections);
  ASSERT_EQ(cluster.why(), "");
  const SettingBack back;
  ASSERT_EQ(data::useServer(cluster.connection(), "tolve"), 0) << data::serverError();
  ASSERT_EQ(PLF.create(), 0);
  RegisterNamesProcedures(registry);
  addRecords(MAIL, std::vector<const char*>{"Okafor", "Bauer"}, [](const char* name) { MAIL.LastName = name; });

  // Every slot taken: this station's sessions ended, the cluster filled by others.
  std::vector<PGconn*> others;
  others.push_back(PQconnectdb(cluster.connection().c_str()));
  ASSERT_EQ(PQstatus(others[0]), CONNECTION_OK) << PQerrorMessage(others[0]);
  PQclear(PQexec(others[0],
                 "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                 "AND backend_type = 'client backend'"));
  for (;;) {
    PGconn* c = PQconnectdb(cluster.connection().c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      EXPECT_NE(std::string(PQerrorMessage(c)).find("too many clients"), std::string::npos) << PQerrorMessage(c);
      PQfinish(c);
      break;
    }
    others.push_back(c);
  }

  ui::headless::Script full;
  full.on("").answerMessage(ui::ButtonOk);
  call(full, "BrowseMAIL");
  EXPECT_TRUE(full.opened().empty()) << "the names list opened";
  EXPECT_EQ(response(), Response::Cancelled);
  ASSERT_EQ(full.messages().size(), 1u);
  EXPECT_EQ(full.messages()[0].request.caption, "File Access Error");
  EXPECT_EQ(full.messages()[0].request.text, "File (MAIL) could not be opened.  Error: The data server " +
                                                 cluster.host() +
                                                 " refused the connection: sorry, too many clients already (08006).");
  EXPECT_FALSE(MAIL.isOpen());

  // Slots free (a few: the list opens its tag file too): the next opening is done.
  for (int i = 0; i < 4; ++i) {
    PQfinish(others.back());
    others.pop_back();
  }
  ui::headless::Script freed;
  freed.on("BrowseMAIL")
      .check([](ui::Window& w) { EXPECT_EQ(w.listSource(names_list::List)->rows(), 2); })
      .press(names_list::Close);
  call(freed, "BrowseMAIL");
  EXPECT_TRUE(freed.finished()) << freed.leftOver();
  EXPECT_TRUE(freed.messages().empty());

  for (PGconn* c : others) PQfinish(c);
}

// A file that cannot be opened for another reason than the connection still
// ends the program, as on the files; the stop names the server, not a disk.
TEST_F(ServerFull, AStopOnTheServerNamesTheServerNotADisk) {
  if (!onServer()) GTEST_SKIP() << "the server's own";
  ui::headless::Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  bool halted = false;
  expectOk(ui::headless::run(script, [&halted] {
    data::setError(data::kAccessDenied, "MAIL", "OPEN");
    try {
      StandardWarningWithText(Warning::FileAccessError, "MAIL");
    } catch (const ProgramHalt&) {
      halted = true;
    }
  }));
  EXPECT_TRUE(halted);
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_EQ(script.messages()[1].request.text, "Data Server Error");
}

}  // namespace
}  // namespace tolve::testing
