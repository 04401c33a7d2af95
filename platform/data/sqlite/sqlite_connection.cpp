// The SQLite engine's connection: statements, errors, transactions, other
// stations' writes, copying from another file.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/data/sqlite/collation/collation.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/values/text.h"

namespace tolve::data::sqlite {

using detail::Control;
using detail::Step;

namespace {

constexpr size_t kMaxStatements = 200;

// Waiting for another station's lock: the lock is tried every millisecond
// until the wait is over. A station holding a file commits in short batches
// with a short pause between them (walks, processes); a waiting station must
// find that pause, which SQLite's own back-off (up to 100 ms between tries)
// would mostly miss.
int waitForLock(void* p, int tries) {
  auto& c = *static_cast<SqliteConnection*>(p);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) c.busySince = now;
  if (now - c.busySince >= std::chrono::milliseconds(c.busyMillis)) return 0;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return 1;
}

// Each connection's page cache: 16 MB (SQLite's default is 2 MB). Measured on
// the 1,000,000-name file (bench/data, medians of three): a page down from the
// middle 94 us at 2 MB, 74 us at 16 MB; 64 MB gained nothing more. Memory
// mapping (256 MB) changed nothing measurable, and would turn a read error of
// the disk into a crash: it stays off.
constexpr int kCacheKiB = 16 * 1024;

// A walk through a whole file reads each page once: through the large cache
// it would only push out the pages paging keeps using, and a new process
// would pay for every page of the cache it grows (measured on a whole-process
// export of 100,000 names: a third of its time). It reads through a small
// cache instead (the b-tree's upper pages and the leaf under way fit with
// room to spare; a 2 MB one still cost the export a tenth of its time in
// pages allocated once), the large one given back when it ends.
constexpr int kScanCacheKiB = 256;

}  // namespace

void configure(sqlite3* db) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyMillis);
  sqlite3_create_collation_v2(db, "TOLVE", SQLITE_UTF8, nullptr, collateStoredText, nullptr);
}

void setCache(sqlite3* db, bool small) {
  sqlite3_exec(db, ("PRAGMA cache_size=-" + std::to_string(small ? kScanCacheKiB : kCacheKiB)).c_str(), nullptr,
               nullptr, nullptr);
}

SqliteConnection& sqliteConnection(const RecordFile::Impl& im) { return static_cast<SqliteConnection&>(*im.conn); }

sqlite3* handle(const RecordFile& file) {
  const detail::Connection* c = file.impl().conn.get();
  if (!c || (&c->engine() != &engine() && &c->engine() != &mirrorEngine())) return nullptr;
  return static_cast<const SqliteConnection*>(c)->db();
}

// ---- Statements ---------------------------------------------------------------------------

SqliteStatement::~SqliteStatement() {
  if (s_) sqlite3_finalize(s_);
}

Step SqliteStatement::step() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return Step::Row;
  if (rc == SQLITE_DONE) return Step::Done;
  c_.failed(rc);
  return Step::Failed;
}

