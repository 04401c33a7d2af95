// The data-folder tool: a data folder's files into a schema of the test
// server and back into a folder, every record with its pointer, protected
// values sealed all the way (never clear on the server) and opening with the
// data's key; and all or nothing: whatever fails, the target is as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/secret.h"
#include "shell/claims/claims.h"
#include "tests/support/server_schema.h"
#include "tests/support/shell/program_test.h"
#include "tools/data/data_copy.h"

namespace tolve::testing {
namespace {

namespace fs = std::filesystem;
using datatool::Place;

class DataTool : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (!schema_.unavailable().empty()) GTEST_SKIP() << schema_.unavailable();
  }
  void TearDown() override {
    data::useServer("");
    ProgramTest::TearDown();
  }

  // A folder as an office has one: names with bank numbers, a check, an
  // invoice with a card number, one name deleted (its pointer never given
  // again).
  void fillFolder() {
    addRecords(MAIL, std::vector<int>{1, 2, 3, 4}, [](int n) {
      MAIL.LastName = "Okafor" + std::to_string(n);
      MAIL.Transit = "071000013";
      MAIL.AccountNumber = "98765432" + std::to_string(n);
      MAIL.CardNumber = n == 1 ? "4111111111111111" : "";
    });
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.getByPointer(4), 0);
    ASSERT_EQ(MAIL.erase(), 0);
    ReleaseFile(MAIL);
    addRecords(CHECKS, std::vector<int>{1}, [](int) {
      CHECKS.CheckName = "Okafor1";
      CHECKS.Amount.setNumber(Decimal::fromUnits(1250, 2));
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "987654321";
    });
    addRecords(ORDERS, std::vector<int>{1}, [](int) {
      ORDERS.InvoiceNumber = 1001;
      ORDERS.CardNumber = "5500000000000004";
    });
  }
  // Everything a folder holds, by name.
  static std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> out;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The data tables the schema holds.
  std::vector<std::string> tables() const {
    return schema_.query("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + schema_.name() +
                         "' AND table_name LIKE '%.TPS' ORDER BY table_name");
  }
  bool copy(const Place& from, const Place& to, std::string& error) {
    std::vector<std::string> log;
    const bool done = datatool::copyDataSet(from, to, log, error);
    log_ = log;
    return done;
  }
  static Place folder(const fs::path& p) { return Place::inFolder(p.string()); }
  Place server() const { return Place::onServerAt(schema_.connection(), schema_.name()); }

  ServerSchema schema_{"tool"};
  std::vector<std::string> log_;
};

