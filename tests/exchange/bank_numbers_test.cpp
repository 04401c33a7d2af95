// Bank account and routing numbers at rest: after the order-form and
// comma-separated imports, a blank check and the deletes, no byte of the
// names, checks and blank checks files or of their logs holds one in clear;
// the export writes them in clear, and a file from before, which holds them
// in clear, is read as it is and sealed at its next write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange_fixture.h"
#include "platform/data/sqlite/sqlite_engine.h"

namespace tolve::testing {
namespace {

constexpr const char* kRouting = "011000015";
constexpr const char* kAccount = "000123456";
constexpr const char* kOtherRouting = "071000013";
constexpr const char* kOtherAccount = "987654321";

class BankNumbers : public ExchangeTest {
 protected:
  // Every byte of the files that hold bank numbers, and of their logs; on the
  // server every stored row of their tables, as text.
  static std::string storedBankBytes() {
    std::string all;
    for (const char* name : {"MAIL.TPS", "CHECKS.TPS", "BLANK.TPS"}) all += storedBytes(name);
    return all;
  }
  void expectNoneInClear(const char* when) const {
    const std::string bytes = storedBankBytes();
    if (!onServer()) {  // a server's table keeps no row deleted
      ASSERT_FALSE(bytes.empty());
    }
    for (const char* number : {kRouting, kAccount, kOtherRouting, kOtherAccount})
      EXPECT_EQ(bytes.find(number), std::string::npos) << when << ": " << number << " in clear";
  }
  // Every record of a file deleted, one by one.
  static void eraseAll(data::RecordFile& file) {
    AcquireFile(file);
    file.setRecordOrder();
    while (file.next() == 0) ASSERT_EQ(file.erase(), 0) << data::errorText();
    ReleaseFile(file);
  }
};

// One order as the cart writes it: its 50 fields quoted, in order.
std::string orderLine(const std::string& first) {
  std::string line;
  for (const auto& f : VEKFORM.fields()) {
    std::string value;
    if (f.label == "FIRSTNAME") value = first;
    if (f.label == "ROUTINGNUMBER") value = kRouting;
    if (f.label == "ACCOUNTNUMBER") value = kAccount;
    line += (line.empty() ? "\"" : ",\"") + value + "\"";
  }
  return line + "\r\n";
}

TEST_F(BankNumbers, NoneIsStoredInClearThroughImportsWritesAndDeletes) {
  // The web orders into names and checks.
  std::ofstream(dataPath("VEKFORM"), std::ios::binary) << orderLine("Ann") + orderLine("Bob");
  for (const char* import : {"ImportVEKFormNames", "ImportVEKFormChecks"}) {
    Script script;
    script.on("").answerMessage(ui::ButtonOk, "2 records were added");
    call(script, import);
  }
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Transit", "AccountNumber"}),
            (Rows{std::string("Ann|") + kRouting + "|" + kAccount, std::string("Bob|") + kRouting + "|" + kAccount}));
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "Transit", "AccountNumber"}),
            (Rows{std::string("Ann|") + kRouting + "|" + kAccount, std::string("Bob|") + kRouting + "|" + kAccount}));

  // A comma-separated file of checks, and a blank check.
  const std::string checks =
      writeFile("checks.csv", "\"CHE:FirstName\",\"CHE:Transit\",\"CHE:AccountNumber\"\r\n\"Cy\",\"" +
                                  std::string(kOtherRouting) + "\",\"" + kOtherAccount + "\"\r\n");
  {
    Script script;
    script.on("ImportCheck")
        .press(imp::AutoButton)
        .press(imp::OkButton)
        .answerMessage(ui::ButtonOk, "1 record was imported");
    script.on("").answerFile(checks);
    call(script, "ImportCheck");
  }
  addRecords(BLANK, std::vector<int>{1}, [](int) {
    BLANK.FirstName = "Dee";
    BLANK.Transit = kOtherRouting;
    BLANK.AccountNumber = kOtherAccount;
  });
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "AccountNumber"}),
            (Rows{std::string("Ann|") + kAccount, std::string("Bob|") + kAccount, std::string("Cy|") + kOtherAccount}));
  EXPECT_EQ(stationRows<BlankFile>({"FirstName", "Transit"}), (Rows{std::string("Dee|") + kOtherRouting}));
  expectNoneInClear("after the imports");

  // Deleted records leave nothing in the files' free pages.
  eraseAll(CHECKS);
  eraseAll(BLANK);
  eraseAll(MAIL);
  expectNoneInClear("after the deletes");
}

