#pragma once
// The SQLite engine: each record file is one SQLite database in the data
// folder, named by its storage name ("MAIL.TPS"), its records in the table
// `rec` (record_file.h says how they are stored). It promises what the seam
// asks (storage.h) with SQLite's own means: WAL with synchronous FULL, BEGIN
// IMMEDIATE with a busy handler that tries every millisecond, the collation
// TOLVE for text (collation/collation.h), its text at rest UTF-8, PRAGMA data_version and the WAL index for other
// stations' writes, a closed file's connection kept for its next opening (sqlite_kept.cpp). A backed file's mirror is a
// private in-memory database on the same connection type. The data set is the
// data folder; stations are processes of this machine, their turns locks on a
// file beside the data file (sqlite_station.cpp). Tests and tools that must
// reach SQLite itself take a file's own database here (handle()).
//
//   SqliteConnection& c = sqliteConnection(file.impl());
//   Statement* s = c.statement("SELECT count(*) FROM rec");
//   sqlite3_exec(sqlite::handle(MAIL), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/record_file_impl.h"
#include "platform/data/storage.h"
#include "platform/values/folder_lock.h"

namespace tolve::data::sqlite {

constexpr int kBusyMillis = detail::kLockWaitMillis;

class SqliteConnection;

class SqliteStatement final : public detail::Statement {
 public:
  SqliteStatement(SqliteConnection& connection, sqlite3_stmt* s) : c_(connection), s_(s) {}
  ~SqliteStatement() override;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bindInt(int index, int64_t value) override { sqlite3_bind_int64(s_, index, value); }
  // Text at rest is UTF-8: bound and read converted (text::appendStoredText).
  void bindText(int index, std::string_view text) override;
  void bindStoredText(int index, std::string_view bytes) override;
  void bindBlob(int index, std::string_view bytes) override {
    sqlite3_bind_blob64(s_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  }
  // Without a copy where the text is stored as it is (ASCII); else converted, as bindText.
  void bindKeptText(int index, std::string_view text) override;
  void bindKeptBlob(int index, std::string_view bytes) override {
    sqlite3_bind_blob64(s_, index, bytes.data(), bytes.size(), SQLITE_STATIC);
  }
  void bindNull(int index) override { sqlite3_bind_null(s_, index); }
  detail::Step step() override;
  void reset() override { sqlite3_reset(s_); }
  bool isNull(int column) override { return sqlite3_column_type(s_, column) == SQLITE_NULL; }
  int64_t integer(int column) override { return sqlite3_column_int64(s_, column); }
  void text(int column, std::string& out) override;
  void row(detail::Row& out, const RecordFile::Impl& im, const detail::Projection& projection,
           const detail::Projection& unopened) override;

  sqlite3_stmt* handle() const { return s_; }
  // Forgets the statement without finalizing it (a forked child's copy).
  void forget() { s_ = nullptr; }

 private:
  SqliteConnection& c_;
  sqlite3_stmt* s_;
};

// The file on disk as it was when a connection was kept: same device and
// inode, size, modification and change times (in nanoseconds).
struct Stamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modified = 0, changed = 0;
  bool operator==(const Stamp&) const = default;
};
bool stampOf(const std::string& path, Stamp& out);
using WalHeader = std::array<unsigned char, 96>;

// Which file a name leads to: device and inode (none: the name leads nowhere).
struct FileId {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileId&) const = default;
  explicit operator bool() const { return inode != 0; }
};
FileId fileIdOf(const std::string& path);

// A file put in place of a data file while stations use it (a backup copy
// renamed over it: a restore) is a new file: the log and shared memory at
// its name are still the old file's, which its stations keep using, and a
// new connection must not take them as the new file's. Before a new
// connection opens `path`: when the shared memory there is in use by
// stations while no station has the file at `path` open, it and the log are
// another file's and are set aside (removed by name; their stations keep
// what they hold). Under the data folder's lock, which `lock` takes and the
// caller holds until the new connection has read the file (and so holds it
// open); false when another station kept the lock past the wait (nothing was
// looked at: the file is not to be opened now). (sqlite_kept.cpp)
bool setAsideForeignSides(const std::string& path, std::optional<FolderLock>& lock);