void SqliteStatement::bindText(int index, std::string_view text) {
  if (text::isAscii(text)) {
    sqlite3_bind_text64(s_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return;
  }
  thread_local std::string stored;
  stored.clear();
  text::appendStoredText(stored, text);
  sqlite3_bind_text64(s_, index, stored.data(), stored.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindStoredText(int index, std::string_view bytes) {
  sqlite3_bind_text64(s_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindKeptText(int index, std::string_view text) {
  if (text::isAscii(text))
    sqlite3_bind_text64(s_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
  else
    bindText(index, text);
}

namespace {

std::string_view bytesOf(sqlite3_stmt* s, int column) {
  const void* p = sqlite3_column_blob(s, column);
  return {p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(s, column))};
}

}  // namespace

void SqliteStatement::text(int column, std::string& out) { text::assignFromStoredText(out, bytesOf(s_, column)); }

void SqliteStatement::row(detail::Row& out, const RecordFile::Impl& im, const detail::Projection& projection,
                          const detail::Projection& unopened) {
  sqlite3_stmt* s = s_;
  fillRow(
      out, im, projection, unopened, [s](int col) { return static_cast<int64_t>(sqlite3_column_int64(s, col)); },
      [s, &im](int col, size_t field, detail::Cell& to) {
        if (im.types[field] == ValueType::Blob)
          to.s.assign(bytesOf(s, col));
        else
          detail::takeAtRest(to, bytesOf(s, col));
      });
}

SqliteConnection::~SqliteConnection() {
  finalizeAll();
  if (db_) sqlite3_close_v2(db_);
}

void SqliteConnection::finalizeAll() {
  statements_.clear();
  for (sqlite3_stmt*& s : controls_) {
    sqlite3_finalize(s);
    s = nullptr;
  }
}

void SqliteConnection::resetStatements() {
  for (auto& [sql, s] : statements_) sqlite3_reset(s->handle());
}

void SqliteConnection::forget() {
  for (auto& [sql, s] : statements_) s->forget();
  statements_.clear();
  for (sqlite3_stmt*& s : controls_) s = nullptr;
  db_ = nullptr;
}

detail::Statement* SqliteConnection::statement(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) {
    sqlite3_reset(it->second->handle());
    sqlite3_clear_bindings(it->second->handle());
    return it->second.get();
  }
  // Filters of search forms vary: keep the cache bounded. No statement is in the
  // middle of a step when another is asked for.
  if (statements_.size() >= kMaxStatements) finalizeAll();
  sqlite3_stmt* s = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    error(rc, "PREPARE");
    sqlite3_finalize(s);
    return nullptr;
  }
  auto made = std::make_unique<SqliteStatement>(*this, s);
  detail::Statement* out = made.get();
  statements_.emplace(sql, std::move(made));
  return out;
}

int SqliteConnection::exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) lastCode_ = rc;
  return rc;
}

int SqliteConnection::error(int rc, const char* operation) {
  const int primary = rc & 0xFF;
  // A full disk said in words, naming where the user must make room.
  const std::string message = primary == SQLITE_FULL
                                  ? "The disk holding the data folder " + dataFolderPath() + " is full"
                              : db_ ? sqlite3_errmsg(db_)
                                    : sqlite3_errstr(rc);
  if (rc == SQLITE_READONLY_DBMOVED)
    return setError(kFileSystemError, im_.self->label(), operation, {},
                    im_.self->storageName() +
                        " was replaced by another file while it was open: this change is not in "
                        "it. Open the file again.");
  int code = kFileSystemError;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
    code = kDuplicateKey;
  else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    code = kFileLocked;
  else if (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_AUTH)
    code = kAccessDenied;
  else if (primary == SQLITE_NOTADB)
    code = kInvalidRecordDeclaration;
  return setError(code, im_.self->label(), operation, std::to_string(rc), message);
}

const std::string& SqliteConnection::table() const {
  static const std::string kTable = "rec";
  return kTable;
}

// Text compares in the collation TOLVE: a text key component orders by its own column.
std::string SqliteConnection::orderColumn(const Field& field) const {
  return im_.columns[static_cast<size_t>(field.index)];
}

// ---- Writes and transactions ---------------------------------------------------------------

// Under UnsyncedWrites a write outside a transaction commits without waiting
// for the disk. The setting is the connection's and cannot change inside a
// transaction: it is lowered for the one statement's own commit and raised
// again right after.
//
// A write to a file replaced while it was open (a copy renamed over it) would
// go to the old file, out of every station's sight: it is refused, and one
// whose file was replaced while it committed is reported as not stored.
Step SqliteConnection::write(detail::Statement& s) {
  const bool own = sqlite3_get_autocommit(db_) != 0;  // committed by itself
  if (own && replaced()) {
    lastCode_ = SQLITE_READONLY_DBMOVED;
    return Step::Failed;
  }
  const bool lowered = im_.unsynced && own && exec("PRAGMA synchronous=NORMAL") == SQLITE_OK;
  Step step = s.step();
  s.reset();
  if (lowered) exec("PRAGMA synchronous=FULL");
  if (own && step != Step::Failed && replaced()) {
    lastCode_ = SQLITE_READONLY_DBMOVED;
    step = Step::Failed;
  }
  return step;
}

bool SqliteConnection::lowerSync() { return exec("PRAGMA synchronous=NORMAL") == SQLITE_OK; }

void SqliteConnection::raiseSync() { exec("PRAGMA synchronous=FULL"); }

bool SqliteConnection::control(Control c, int waitMillis) {
  static constexpr const char* kSql[] = {"BEGIN",
                                         "BEGIN IMMEDIATE",
                                         "COMMIT",
                                         "ROLLBACK",
                                         "SAVEPOINT tolve_mark",
                                         "RELEASE tolve_mark",
                                         "ROLLBACK TO tolve_mark"};
  static_assert(std::size(kSql) == static_cast<size_t>(Control::Count));
  // Transaction control is prepared once per connection: a page fill begins
  // and ends a read transaction on each file, which parsing each time would dominate.
  sqlite3_stmt*& s = controls_[static_cast<int>(c)];
  if (!s) {
    const int rc = sqlite3_prepare_v3(db_, kSql[static_cast<int>(c)], -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s);
      s = nullptr;
      lastCode_ = rc;
      return false;
    }
  }
  // A write transaction on a replaced file is not begun, and one whose file
  // was replaced by its commit is reported as not stored (write() says why).
  const bool writes = c == Control::Commit && sqlite3_txn_state(db_, nullptr) == SQLITE_TXN_WRITE;
  if (c == Control::BeginImmediate && replaced()) {
    lastCode_ = SQLITE_READONLY_DBMOVED;
    return false;
  }
  if (c == Control::BeginImmediate) busyMillis = waitMillis;
  const int rc = sqlite3_step(s);
  sqlite3_reset(s);
  busyMillis = kBusyMillis;
  if ((rc == SQLITE_DONE || rc == SQLITE_ROW) && writes && replaced()) {
    lastCode_ = SQLITE_READONLY_DBMOVED;
    return false;
  }
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  lastCode_ = rc;
  return false;
}

