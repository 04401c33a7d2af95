// A data file as the standard SQLite tools see it: opened without the
// program, its collation loaded as the extension the build makes.
#include <sqlite3.h>

#include <array>
#include <cstdio>

#include "fixture.h"
#include "platform/values/text.h"

namespace tolve::data::testing {
namespace {

// Names whose order the case and the accents decide.
constexpr std::array kNames = {"\xc9mile",    "zo\xeb", "J\xf6rg", "JORG", "j\xd6RG",
                               "\x8a\xe1rka", "Zeno",   "\xc5sa",  "ana",  "Ana  b"};

class OtherToolsTest : public DataTest {
 protected:
  void SetUp() override {
    TOLVE_SQLITE_ONLY("the sqlite3 program");
    DataTest::SetUp();
    createOpen(f);
    for (size_t i = 0; i < kNames.size(); ++i) {
      addPerson(f, kNames[i], "K\xf6ln");
      f.Notes = "Caf\xe9 n\xb0 " + std::to_string(i);
      ASSERT_EQ(f.put(), 0);
    }
    View byName(f);
    byName.setOrder(&f.ByName);
    ASSERT_EQ(byName.open(), 0);
    programOrder = readAll(byName);
    ASSERT_EQ(f.close(), 0);
    closeKeptConnections();
  }
  People f;
  std::vector<int64_t> programOrder;
};

// With SQLite alone, no collation of ours registered: every text field is
// UTF-8, the very text the program stored.
TEST_F(OtherToolsTest, TextFieldsReadAsUtf8WithSqliteAlone) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "PEOPLE.TPS").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT F_NAME, F_CITY, F_CODE, F_NOTES FROM rec ORDER BY rec", -1, &s, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  size_t row = 0;
  for (; sqlite3_step(s) == SQLITE_ROW; ++row) {
    ASSERT_LT(row, kNames.size());
    const std::string expected[] = {kNames[row], "K\xf6ln", "", "Caf\xe9 n\xb0 " + std::to_string(row)};
    for (int c = 0; c < 4; ++c) {
      const std::string got(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                            static_cast<size_t>(sqlite3_column_bytes(s, c)));
      EXPECT_TRUE(text::isValidUtf8(got)) << got;
      EXPECT_EQ(got, text::toUtf8(text::trimRight(expected[c]))) << "row " << row << " column " << c;
    }
  }
  EXPECT_EQ(row, kNames.size());
  sqlite3_finalize(s);

  // Queries that need none of the keys' indexes run as well (the README's
  // forms): the table counted by itself, text compared byte for byte.
  const auto count = [&](const std::string& sql) {
    sqlite3_stmt* q = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    const int64_t n = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    sqlite3_finalize(q);
    return n;
  };
  EXPECT_EQ(count("SELECT count(*) FROM rec NOT INDEXED"), std::ssize(kNames));
  EXPECT_EQ(
      count("SELECT count(*) FROM rec NOT INDEXED WHERE F_CITY = '" + text::toUtf8("K\xf6ln") + "' COLLATE BINARY"),
      std::ssize(kNames));
  sqlite3_close(db);
}

TEST_F(OtherToolsTest, TheCollationExtensionChecksAFileAndReadsItInKeyOrder) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((dir_ / "PEOPLE.TPS").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr), SQLITE_OK);
  char* error = nullptr;
  ASSERT_EQ(sqlite3_load_extension(db, TOLVE_COLLATION_EXTENSION, nullptr, &error), SQLITE_OK) << error;
  auto column = [&](const char* sql) {
    std::vector<std::string> out;
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(s) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return out;
  };
  EXPECT_EQ(column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  std::vector<std::string> expected;
  for (int64_t rec : programOrder) expected.push_back(std::to_string(rec));
  EXPECT_EQ(column("SELECT rec FROM rec ORDER BY F_NAME COLLATE TOLVE, rec"), expected);
  sqlite3_close(db);
}

// The sqlite3 program loads it as the README says.
TEST_F(OtherToolsTest, TheSqlite3ProgramLoadsTheCollation) {
  const std::string command = "sqlite3 -cmd '.load " + std::string(TOLVE_COLLATION_EXTENSION) + "' '" +
                              (dir_ / "PEOPLE.TPS").string() + "' 'PRAGMA integrity_check' 2>&1";
  FILE* out = ::popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string said;
  for (int c; (c = std::fgetc(out)) != EOF;) said += static_cast<char>(c);
  EXPECT_EQ(::pclose(out), 0) << said;
  EXPECT_EQ(said, "ok\n");
}

}  // namespace
}  // namespace tolve::data::testing