class SqliteConnection final : public detail::Connection {
 public:
  SqliteConnection(RecordFile::Impl& im, sqlite3* db, detail::Engine& engine)
      : Connection(im), db_(db), engine_(engine) {}
  ~SqliteConnection() override;  // finalizes its statements and closes the database

  detail::Statement* statement(const std::string& sql) override;
  detail::Step write(detail::Statement& s) override;
  int fail(const char* operation) override { return error(lastCode_, operation); }
  int64_t changes() override { return sqlite3_changes64(db_); }
  int64_t addedRec() override { return sqlite3_last_insert_rowid(db_); }
  void resetStatements() override;
  detail::Engine& engine() const override { return engine_; }

  const std::string& table() const override;
  bool crossJoinKeepsOrder() const override { return true; }
  // Text compares in the collation TOLVE: as keys do, in its own column, so
  // parameters and conditions go as they are; the last add's pointer is
  // SQLite's last rowid; sum() of integers is an exact integer; a given
  // pointer is taken as it is.
  std::string orderColumn(const Field& field) const override;
  std::string orderParam(const Field&, const std::string& param) const override { return param; }
  std::string condition(const std::string& sql, bool) const override { return sql; }
  std::string returningRec() const override { return {}; }
  std::string sumOf(const std::string& column) const override { return "sum(" + column + ")"; }
  std::string givenPointer() const override { return {}; }

  bool inTransaction() override { return !sqlite3_get_autocommit(db_); }
  bool control(detail::Control c, int waitMillis) override;
  bool lowerSync() override;
  void raiseSync() override;

  uint64_t changeCount(uint64_t generation) override;
  void setFullScan(bool on) override;

  int attach(RecordFile& source) override;
  void detach() override;
  int copyFrom(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
               int64_t& added) override;
  int removeMatching(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                     int64_t& removed) override;

  int64_t pointersGiven() override;
  bool skipPointers(int64_t highest) override;

  std::string meta(const char* name) override;
  void addMeta(const char* name, const std::string& value) override;

  // -- SQLite's own --
  sqlite3* db() const { return db_; }
  // Maps a SQLite failure to the program's code and sets it as the current error.
  int error(int rc, const char* operation);
  void failed(int rc) { lastCode_ = rc; }
  int exec(const char* sql);  // SQLite's result code; remembered when it failed
  void finalizeAll();
  // Forgets the database and its statements without closing them (they are
  // another process's: a forked child never uses what its parent kept).
  void forget();
  // The busy handler's wait, and when the present wait began.
  int busyMillis = kBusyMillis;
  std::chrono::steady_clock::time_point busySince;
  // Installs the busy handler and the transaction hooks (a file's own database).
  void watchTransactions();

  // What the opening learned, kept with the connection for its next opening.
  bool wal = false;              // it writes through a WAL
  bool keptIndexesMade = false;  // the last opening made every index kept beside the keys
  int64_t checkedSchema = -1;    // the schema version the last opening checked
  std::string openPath;          // the file it was opened at
  // The file, its log and its shared memory as the connection found them at
  // its opening: a kept connection serves only that very file, with that log
  // and that memory.
  struct Sides {
    FileId file, log, shm;
    bool operator==(const Sides&) const = default;
  } sides;
  static Sides sidesAt(const std::string& path);
  // The file this connection has open is no longer the one at its path
  // (renamed over, removed): SQLite's own look.
  bool replaced();
  // Its file replaced: the log and shared memory at the path, still its own,
  // removed, so that the file now there starts with its own (this connection
  // keeps what it holds, and closes without writing to them by name).
  void setAsideSides();
  // When it was kept (sqlite_kept.cpp): the path, the file's stamp, the data
  // version or the WAL index's header, and the process that kept it.
  struct Kept {
    bool readOnly = false;
    std::string path;
    Stamp stamp;
    int64_t dataVersion = 0;
    int process = 0;
    bool headerKept = false;
    WalHeader header{};
  } kept;
  // changeCount()'s last answer outside a transaction, and the WAL index's
  // header read before it was taken: while the header stays so, it stands
  // (count 0: none kept).
  struct KnownCount {
    uint64_t generation = 0;
    WalHeader header{};
    uint64_t count = 0;
  } knownCount;