// Writes rolled back leave the record as it was before them; a commit ends
// what the transaction knew of its watched record (RecordFile::Impl).
void SqliteConnection::watchTransactions() {
  sqlite3_rollback_hook(
      db_, [](void* p) { static_cast<RecordFile::Impl*>(p)->rolledBack(); }, &im_);
  busyMillis = kBusyMillis;
  sqlite3_busy_handler(db_, waitForLock, this);
  sqlite3_commit_hook(
      db_,
      [](void* p) {
        static_cast<RecordFile::Impl*>(p)->committed();
        return 0;
      },
      &im_);
}

// ---- Other stations' writes ----------------------------------------------------------------

int64_t SqliteConnection::pragmaNumber(const std::string& sql) {
  detail::Statement* s = statement(sql);
  const int64_t version = s && s->step() == Step::Row ? s->integer(0) : -1;
  if (s) s->reset();
  return version;
}

bool SqliteConnection::logEmpty() {
  sqlite3_file* log = nullptr;
  sqlite3_int64 size = -1;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods &&
      log->pMethods->xFileSize(log, &size) != SQLITE_OK)
    size = -1;
  return size == 0;
}

// The WAL index's header (both of its copies) as the shared memory of the
// file holds it; false when the connection has no such memory open for
// writing, or a commit is rewriting the header this moment.
bool SqliteConnection::walHeader(WalHeader& out) {
  if (!wal || im_.readOnly) return false;
  sqlite3_file* file = nullptr;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
      file->pMethods->iVersion < 2 || !file->pMethods->xShmMap || !file->pMethods->xShmBarrier)
    return false;
  // The first region, of the size SQLite maps; already mapped by the
  // connection's reads, never made here (no extending).
  constexpr int kRegionBytes = 32768;
  volatile void* region = nullptr;
  if (file->pMethods->xShmMap(file, 0, kRegionBytes, 0, &region) != SQLITE_OK || !region) return false;
  const auto* bytes = static_cast<const volatile unsigned char*>(region);
  // Read as SQLite reads it: the first copy, then the second, which a commit
  // writes first; copies that differ are a header being rewritten.
  constexpr size_t kCopy = 48;
  file->pMethods->xShmBarrier(file);
  for (size_t i = 0; i < kCopy; ++i) out[i] = bytes[i];
  file->pMethods->xShmBarrier(file);
  for (size_t i = kCopy; i < 2 * kCopy; ++i) out[i] = bytes[i];
  const bool initialized = out[12] == 1;
  return initialized && std::equal(out.begin(), out.begin() + kCopy, out.begin() + kCopy);
}

