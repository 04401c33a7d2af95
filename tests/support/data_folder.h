#pragma once
// A fresh data folder for a test of the data layer: the record files and the
// secret key file that seals protected fields live in it until the holder goes.
//
// Under TOLVE_TEST_ENGINE=server (a test program's ".server" run) the record
// files live on the test server instead (TOLVE_TEST_SERVER, a libpq
// connection string test.sh sets), in a fresh schema named after the test and
// dropped at the end; the folder still holds the secret key and whatever is
// not a record file. A process the test starts again (this_test.h) inherits
// the schema and uses it too (its own DataFolder then takes it, and leaves it
// to the test that made it). Where there is no server the test is reported
// skipped with the reason (and runs on in the folder).
//
//   DataFolder folder;
//   if (tolve::testing::onServer()) GTEST_SKIP() << "SQLite's own";  // WAL, file modes, kept connections ...
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tolve::data {
class RecordFile;
}

namespace tolve::testing {

// In a ".server" run, the data set's record files on the test server for
// the holder's life: a fresh schema named after the test (or the one a
// parent process's test made, inherited), dropped at the end by the test
// that made it. Nothing in another run. Where there is no server the test is
// reported skipped with the reason (and runs on in the data folder).
class TestServerSchema {
 public:
  TestServerSchema();
  ~TestServerSchema();
  TestServerSchema(const TestServerSchema&) = delete;
  TestServerSchema& operator=(const TestServerSchema&) = delete;
  const std::string& schema() const { return schema_; }  // "" on SQLite files

 private:
  std::string schema_;
  bool own_ = false;
};

class DataFolder {
 public:
  explicit DataFolder(const std::string& tag = "data");
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path; }
  // The schema the record files live in on the server ("" on SQLite files).
  const std::string& schema() const { return server_.schema(); }

 private:
  TempDir dir_;
  TestServerSchema server_;
};

// What a record file stores, read or changed outside the program, as another
// tool would: through SQLite on the file (its open connection, else the file
// itself), or through a plain libpq session of its own on the server. `sql`
// names the file's record table {table} and its notes (name, value) {notes}
// (and on the server the data set's schema {schema});
// the first column of each row comes back as the stored text (UTF-8). A
// statement that fails fails the test.
//
//   storedRows(f, "SELECT F_CARD FROM {table} WHERE rec=1");   // {"\x01sealed..."}
std::vector<std::string> storedRows(data::RecordFile& file, const std::string& sql);
// The same for the data file of that storage name ("CLAIMS.TPS"), not open here.
std::vector<std::string> storedRows(const std::string& storageName, const std::string& sql);

// Whether the data file of that storage name is stored: the file in the data
// folder, or the table on the server.
bool storedFileExists(const std::string& storageName);

// What the data file of that storage name holds at rest, for a test that no
// clear text of a secret is there: every byte of the file and of its
// write-ahead log, or every row of the server's table as text ("" when the
// file is not there).
std::string storedBytes(const std::string& storageName);

// Drops one of the data file's key indexes behind the program's back, as
// another tool would: its next open asks for the keys to be rebuilt.
void dropStoredKey(const std::string& storageName);

// Another tool refusing changes to a data file's records until the holder
// goes: each `event` ("UPDATE", "DELETE", "UPDATE OF <column>") of a record
// whose new (or, for DELETE, old) row meets `condition` (SQL naming the
// record as NEW or OLD, its columns through RecordFile::column; "" for every
// record) fails with "refused". A trigger on the file, or on the server's table.
//
//   StoredRefusal refusal(MAIL.storageName(), "UPDATE", "NEW." + MAIL.column(MAIL.Printed) + " = 'Y'");
class StoredRefusal {
 public:
  StoredRefusal(std::string storageName, const std::string& event, const std::string& condition = {});
  ~StoredRefusal();
  StoredRefusal(const StoredRefusal&) = delete;
  StoredRefusal& operator=(const StoredRefusal&) = delete;

 private:
  std::string storageName_;
};

// Another station holding a data file against writes, as another tool
// would, until the holder goes: SQLite's BEGIN IMMEDIATE on the file, or the
// table locked in a plain session of its own on the server.
//
//   StoredHold hold(TagFile_.storageName());
//   hold.run("INSERT INTO {table} ...");   // written under the hold
//   hold.commit();                         // kept; else undone when the holder goes
class StoredHold {
 public:
  explicit StoredHold(const std::string& storageName);
  ~StoredHold();
  StoredHold(const StoredHold&) = delete;
  StoredHold& operator=(const StoredHold&) = delete;

  // Runs `sql` ({table}: the file's record table) inside the hold; a
  // statement that fails fails the test.
  void run(const std::string& sql);
  // Ends the hold, keeping what run() wrote.
  void commit();

 private:
  void* sqlite_ = nullptr;  // sqlite3*
  std::string storageName_;
  void* server_ = nullptr;  // PGconn*
};

// The record files live on the test server (a ".server" run with a server).
bool onServer();
// The run asks for the server (TOLVE_TEST_ENGINE=server), with or without one.
bool serverRun();

}  // namespace tolve::testing
