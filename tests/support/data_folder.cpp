#include "data_folder.h"
#include "platform/data/sqlite/sqlite_engine.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/data/sqlite/collation/collation.h"
#include "platform/data/record_file.h"
#include "platform/os/secret.h"
#include "tests/support/disk_syncs.h"

namespace tolve::testing {

namespace {

// The schema a parent process's test made, inherited through the environment
// at this process's start (the parent sets it as it makes one).
const std::string& inheritedSchema() {
  static const std::string schema = [] {
    const char* s = std::getenv("TOLVE_TEST_SCHEMA");
    return std::string(s ? s : "");
  }();
  return schema;
}
[[maybe_unused]] const bool kInheritedRead = !inheritedSchema().empty();

std::string newSchemaName() {
  static int count = 0;
  std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++count);
  if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("_") + t->test_suite_name() + "_" + t->name();
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  if (name.size() > 63) name.resize(63);
  return name;
}

void dropSchema(const std::string& connection, const std::string& schema) {
  PGconn* c = PQconnectdb(connection.c_str());
  if (PQstatus(c) == CONNECTION_OK) {
    PQclear(PQexec(c, "SET lock_timeout = 5000; SET client_min_messages = warning"));
    std::string quoted = "\"";
    for (char ch : schema) quoted += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    PQclear(PQexec(c, ("DROP SCHEMA IF EXISTS " + quoted + "\" CASCADE").c_str()));
  }
  PQfinish(c);
}

}  // namespace

namespace {

std::string replaced(std::string sql, const std::string& name, const std::string& by) {
  for (size_t at = sql.find(name); at != std::string::npos; at = sql.find(name, at + by.size()))
    sql.replace(at, name.size(), by);
  return sql;
}

std::string quoted(const std::string& name) {
  std::string out = "\"";
  for (char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

}  // namespace

namespace {

std::vector<std::string> storedRowsOf(const std::string& storageName, const std::string& path, sqlite3* handle,
                                      const std::string& sql) {
  std::vector<std::string> rows;
  if (!data::serverConnection().empty()) {
    const std::string schema = quoted(data::serverSchema());
    const std::string query =
        replaced(replaced(replaced(sql, "{table}", schema + "." + quoted(storageName)), "{schema}", schema), "{notes}",
                 "(SELECT name, value FROM " + schema + ".\"tolve$notes\" WHERE tbl='" + storageName + "') AS notes");
    PGconn* c = PQconnectdb(std::getenv("TOLVE_TEST_SERVER"));
    PGresult* r = PQexec(c, query.c_str());
    const ExecStatusType st = PQresultStatus(r);
    EXPECT_TRUE(st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) << query << ": " << PQerrorMessage(c);
    if (st == PGRES_TUPLES_OK)
      for (int i = 0; i < PQntuples(r); ++i) rows.emplace_back(PQgetvalue(r, i, 0));
    PQclear(r);
    PQfinish(c);
    return rows;
  }
  const std::string query = replaced(replaced(sql, "{table}", "rec"), "{notes}", "meta");
  sqlite3* own = nullptr;
  sqlite3* db = handle;
  if (!db) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &own, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Another tool knows the keys' collation too: a change to a key's field
    // rewrites its index.
    sqlite3_create_collation(own, "TOLVE", SQLITE_UTF8, nullptr, data::collateStoredText);
    db = own;
  }
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, query.c_str(), -1, &s, nullptr), SQLITE_OK) << query << ": " << sqlite3_errmsg(db);
  int rc = SQLITE_ROW;
  while (s && (rc = sqlite3_step(s)) == SQLITE_ROW)
    rows.emplace_back(sqlite3_column_type(s, 0) == SQLITE_NULL
                          ? std::string()
                          : std::string(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                                        static_cast<size_t>(sqlite3_column_bytes(s, 0))));
  EXPECT_EQ(rc, SQLITE_DONE) << query;
  sqlite3_finalize(s);
  if (own) sqlite3_close(own);
  return rows;
}

}  // namespace

std::vector<std::string> storedRows(data::RecordFile& file, const std::string& sql) {
  return storedRowsOf(file.storageName(), file.path(), data::sqlite::handle(file), sql);
}

std::vector<std::string> storedRows(const std::string& storageName, const std::string& sql) {
  const std::string& folder = data::dataFolder();
  return storedRowsOf(storageName, folder.empty() ? storageName : folder + "/" + storageName, nullptr, sql);
}

bool storedFileExists(const std::string& storageName) {
  if (!data::serverConnection().empty())
    return storedRows(storageName, "SELECT count(*) FROM pg_tables WHERE schemaname = '" + data::serverSchema() +
                                       "' AND tablename = '" + storageName + "'") == std::vector<std::string>{"1"};
  const std::string& folder = data::dataFolder();
  return std::filesystem::exists(folder.empty() ? storageName : folder + "/" + storageName);
}