  // The WAL index's header of the file (false when it cannot be read so).
  bool walHeader(WalHeader& out);
  // The log this connection has open holds not a byte (false when unknown).
  bool logEmpty();
  // A number a PRAGMA gives ("data_version", "schema_version"); -1 on failure.
  int64_t pragmaNumber(const std::string& sql);

 private:
  sqlite3* db_;
  detail::Engine& engine_;
  std::map<std::string, std::unique_ptr<SqliteStatement>> statements_;
  sqlite3_stmt* controls_[static_cast<int>(detail::Control::Count)] = {};
  int lastCode_ = SQLITE_OK;
};

SqliteConnection& sqliteConnection(const RecordFile::Impl& im);
// For tests and tools: the file's own SQLite database (nullptr when it is
// closed or kept on another engine).
sqlite3* handle(const RecordFile& file);

// What the data folder's engines (its files' and the backed files' mirrors')
// share beyond one file (sqlite_station.cpp).
class FolderEngine : public detail::Engine {
 public:
  std::string dataSetPlace() override;  // "the data folder <path>"
  detail::Fault faultOf(std::string_view fileCode) const override;
  bool keepsFilesInFolder() const override { return true; }
  std::string_view haltText() const override { return "Disk Error"; }
  // Stations are processes of this machine (os/station.h).
  std::string stationName() override;
  bool stationAlive(std::string_view name) override;
  // Turns are shared and exclusive locks on "<file>-turns" beside the file.
  std::unique_ptr<detail::Turn> takeTurn(const RecordFile& file, bool& busy) override;
  void letWaitingIn(const RecordFile& file, std::chrono::milliseconds most) override;
};

// The engine of the data folder's files, and of backed files' mirrors (sqlite_open.cpp).
detail::Engine& engine();
detail::Engine& mirrorEngine();

// Sets up a new connection: extended codes, the busy wait, the collation.
void configure(sqlite3* db);
// The page cache of a connection (large, or small for a walk over the file).
void setCache(sqlite3* db, bool small);

// Keeping a closed file's connection for its next opening (sqlite_kept.cpp).
// The kept connection when it serves an open of `path` (`readOnly` or not);
// `unchanged`: nobody has written the file since it was kept. Drops one that
// does not serve.
std::unique_ptr<SqliteConnection> takeKept(RecordFile::Impl& im, const std::string& path, bool readOnly,
                                           bool& unchanged);
// Keeps the open connection for the next open(); gives it back when it cannot be kept.
std::unique_ptr<SqliteConnection> keepConnection(RecordFile::Impl& im, std::unique_ptr<SqliteConnection> c);
void dropKept(RecordFile::Impl& im);

// Makes the table `rec` of a backed file's mirror in `db`: a virtual table
// over the records its backing keeps (sqlite_mirror.cpp); SQLite's code.
int makeMirror(RecordFile& file, sqlite3* db);

// The file's checks and its opening (sqlite_open.cpp).
int openConnection(RecordFile& file, RecordFile::Impl& impl, int mode, bool forBuild);
// A value of the table "meta" (rc: SQLite's code, SQLITE_NOTFOUND when there
// is none), and a value set.
std::string metaValue(sqlite3* db, const char* name, int& rc);
int setMeta(sqlite3* db, const char* name, const std::string& value);
// The format of the files this version makes and reads: 3, text at rest in
// UTF-8, keys in the order people read (accented letters with their base
// letter). A file of format 1 (Windows-1252 text at rest) or 2 (keys sorting
// each character as itself) is converted at its first opening.
constexpr int kFormatVersion = 3;
// A file of an earlier format converted to the present one
// (sqlite_convert.cpp): 0, else the failure reported, the file as it was.
int convertOlderFormat(RecordFile& file, const std::string& path);
// Seals the values of protected fields stored in the clear from before.
void sealClearValues(RecordFile& file, RecordFile::Impl& im);

}  // namespace tolve::data::sqlite