// The pager's count of changes (this connection's and other stations') is
// current inside a read transaction; outside one, a PRAGMA reading the
// file's header first brings it up to date. That PRAGMA begins and ends a
// read transaction (the file's locks taken and given back), which a list
// asking at every page would pay each time: while the WAL index's header
// stays as it was read before the last count, nobody has committed since
// (see sqlite_kept.cpp), and that count stands.
uint64_t SqliteConnection::changeCount(uint64_t generation) {
  const bool outside = sqlite3_txn_state(db_, "main") == SQLITE_TXN_NONE;
  WalHeader header;
  const bool headerRead = outside && walHeader(header);
  if (headerRead && knownCount.count != 0 && knownCount.generation == generation && knownCount.header == header)
    return knownCount.count;
  knownCount.count = 0;
  if (outside) {
    detail::Statement* s = statement("PRAGMA data_version");
    if (!s) return 0;
    s->step();
    s->reset();
  }
  unsigned version = 0;
  if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
  const uint64_t count = (static_cast<uint64_t>(version) << 32) + generation + 1;
  // The header was read before the PRAGMA: a commit between the two makes
  // the next ask look again, never miss it.
  if (headerRead) knownCount = {generation, header, count};
  return count;
}

void SqliteConnection::setFullScan(bool on) {
  if (!im_.backing) setCache(db_, on);
}

// ---- Record pointers given ------------------------------------------------------------------

// AUTOINCREMENT keeps the highest pointer ever given in sqlite_sequence.
int64_t SqliteConnection::pointersGiven() {
  const int64_t n = pragmaNumber("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name='rec'), 0)");
  return n < 0 ? 0 : n;
}

bool SqliteConnection::skipPointers(int64_t highest) {
  for (const char* sql : {"UPDATE sqlite_sequence SET seq=?1 WHERE name='rec' AND seq<?1",
                          "INSERT INTO sqlite_sequence(name, seq) SELECT 'rec', ?1 WHERE NOT EXISTS "
                          "(SELECT 1 FROM sqlite_sequence WHERE name='rec')"}) {
    detail::Statement* s = statement(sql);
    if (!s) return false;
    s->bindInt(1, highest);
    if (write(*s) != Step::Done) return fail("COPY"), false;
  }
  return true;
}

// ---- Notes ---------------------------------------------------------------------------------

std::string SqliteConnection::meta(const char* name) {
  sqlite3_stmt* s = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE name=?1", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    if (sqlite3_step(s) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(s, 0);
      if (t) out = reinterpret_cast<const char*>(t);
    }
  }
  sqlite3_finalize(s);
  return out;
}

void SqliteConnection::addMeta(const char* name, const std::string& value) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO meta(name, value) VALUES(?1, ?2)", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    sqlite3_step(s);
  }
  sqlite3_finalize(s);
}