std::string storedBytes(const std::string& storageName) {
  std::string all;
  if (!data::serverConnection().empty()) {
    if (storedFileExists(storageName))
      for (const std::string& row : storedRows(storageName, "SELECT r::text FROM {table} AS r")) all += row + "\n";
    return all;
  }
  const std::string& folder = data::dataFolder();
  const std::string path = folder.empty() ? storageName : folder + "/" + storageName;
  for (const std::string& file : {path, path + "-wal"}) {
    std::ifstream in(file, std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

void dropStoredKey(const std::string& storageName) {
  const bool server = !data::serverConnection().empty();
  const std::vector<std::string> keys =
      server
          ? storedRows(storageName, "SELECT indexname FROM pg_indexes WHERE schemaname = '" + data::serverSchema() +
                                        "' AND tablename = '" + storageName + "' AND indexname <> '" + storageName +
                                        "_pkey' ORDER BY indexname LIMIT 1")
          : storedRows(storageName,
                       "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name LIMIT 1");
  ASSERT_EQ(keys.size(), 1u) << storageName << " has no key index";
  storedRows(storageName, "DROP INDEX " + std::string(server ? "{schema}." : "") + quoted(keys[0]));
}

StoredRefusal::StoredRefusal(std::string storageName, const std::string& event, const std::string& condition)
    : storageName_(std::move(storageName)) {
  const std::string when = condition.empty() ? std::string() : " WHEN (" + condition + ")";
  if (!data::serverConnection().empty()) {
    storedRows(storageName_,
               "CREATE FUNCTION {schema}.tolve_refuse() RETURNS trigger LANGUAGE plpgsql AS "
               "$$BEGIN RAISE EXCEPTION 'refused'; END$$");
    storedRows(storageName_, "CREATE TRIGGER tolve_refuse BEFORE " + event + " ON {table} FOR EACH ROW" + when +
                                 " EXECUTE FUNCTION {schema}.tolve_refuse()");
  } else {
    storedRows(storageName_, "CREATE TRIGGER tolve_refuse BEFORE " + event + " ON rec" + when +
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
}

StoredRefusal::~StoredRefusal() {
  if (!data::serverConnection().empty())
    storedRows(storageName_, "DROP FUNCTION {schema}.tolve_refuse() CASCADE");
  else
    storedRows(storageName_, "DROP TRIGGER tolve_refuse");
}

StoredHold::StoredHold(const std::string& storageName) : storageName_(storageName) {
  if (!data::serverConnection().empty()) {
    PGconn* c = PQconnectdb(std::getenv("TOLVE_TEST_SERVER"));
    const std::string sql = "BEGIN; LOCK TABLE " + quoted(data::serverSchema()) + "." + quoted(storageName) +
                            " IN SHARE ROW EXCLUSIVE MODE";
    PGresult* r = PQexec(c, sql.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    server_ = c;
    return;
  }
  const std::string& folder = data::dataFolder();
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open((folder.empty() ? storageName : folder + "/" + storageName).c_str(), &db), SQLITE_OK);
  // The keys' collation, for a write that rewrites an index.
  sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, data::collateStoredText);
  EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite_ = db;
}

void StoredHold::run(const std::string& sql) {
  std::string query = sql;
  const std::string& name = storageName_;
  const std::string table = server_ ? quoted(data::serverSchema()) + "." + quoted(name) : std::string("rec");
  for (size_t at = query.find("{table}"); at != std::string::npos; at = query.find("{table}", at + table.size()))
    query.replace(at, 7, table);
  if (auto* c = static_cast<PGconn*>(server_)) {
    PGresult* r = PQexec(c, query.c_str());
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << query << ": " << PQerrorMessage(c);
    PQclear(r);
  } else if (auto* db = static_cast<sqlite3*>(sqlite_)) {
    EXPECT_EQ(sqlite3_exec(db, query.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << query << ": " << sqlite3_errmsg(db);
  }
}

void StoredHold::commit() { run("COMMIT"); }

StoredHold::~StoredHold() {
  if (auto* c = static_cast<PGconn*>(server_)) {
    PQclear(PQexec(c, "ROLLBACK"));
    PQfinish(c);
  }
  if (auto* db = static_cast<sqlite3*>(sqlite_)) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}

bool serverRun() {
  const char* engine = std::getenv("TOLVE_TEST_ENGINE");
  return engine && std::string(engine) == "server";
}

bool onServer() { return serverRun() && !data::serverConnection().empty(); }

TestServerSchema::TestServerSchema() {
  if (!serverRun()) return;
  const char* skip = std::getenv("TOLVE_TEST_SERVER_SKIP");
  const char* connection = std::getenv("TOLVE_TEST_SERVER");
  std::string why;
  if (skip && *skip)
    why = skip;
  else if (!connection || !*connection)
    why = "no test server: TOLVE_TEST_SERVER is not set (test.sh starts one)";
  if (why.empty()) {
    own_ = inheritedSchema().empty();
    schema_ = own_ ? newSchemaName() : inheritedSchema();
    if (data::useServer(connection, schema_) != 0) {
      why = "the test server cannot be used: " + data::serverError();
      schema_.clear();
      own_ = false;
    } else if (own_) {
      ::setenv("TOLVE_TEST_SCHEMA", schema_.c_str(), 1);
    }
  }
  // Skipped, yet run on in the folder (a constructor cannot leave the test).
  if (!why.empty())
    ::testing::internal::AssertHelper(::testing::TestPartResult::kSkip, __FILE__, __LINE__, why.c_str()) =
        ::testing::Message();
}

TestServerSchema::~TestServerSchema() {
  if (schema_.empty()) return;
  data::useServer("");
  if (own_) {
    ::unsetenv("TOLVE_TEST_SCHEMA");
    const char* connection = std::getenv("TOLVE_TEST_SERVER");  // the one useServer() took
    dropSchema(connection ? connection : "", schema_);
  }
}

DataFolder::DataFolder(const std::string& tag) : dir_(tag) {
  keepSyncsOffTheDisk();
  data::setDataFolder(dir_.path.string());
  os::setSecretKeyFileForTesting((dir_.path / "secret.key").string());
}

DataFolder::~DataFolder() {
  os::setSecretKeyFileForTesting("");
  data::setDataFolder("");
}

}  // namespace tolve::testing