// The names export writes the numbers in clear (the user asked for them);
// imported back, they are sealed again.
TEST_F(BankNumbers, TheExportWritesThemInClearAndTheImportSealsThem) {
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "Ann";
    MAIL.Transit = kRouting;
    MAIL.AccountNumber = kAccount;
  });
  const std::string out = path("names.csv");
  {
    Script script;
    script.on("Export")
        .selectRow(exp::AllFields, 1)
        .press(exp::AddButton)  // MAI:FirstName
        .selectRow(exp::AllFields, 25)
        .press(exp::AddButton)  // MAI:Transit
        .selectRow(exp::AllFields, 26)
        .press(exp::AddButton)  // MAI:AccountNumber
        .press(exp::LOC_Heading)
        .press(exp::OkButton)
        .answerFile(out)
        .answerMessage(ui::ButtonOk, "1 record was exported");
    call(script, "Export");
  }
  EXPECT_EQ(readFile(out), std::string("\"MAI:FirstName\",\"MAI:Transit\",\"MAI:AccountNumber\"\r\n\"Ann\",\"") +
                               kRouting + "\",\"" + kAccount + "\"\r\n");
  {
    Script script;
    script.on("Import")
        .press(imp::AutoButton)
        .press(imp::OkButton)
        .answerMessage(ui::ButtonYes, "already in the names list")  // added again all the same
        .answerMessage(ui::ButtonOk, "1 record was imported");
    script.on("").answerFile(out);
    call(script, "Import");
  }
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Transit", "AccountNumber"}),
            (Rows{std::string("Ann|") + kRouting + "|" + kAccount, std::string("Ann|") + kRouting + "|" + kAccount}));
  expectNoneInClear("after the import");
}

// A names file from before the numbers were sealed holds them in clear: they
// read as they are, and the record's next write seals them, leaving nothing
// of the clear text in the file.
TEST_F(BankNumbers, ClearNumbersFromBeforeAreReadAndSealedAtTheNextWrite) {
  addRecords(MAIL, std::vector<int>{1}, [](int) { MAIL.FirstName = "Ann"; });
  storedRows("MAIL.TPS", "UPDATE {table} SET " + MAIL.column(MAIL.Transit) + "='" + kRouting + "', " +
                             MAIL.column(MAIL.AccountNumber) + "='" + kAccount + "'");
  data::closeKeptConnections();  // the log emptied into the file
  ASSERT_NE(storedBankBytes().find(kAccount), std::string::npos) << "the file from before";
  EXPECT_EQ(stationRows<MailFile>({"Transit", "AccountNumber"}), (Rows{std::string(kRouting) + "|" + kAccount}));

  AcquireFile(MAIL);
  MAIL.setRecordOrder();
  ASSERT_EQ(MAIL.next(), 0);
  MAIL.FirstName = "Anna";
  ASSERT_EQ(MAIL.put(), 0) << data::errorText();
  ReleaseFile(MAIL);
  data::closeKeptConnections();  // the log emptied into the file
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Transit", "AccountNumber"}),
            (Rows{std::string("Anna|") + kRouting + "|" + kAccount}));
  expectNoneInClear("after the write");
}

