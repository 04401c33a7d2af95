#pragma once
// Moving a data set between a data folder's SQLite files and a schema of a
// PostgreSQL server, through the record files on
// both sides. Every data file of the source is copied whole: each record with
// its pointer and its version, and the pointers' high-water mark, so that a
// pointer is never given again, a tag still finds its record and a form open
// at another station still sees its record as changed (89). Protected values
// travel sealed, as they are (data::copyRecords); for a server, one stored in
// the clear from before its field was protected is sealed in the source
// first, as the file's next write would seal it, so that the server never
// holds a clear bank or card number. Then every file is checked: the same number of
// records, each record the same, each protected value sealed and opening with
// this station's key (the copy fails without it).
//
// All or nothing, also against a kill: the target must hold no data file
// (a folder may hold the product file, which it keeps); the copy is built
// where no station looks and put in place in one step once every file is
// checked: on a server in the schema "<schema>$copy" beside the target,
// renamed into place in one transaction (the role needs the right to make
// schemas in the database); into a folder in a hidden folder inside it
// (".tolve-data-XXXXXX"; beside it when the folder is new, which it then
// becomes by one rename). On a failure what was built goes again; what a
// killed copy left, the next copy into that target removes and says so (a
// line of `log`). The source's files are held against other stations' writes for the whole copy
// (a station writing meanwhile waits, then reports the file locked). The
// web cart's order-form file is no data file of the set and stays where it
// is; the claims of print runs (none while the stations are stopped) are not
// copied, and a record a numbered form added as it opened at a station that
// then ended (never saved) is taken away first, as a station's start would.
//
//   const auto folder = datatool::Place::inFolder("/srv/tolve/data");
//   const auto server = datatool::Place::onServerAt("service=tolve", "tolve");
//   std::vector<std::string> log;
//   std::string error;
//   if (!datatool::copyDataSet(folder, server, log, error)) fail(error);  // log: "MAIL.TPS: 1204 records"
#include <string>
#include <utility>
#include <vector>

namespace tolve::datatool {

// Where a data set lives: a folder of SQLite files, or a schema on a server
// (a libpq connection string or "service=<name>"; no password in it).
struct Place {
  std::string folder;  // a folder, when `connection` is empty
  std::string connection;
  std::string schema = "tolve";

  static Place inFolder(std::string folder) { return {std::move(folder), {}, {}}; }
  static Place onServerAt(std::string connection, std::string schema) {
    return {{}, std::move(connection), std::move(schema)};
  }
  bool onServer() const { return !connection.empty(); }
  std::string describe() const;  // "the folder /srv/data", "the schema tolve of service=tolve"
};

// Copies `from` into `to` as above. True when every file arrived and was
// checked (`log` then says what was copied, a line a file); false with
// `error` saying what failed and that the target is as it was.
bool copyDataSet(const Place& from, const Place& to, std::vector<std::string>& log, std::string& error);

}  // namespace tolve::datatool
