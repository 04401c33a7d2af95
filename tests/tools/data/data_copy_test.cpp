// The data-folder tool: a data folder's files into a schema of the test
// server and back into a folder, every record with its pointer, protected
// values sealed all the way (never clear on the server) and opening with the
// data's key; and all or nothing: whatever fails, the target is as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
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
  // deleted name is not given again.
  ASSERT_EQ(data::useServer(schema_.connection(), schema_.name()), 0) << data::serverError();
  AcquireFile(MAIL);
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
    EXPECT_NE(error.find("already holds data files"), std::string::npos) << error;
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
    EXPECT_NE(error.find("already holds data files"), std::string::npos) << error;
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

}  // namespace
}  // namespace tolve::testing