TEST_F(DataTool, AFolderGoesToTheServerAndBackWholeWithItsSecretsSealed) {
  fillFolder();
  // A bank number stored before its field was protected: still clear in the folder.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("MAIL.TPS").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE rec SET F_ACCOUNTNUMBER = '11112222' WHERE rec = 3", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  // A check a form numbered as it opened at a station that ended without saving it.
  const std::vector<int64_t> unsaved = addRecords(CHECKS, std::vector<int>{1}, [](int) {});
  ASSERT_TRUE(HoldNumberedRecord(CHECKS, unsaved[0]));
  CloseNumberedClaims();
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("CLAIMS.TPS").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE rec SET F_STATION = '999999999:1'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::string error;
  ASSERT_TRUE(copy(folder(dir_ / "data"), server(), error)) << error;
  EXPECT_NE(std::find(log_.begin(), log_.end(), "MAIL.TPS: 3 records"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "CHECKS.TPS: 1 records"), log_.end());

  // On the server: the same pointers, and no clear secret anywhere.
  EXPECT_EQ(schema_.query("SELECT rec FROM " + schema_.table("MAIL.TPS") + " ORDER BY rec"),
            (std::vector<std::string>{"1", "2", "3"}));
  const std::string marker(os::sealedMarker());
  for (const auto& [file, column] : std::vector<std::pair<std::string, std::string>>{{"MAIL.TPS", "F_TRANSIT"},
                                                                                     {"MAIL.TPS", "F_ACCOUNTNUMBER"},
                                                                                     {"MAIL.TPS", "F_X10"},
                                                                                     {"CHECKS.TPS", "F_ACCOUNTNUMBER"},
                                                                                     {"ORDERS.TPS", "F_CARDNUMBER"}})
    for (const std::string& value : schema_.query("SELECT \"" + column + "\" FROM " + schema_.table(file)))
      EXPECT_TRUE(value.empty() || value.rfind(marker, 0) == 0) << file << " " << column << ": " << value;

  // The program on the server: every value opens, and the pointer of the
  // deleted name is not given again. The names' indexes arrived whole: the
  // opening finds none to make (they are made after the rows).
  const std::string namesIndexes = "SELECT indexdef FROM pg_indexes WHERE schemaname='" + schema_.name() +
                                   "' AND tablename='MAIL.TPS' ORDER BY indexname";
  const std::vector<std::string> copiedIndexes = schema_.query(namesIndexes);
  ASSERT_EQ(data::useServer(schema_.connection(), schema_.name()), 0) << data::serverError();
  AcquireFile(MAIL);
  EXPECT_GT(copiedIndexes.size(), MAIL.keys().size());
  EXPECT_EQ(schema_.query(namesIndexes), copiedIndexes);
  ASSERT_EQ(MAIL.getByPointer(3), 0) << data::errorText();
  EXPECT_EQ(std::string(text::trimRight(MAIL.AccountNumber.value())), "11112222");
  ASSERT_EQ(MAIL.getByPointer(1), 0) << data::errorText();
  EXPECT_EQ(std::string(text::trimRight(MAIL.CardNumber.value())), "4111111111111111");
  MAIL.clear();
  MAIL.LastName = "Adeyemi";
  ASSERT_EQ(MAIL.add(), 0) << data::errorText();
  EXPECT_EQ(MAIL.recordPointer(), 5);
  ReleaseFile(MAIL);
  ASSERT_EQ(data::useServer(""), 0);

  // And back into a folder of its own: the server's four names, their secrets open.
  const fs::path back = dir_ / "back";
  ASSERT_TRUE(copy(server(), folder(back), error)) << error;
  EXPECT_EQ(entries(back), (std::vector<std::string>{"CHECKS.TPS", "MAIL.TPS", "ORDERS.TPS"}));
  data::setDataFolder(back.string());
  EXPECT_EQ(stationRows<MailFile>({"LastName", "AccountNumber"}),
            (std::vector<std::string>{"Okafor1|987654321", "Okafor2|987654322", "Okafor3|11112222", "Adeyemi|"}));
  EXPECT_EQ(stationRows<ChecksFile>({"CheckName", "Transit", "AccountNumber"}),
            (std::vector<std::string>{"Okafor1|071000013|987654321"}));
  EXPECT_EQ(stationRows<OrdersFile>({"CardNumber"}), (std::vector<std::string>{"5500000000000004"}));
  AcquireFile(MAIL);
  MAIL.clear();
  ASSERT_EQ(MAIL.add(), 0);
  EXPECT_EQ(MAIL.recordPointer(), 6);
  ReleaseFile(MAIL);
}

