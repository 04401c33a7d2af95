#include "tests/support/server_schema.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace tolve::testing {

namespace {

std::string quotedName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Runs `sql` on a connection of its own; the result's first column by row.
bool execute(const std::string& connection, const std::string& sql, std::vector<std::string>* rows, std::string& why) {
  PGconn* c = PQconnectdb(connection.c_str());
  bool ok = PQstatus(c) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType st = PQresultStatus(r);
    ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (ok && rows)
      for (int i = 0; i < PQntuples(r); ++i) rows->emplace_back(PQgetisnull(r, i, 0) ? "" : PQgetvalue(r, i, 0));
    if (!ok) why = PQresultErrorMessage(r);
    PQclear(r);
  } else {
    why = PQerrorMessage(c);
  }
  PQfinish(c);
  return ok;
}

}  // namespace

std::string testServer(std::string& why) {
  const char* skip = std::getenv("TOLVE_TEST_SERVER_SKIP");
  const char* connection = std::getenv("TOLVE_TEST_SERVER");
  if (skip && *skip) {
    why = skip;
    return {};
  }
  if (!connection || !*connection) {
    why = "no test server: TOLVE_TEST_SERVER is not set (test.sh starts one)";
    return {};
  }
  return connection;
}

ServerSchema::ServerSchema(const std::string& tag) {
  connection_ = testServer(unavailable_);
  if (connection_.empty()) return;
  static int count = 0;
  name_ = "s" + std::to_string(::getpid()) + "_" + std::to_string(++count) + "_" + tag;
  for (char& c : name_) c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
  if (name_.size() > 63) name_.resize(63);
  std::string why;
  if (!execute(connection_, "CREATE SCHEMA " + quotedName(name_), nullptr, why)) {
    unavailable_ = "the test server cannot be used: " + why;
    connection_.clear();
    name_.clear();
  }
}

ServerSchema::~ServerSchema() {
  if (name_.empty()) return;
  std::string why;
  execute(connection_,
          "SET client_min_messages = warning; SET lock_timeout = 5000; DROP SCHEMA IF EXISTS " + quotedName(name_) +
              " CASCADE",
          nullptr, why);
}

std::string ServerSchema::table(const std::string& storageName) const {
  return quotedName(name_) + "." + quotedName(storageName);
}

std::vector<std::string> ServerSchema::query(const std::string& sql) const {
  std::vector<std::string> rows;
  std::string why;
  if (!execute(connection_, sql, &rows, why)) ADD_FAILURE() << sql << ": " << why;
  return rows;
}

std::vector<std::string> queryTestServer(const std::string& sql) {
  std::string why;
  const std::string connection = testServer(why);
  std::vector<std::string> rows;
  if (connection.empty() || !execute(connection, sql, &rows, why)) ADD_FAILURE() << sql << ": " << why;
  return rows;
}

bool ServerSchema::run(const std::string& sql) const {
  std::string why;
  const bool ok = execute(connection_, sql, nullptr, why);
  if (!ok) ADD_FAILURE() << sql << ": " << why;
  return ok;
}

}  // namespace tolve::testing
