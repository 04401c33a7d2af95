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

class DataFolder {
 public:
  explicit DataFolder(const std::string& tag = "data");
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path; }
  // The schema the record files live in on the server ("" on SQLite files).
  const std::string& schema() const { return schema_; }

 private:
  TempDir dir_;
  std::string schema_;
  bool ownSchema_ = false;
};

// What a record file stores, read or changed outside the program, as another
// tool would: through SQLite on the file (its open connection, else the file
// itself), or through a plain libpq session of its own on the server. `sql`
// names the file's record table {table} and its notes (name, value) {notes};
// the first column of each row comes back as the stored text (UTF-8). A
// statement that fails fails the test.
//
//   storedRows(f, "SELECT F_CARD FROM {table} WHERE rec=1");   // {"\x01sealed..."}
std::vector<std::string> storedRows(data::RecordFile& file, const std::string& sql);

// The record files live on the test server (a ".server" run with a server).
bool onServer();
// The run asks for the server (TOLVE_TEST_ENGINE=server), with or without one.
bool serverRun();

}  // namespace tolve::testing