// Whatever stops a copy, the target is as it was: a target that holds data
// already, a secret that does not open with this station's key (the copy
// stops part-way), a source another station is writing.
TEST_F(DataTool, ACopyThatFailsLeavesTheTargetAsItWas) {
  fillFolder();
  const fs::path otherFolder = dir_ / "other";
  {
    SCOPED_TRACE("into a folder that holds data files");
    fs::create_directories(otherFolder);
    fs::copy_file(dataPath("CHECKS.TPS"), otherFolder / "CHECKS.TPS");
    const std::vector<std::string> held = entries(otherFolder);
    std::string error;
    EXPECT_FALSE(copy(folder(dir_ / "data"), folder(otherFolder), error));
    EXPECT_NE(error.find("already holds data files (CHECKS.TPS...): copy into a folder without them, or move them "
                         "aside first"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find("is as it was"), std::string::npos) << error;
    EXPECT_EQ(entries(otherFolder), held);
  }
  {
    SCOPED_TRACE("into a schema that holds data files");
    ServerSchema occupied("occupied");
    const Place there = Place::onServerAt(occupied.connection(), occupied.name());
    std::string error;
    ASSERT_TRUE(copy(folder(otherFolder), there, error)) << error;
    const auto rows = occupied.query("SELECT rec::text || ' ' || ver FROM " + occupied.table("CHECKS.TPS"));
    EXPECT_FALSE(copy(folder(dir_ / "data"), there, error));
    EXPECT_NE(error.find("already holds data files (CHECKS.TPS...): name an empty schema (a new one is made), or, "
                         "when the data there is not wanted, remove it first: DROP SCHEMA \"" +
                         occupied.name() + "\" CASCADE"),
              std::string::npos)
        << error;
    EXPECT_EQ(occupied.query("SELECT count(*) FROM information_schema.tables WHERE table_schema = '" + occupied.name() +
                             "' AND table_name LIKE '%.TPS'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(occupied.query("SELECT rec::text || ' ' || ver FROM " + occupied.table("CHECKS.TPS")), rows);
  }
  {
    SCOPED_TRACE("a sealed value that does not open here: the copy stops part-way, on both sides");
    // The invoice's card number sealed under another key (the last file copied).
    const fs::path otherKey = dir_ / "other.key";
    os::setSecretKeyFileForTesting(otherKey.string());
    ASSERT_TRUE(os::createSecretKey());
    const std::optional<std::string> foreign = os::sealSecret("5500000000000004");
    os::setSecretKeyFileForTesting("");
    ASSERT_TRUE(foreign);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("ORDERS.TPS").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE rec SET F_CARDNUMBER = ?1", -1, &s, nullptr), SQLITE_OK);
    sqlite3_bind_text(s, 1, foreign->c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(copy(folder(dir_ / "data"), server(), error));
    EXPECT_NE(error.find("ORDERS.TPS does not open with this station's key"), std::string::npos) << error;
    EXPECT_EQ(tables(), std::vector<std::string>{});
    EXPECT_EQ(schema_.query("SELECT nspname FROM pg_namespace WHERE nspname LIKE '" + schema_.name() + "$%'"),
              std::vector<std::string>{});
    EXPECT_FALSE(copy(folder(dir_ / "data"), folder(dir_ / "new"), error));
    EXPECT_FALSE(fs::exists(dir_ / "new"));
    fs::create_directories(dir_ / "empty");
    EXPECT_FALSE(copy(folder(dir_ / "data"), folder(dir_ / "empty"), error));
    EXPECT_EQ(entries(dir_ / "empty"), std::vector<std::string>{});
    // Mended: the card number as this station seals it.
    AcquireFile(ORDERS);
    ASSERT_EQ(ORDERS.getByPointer(1), data::kProtectedUnreadable);
    ORDERS.CardNumber = "5500000000000004";
    ASSERT_EQ(ORDERS.put(), 0) << data::errorText();
    ReleaseFile(ORDERS);
  }
  {
    SCOPED_TRACE("another station writing the source");
    MailFile station;
    ASSERT_EQ(station.open(), 0);
    ASSERT_EQ(station.lock(1), 0);
    std::string error;
    EXPECT_FALSE(copy(folder(dir_ / "data"), server(), error));
    EXPECT_NE(error.find("stop every station first"), std::string::npos) << error;
    EXPECT_EQ(tables(), std::vector<std::string>{});
    station.unlock();
    station.close();
  }
  std::string error;
  EXPECT_TRUE(copy(folder(dir_ / "data"), server(), error)) << error;
}

// The tool as a user runs it, killed at random moments of a copy each way:
// the target holds what it held or the whole copy, never a part, and the next
// run takes away what the killed one left, says so, and completes.
class KilledTool : public DataTool {
 protected:
  void TearDown() override {
    if (!IsSkipped())
      schema_.run("SET client_min_messages = warning; DROP SCHEMA IF EXISTS \"" + schema_.name() + "$copy\" CASCADE");
    DataTool::TearDown();
  }

  struct Run {
    int status = -1;  // the exit code, -1 when killed
    std::string out;  // stdout and stderr
  };
  // The C strings of `strings`, ended by a null pointer, as posix_spawn takes them.
  static std::vector<char*> cStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  }
  // Runs the tool; killed after `killAfter` unless it ended before.
  Run tool(const std::vector<std::string>& args, std::optional<std::chrono::microseconds> killAfter = {}) {
    const fs::path outFile = dir_ / "tool.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> argv{TOLVE_DATA_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv = cStrings(argv);
    // The data's key is in the test's settings folder.
    std::vector<std::string> env;
    for (const char* name : {"TOLVE_CONFIG_DIR", "PATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TMPDIR"})
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    std::vector<char*> cenv = cStrings(env);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, TOLVE_DATA_TOOL, &actions, nullptr, cargv.data(), cenv.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (killAfter) {
      const auto until = std::chrono::steady_clock::now() + *killAfter;
      while (std::chrono::steady_clock::now() < until && ::waitpid(pid, &status, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      ::kill(pid, SIGKILL);  // no harm when it has ended: not reaped yet
    }
    ::waitpid(pid, &status, 0);
    Run run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(outFile);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
  }

  void SetUp() override {
    DataTool::SetUp();
    if (IsSkipped()) return;
    addRecords(MAIL, std::vector<int>(1000, 0), [n = 0](int) mutable {
      MAIL.LastName = "Okafor" + std::to_string(++n);
      MAIL.AccountNumber = "9876" + std::to_string(n);
    });
    addRecords(CHECKS, std::vector<int>{1, 2}, [](int) { CHECKS.CheckName = "Okafor1"; });
    expected_ = names();
    ASSERT_EQ(expected_.size(), 1000U);
  }

  // A whole run's time here (it must succeed), and a moment within it to kill a run at.
  std::chrono::microseconds timed(const std::vector<std::string>& args) {
    startUp_ = elapsed([&] { tool({}); });  // the usage, after the same start-up
    return elapsed([&] {
      const Run run = tool(args);
      EXPECT_EQ(run.status, 0) << run.out;
    });
  }
  // Past the tool's start-up (most of a short run on a loaded machine), so
  // that the kills land in the copy itself.
  std::chrono::microseconds killAt(std::chrono::microseconds whole) {
    const int64_t from = std::min(startUp_.count(), whole.count());
    return std::chrono::microseconds(std::uniform_int_distribution<int64_t>(from, whole.count())(random_));
  }
  static std::chrono::microseconds elapsed(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  }

  // The names a station of the copy reads, with their bank numbers.
  static std::vector<std::string> names() { return stationRows<MailFile>({"LastName", "AccountNumber"}); }
  // What a station sees of the target schema: its tables.
  std::vector<std::string> schemaTables() const {
    return schema_.query("SELECT tablename FROM pg_tables WHERE schemaname = '" + schema_.name() +
                         "' ORDER BY tablename");
  }
  // A folder's entries a station sees.
  static std::vector<std::string> visible(const fs::path& folder) {
    std::vector<std::string> out;
    for (const std::string& name : entries(folder))
      if (name[0] != '.') out.push_back(name);
    return out;
  }

  std::vector<std::string> expected_;
  std::chrono::microseconds startUp_{};
  const unsigned seed_ = std::random_device{}();
  std::mt19937 random_{seed_};
  const ::testing::ScopedTrace trace_{__FILE__, __LINE__, "seed " + std::to_string(seed_)};
};

TEST_F(KilledTool, AKilledCopyToTheServerLeavesTheSchemaAsItWasAndTheNextRunCompletes) {
  const std::string quoted = "\"" + schema_.name() + "\"";
  const std::vector<std::string> toServer{"to-server", (dir_ / "data").string(), schema_.connection(), schema_.name()};
  const auto whole = timed(toServer);
  const std::vector<std::string> wholeSchema = schemaTables();
  int cleaned = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The schema as the server's administrator makes it: empty.
    ASSERT_TRUE(
        schema_.run("SET client_min_messages = warning; DROP SCHEMA " + quoted + " CASCADE; CREATE SCHEMA " + quoted));
    tool(toServer, killAt(whole));
    const std::vector<std::string> seen = schemaTables();
    const bool done = seen == wholeSchema;  // killed after it put the copy in place
    EXPECT_TRUE(done || seen.empty()) << seen.size();
    const Run next = tool(toServer);
    if (done) {
      EXPECT_NE(next.out.find("already holds data files"), std::string::npos) << next.out;
    } else {
      EXPECT_EQ(next.status, 0) << next.out;
      cleaned += next.out.find("stopped before its end") != std::string::npos;
    }
    ASSERT_EQ(data::useServer(schema_.connection(), schema_.name()), 0) << data::serverError();
    EXPECT_EQ(names(), expected_);
    ASSERT_EQ(data::useServer(""), 0);
    EXPECT_EQ(schema_.query("SELECT nspname FROM pg_namespace WHERE nspname LIKE '" + schema_.name() + "$%'"),
              std::vector<std::string>{});
  }
  EXPECT_GT(cleaned, 0);  // most kills fall in the copy's midst
  std::printf("a whole run %lld ms; %d of 10 next runs cleaned up\n", static_cast<long long>(whole.count() / 1000),
              cleaned);
}

// Into folders: one not there yet, one holding only the product file (as
// ./run.sh leaves the data folder), which the copy keeps as it is.
TEST_F(KilledTool, AKilledCopyIntoAFolderLeavesItAsItWasAndTheNextRunCompletes) {
  std::string error;
  ASSERT_TRUE(copy(folder(dir_ / "data"), server(), error)) << error;
  const fs::path product = dir_ / "product.TPS";
  fs::copy_file(dataPath("MAIL.TPS"), product);  // any file stands for it
  auto toFolder = [&](const fs::path& f) {
    return std::vector<std::string>{"to-folder", schema_.connection(), schema_.name(), f.string()};
  };
  const auto whole = timed(toFolder(dir_ / "timed"));
  const std::vector<std::string> copied = visible(dir_ / "timed");
  int cleaned = 0;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path target = dir_ / ("back" + std::to_string(round));
    if (round % 2) {
      fs::create_directories(target);
      fs::copy_file(product, target / "PLF.TPS");
    }
    const std::vector<std::string> before = visible(target);
    tool(toFolder(target), killAt(whole));
    const std::vector<std::string> seen = visible(target);
    std::vector<std::string> wholeFolder = before;
    wholeFolder.insert(wholeFolder.end(), copied.begin(), copied.end());
    std::sort(wholeFolder.begin(), wholeFolder.end());
    const bool done = seen == wholeFolder;
    EXPECT_TRUE(done || seen == before);
    const Run next = tool(toFolder(target));
    if (done) {
      EXPECT_NE(next.out.find("already holds data files"), std::string::npos) << next.out;
    } else {
      EXPECT_EQ(next.status, 0) << next.out;
      cleaned += next.out.find("stopped before its end") != std::string::npos;
    }
    data::setDataFolder(target.string());
    EXPECT_EQ(names(), expected_);
    data::setDataFolder((dir_ / "data").string());
    EXPECT_EQ(visible(target), wholeFolder);
    if (round % 2) {
      EXPECT_EQ(fs::file_size(target / "PLF.TPS"), fs::file_size(product));
    }
    for (const std::string& name : entries(target)) EXPECT_NE(name[0], '.') << name;
    for (const std::string& name : entries(dir_)) EXPECT_EQ(name.find(".tolve-data-"), std::string::npos) << name;
  }
  EXPECT_GT(cleaned, 0);
  std::printf("a whole run %lld ms; %d of 10 next runs cleaned up\n", static_cast<long long>(whole.count() / 1000),
              cleaned);
}

}  // namespace
}  // namespace tolve::testing
