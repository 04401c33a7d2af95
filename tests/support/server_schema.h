#pragma once
// A schema of the test server (TOLVE_TEST_SERVER, a libpq connection string
// test.sh sets as it starts a private cluster) of a test's own, for a test
// that points the program or a tool at the server itself; dropped with
// everything in it when the holder goes. Where there is no server,
// unavailable() says why and the test skips with it. query() and run() look
// behind the engine, on a connection of their own, as an administrator's
// psql would.
//
//   ServerSchema schema("start");
//   if (!schema.unavailable().empty()) GTEST_SKIP() << schema.unavailable();
//   ini::put("tolve.INI", "Data", {{"Server", schema.connection()}, {"Schema", schema.name()}});
//   schema.query("SELECT \"F_ACCOUNTNUMBER\" FROM " + schema.table("MAIL.TPS"));
#include <string>
#include <vector>

namespace tolve::testing {

class ServerSchema {
 public:
  explicit ServerSchema(const std::string& tag);
  ~ServerSchema();
  ServerSchema(const ServerSchema&) = delete;
  ServerSchema& operator=(const ServerSchema&) = delete;

  const std::string& unavailable() const { return unavailable_; }  // "" when the server is there
  const std::string& connection() const { return connection_; }
  const std::string& name() const { return name_; }
  // A table of the schema, quoted for SQL ("\"t_start\".\"MAIL.TPS\"").
  std::string table(const std::string& storageName) const;

  // The first column of each row of `sql` ("" for NULL); a failure fails the test.
  std::vector<std::string> query(const std::string& sql) const;
  // Runs `sql`; a failure fails the test (false).
  bool run(const std::string& sql) const;

 private:
  std::string unavailable_, connection_, name_;
};

// The test server's connection string, or "" with `why` when there is none.
std::string testServer(std::string& why);
// The first column of each row of `sql` on the test server, on a connection
// of its own; a failure fails the test.
std::vector<std::string> queryTestServer(const std::string& sql);

}  // namespace tolve::testing