// ---- Copying from another file -------------------------------------------------------------

namespace {

// A file name as a URI path: every byte but the plain ones escaped.
std::string uriPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

}  // namespace

int SqliteConnection::attach(RecordFile& source) {
  char* real = ::realpath(source.path().c_str(), nullptr);
  const std::string path = real ? real : source.path();
  std::free(real);
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db_, "ATTACH ?1 AS tolve_source", -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    const std::string uri = "file:" + uriPath(path) + "?mode=ro";
    sqlite3_bind_text(s, 1, uri.data(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  if (rc != SQLITE_OK) return error(rc, "ATTACH");
  // Only a read-only source is used: a file taken for writing with this one
  // would hold off the other stations' writes of it.
  if (sqlite3_db_readonly(db_, "tolve_source") != 1) {
    detach();
    return setError(kAccessDenied, im_.self->label(), "ATTACH");
  }
  return kNoError;
}

void SqliteConnection::detach() {
  finalizeAll();  // statements naming the attached file
  exec("DETACH tolve_source");
}

int SqliteConnection::copyFrom(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after, int64_t upTo,
                               int64_t& added) {
  RecordFile& file = *im_.self;
  // The source's text cut to the copied field's width in bytes, without the
  // trailing spaces, as a put of the cut text would store it.
  const std::string value = "rtrim(CAST(substr(CAST(" + source.column(*plan.from) + " AS BLOB),1,?3) AS TEXT),' ')";
  const auto [match, columns, params] = detail::copyConstants(file, plan);
  const std::string ptr = file.column(*plan.pointer), val = file.column(*plan.copied);
  const std::string range = " FROM tolve_source.rec WHERE rec>?1 AND rec<=?2";
  // The records there already take the value where it differs; then the others are added.
  const std::string update = "UPDATE rec AS t SET " + val + "=s.v, ver=ver+1 FROM (SELECT rec, " + value + " AS v" +
                             range + ") AS s WHERE t." + ptr + "=s.rec" + match + " AND t." + val + " IS NOT s.v";
  // Known to hold none of them, a record there after all refuses the adds (nothing written).
  const std::string insert = std::string(plan.updates ? "INSERT OR IGNORE" : "INSERT") + " INTO rec(" + columns + ptr +
                             "," + val + ") SELECT " + params + "rec," + value + range;
  auto run = [&](const std::string& sql, const char* operation) {
    detail::Statement* s = statement(sql);
    if (!s) return errorCode();
    detail::bindCopy(*s, plan, after, upTo);
    const Step step = s->step();
    s->reset();
    if (step != Step::Done) return fail(operation);
    return static_cast<int>(kNoError);
  };
  int rc = plan.updates ? run(update, "PUT") : static_cast<int>(kNoError);
  if (rc == kNoError) {
    const int64_t before = sqlite3_total_changes64(db_);
    rc = run(insert, "ADD");
    added = sqlite3_total_changes64(db_) - before;
  }
  return rc;
}

int SqliteConnection::removeMatching(RecordFile& source, const RecordFile::CopyColumns& plan, int64_t after,
                                     int64_t upTo, int64_t& removed) {
  (void)source;
  RecordFile& file = *im_.self;
  const std::string match = detail::copyConstants(file, plan).match;
  detail::Statement* s = statement("DELETE FROM rec AS t WHERE t." + file.column(*plan.pointer) +
                                   " IN (SELECT rec FROM tolve_source.rec WHERE rec>?1 AND rec<=?2)" + match);
  if (!s) return errorCode();
  detail::bindCopy(*s, plan, after, upTo);
  const Step step = s->step();
  s->reset();
  if (step != Step::Done) return fail("DELETE");
  removed = sqlite3_changes64(db_);
  return kNoError;
}

}  // namespace tolve::data::sqlite