// A data folder from before the numbers were sealed: MAIL and CHECKS hold them
// in clear, and records never written again would keep them so. A read-only
// opening and an opening while another station writes leave the files as they
// are; the next writable opening seals every one in place: no clear byte is
// left in the files or their logs, and every record reads back the same, in
// the same order.
TEST_F(BankNumbers, ClearNumbersFromBeforeAreSealedAtTheNextWritableOpening) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a folder of files from before sealing, its modes and write lock";
  const auto mail = addRecords(MAIL, std::vector<std::string>{"Ann", "Bob", "Cy"},
                               [](const std::string& first) { MAIL.FirstName = first; });
  const auto checks = addRecords(CHECKS, std::vector<std::string>{"Dee", "Eve"},
                                 [](const std::string& first) { CHECKS.FirstName = first; });
  // As the earlier version stored them (Bob has none), without the index this one keeps.
  const auto storeInClear = [](data::RecordFile& file, Variable& transit, Variable& account,
                               const std::vector<std::pair<int64_t, std::string>>& values) {
    AcquireFile(file);
    std::string sql = "DROP INDEX IF EXISTS \"X_CLEAR\";";
    for (const auto& [pointer, numbers] : values)
      sql += "UPDATE rec SET " + file.column(transit) + "='" + numbers.substr(0, 9) + "', " + file.column(account) +
             "='" + numbers.substr(9) + "' WHERE rec=" + std::to_string(pointer) + ";";
    ASSERT_EQ(sqlite3_exec(data::sqlite::handle(file), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    ReleaseFile(file);
  };
  storeInClear(MAIL, MAIL.Transit, MAIL.AccountNumber,
               {{mail[0], std::string(kRouting) + kAccount}, {mail[2], std::string(kOtherRouting) + kOtherAccount}});
  storeInClear(
      CHECKS, CHECKS.Transit, CHECKS.AccountNumber,
      {{checks[0], std::string(kOtherRouting) + kAccount}, {checks[1], std::string(kRouting) + kOtherAccount}});
  data::closeKeptConnections();  // the logs emptied into the files
  const Rows mailRows{std::string("Ann|") + kRouting + "|" + kAccount, "Bob||",
                      std::string("Cy|") + kOtherRouting + "|" + kOtherAccount};
  const Rows checkRows{std::string("Dee|") + kOtherRouting + "|" + kAccount,
                       std::string("Eve|") + kRouting + "|" + kOtherAccount};
  const std::string before = storedBankBytes();
  for (const char* number : {kRouting, kAccount, kOtherRouting, kOtherAccount})
    ASSERT_NE(before.find(number), std::string::npos) << "the folder from before: " << number;

  {  // Read-only, also for the file system: read as it is, nothing written.
    std::filesystem::permissions(dataPath("MAIL.TPS"), std::filesystem::perms::owner_read);
    MailFile station;
    ASSERT_EQ(station.open(0), 0) << data::errorText();
    Rows rows;
    station.setRecordOrder();
    while (station.next() == 0)
      rows.push_back(std::string(text::trimRight(station.FirstName.text())) + "|" +
                     std::string(text::trimRight(station.Transit.text())) + "|" +
                     std::string(text::trimRight(station.AccountNumber.text())));
    EXPECT_EQ(rows, mailRows);
    EXPECT_EQ(station.close(), 0);
    data::closeKeptConnections();
    std::filesystem::permissions(dataPath("MAIL.TPS"),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(storedBankBytes(), before) << "a read-only opening wrote";
  }
  {  // Another station holds the write lock: the opening goes on at once and leaves the values for the next.
    ChecksFile writer;
    ASSERT_EQ(writer.open(), 0) << data::errorText();
    ASSERT_EQ(sqlite3_exec(data::sqlite::handle(writer), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ChecksFile station;
    ASSERT_EQ(station.open(), 0) << data::errorText();
    EXPECT_EQ(station.close(), 0);
    ASSERT_EQ(sqlite3_exec(data::sqlite::handle(writer), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(writer.close(), 0);
    data::closeKeptConnections();
    EXPECT_NE(storedBankBytes().find(kOtherRouting), std::string::npos) << "sealed under another station's lock";
  }

  // Writable: sealed at the opening, the log emptied while the file is still open.
  MailFile mailStation;
  ChecksFile checksStation;
  ASSERT_EQ(mailStation.open(), 0) << data::errorText();
  ASSERT_EQ(checksStation.open(), 0) << data::errorText();
  expectNoneInClear("after the opening");
  mailStation.close();
  checksStation.close();
  EXPECT_EQ(stationRows<MailFile>({"FirstName", "Transit", "AccountNumber"}), mailRows);
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "Transit", "AccountNumber"}), checkRows);
  data::closeKeptConnections();
  expectNoneInClear("after reading them back");
}

}  // namespace
}  // namespace tolve::testing
