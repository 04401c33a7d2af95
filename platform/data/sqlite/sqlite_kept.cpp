// Keeping a closed file's connection.
//
// Windows open and close their files again and again, and a new connection
// parses the file's schema and starts with an empty page cache. close()
// therefore keeps the connection (no transaction, no statement under way) and
// the next open() takes it back while the name still leads to the very file,
// unchanged on disk: same device and inode, size, modification and change
// times. Other stations' writes go through SQLite, which the kept connection
// sees as any open one does; when there were any (its data version moved) the
// file's checks run again. A file replaced, removed or written from outside
// meanwhile is opened afresh, as it always was.
//
// Whether anyone committed meanwhile is read without a statement where it
// can be: every commit (and every restart of the log) rewrites the header of
// the WAL index in the shared memory all stations of the file map, and a
// connection's read finds other stations' changes by that very header moving.
// A header the same as when the connection was kept is therefore a data
// version that has not moved; asking SQLite for it took two statements.
// Where the header cannot be read so (a read-only connection, whose shared
// memory may be a private copy), the statements ask.
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "platform/data/sqlite/sqlite_engine.h"

namespace tolve::data {

namespace sqlite {

namespace {

int64_t dataVersion(SqliteConnection& c) { return c.pragmaNumber("PRAGMA data_version"); }
int64_t schemaVersion(SqliteConnection& c) { return c.pragmaNumber("PRAGMA schema_version"); }

// Every kept connection of the process, by the file it was kept for. A
// process forked from this one must find none: SQLite's state of a file open
// in the parent, locks and shared memory included, would be the child's too
// and is not safe to use there, not even by a new connection. They are
// closed before each fork. (Never destroyed: files of static lifetime close
// after every other static.)
std::mutex& keptMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::map<RecordFile::Impl*, std::unique_ptr<SqliteConnection>>& keptFiles() {
  static auto* files = new std::map<RecordFile::Impl*, std::unique_ptr<SqliteConnection>>;
  return *files;
}

// Closes a kept connection. One whose file is no longer the one it was
// kept with closes without copying its log into the file or removing the
// log by name: the name may be another file's now.
void closeKept(std::unique_ptr<SqliteConnection> c) {
  if (!c) return;
  const SqliteConnection::Kept& k = c->kept;
  if (k.process != ::getpid()) {
    // Kept by the process this one was forked from, which still uses the
    // files: neither closed nor finalized here, only forgotten.
    c->forget();
    return;
  }
  c->finalizeAll();  // the kept connection's statements
  Stamp now;
  if (!stampOf(k.path, now) || !(now == k.stamp)) {
    sqlite3_db_config(c->db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int persist = 1;
    sqlite3_file_control(c->db(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  }
}

void closeAllKeptBeforeFork() {
  keptMutex().lock();
  auto files = std::move(keptFiles());
  keptFiles().clear();
  for (auto& [im, c] : files) closeKept(std::move(c));
}
void afterFork() { keptMutex().unlock(); }

// The kept connection, taken out of the process's list (null when none).
std::unique_ptr<SqliteConnection> unkeep(RecordFile::Impl& im) {
  const std::lock_guard lock(keptMutex());
  auto it = keptFiles().find(&im);
  if (it == keptFiles().end()) return nullptr;
  std::unique_ptr<SqliteConnection> c = std::move(it->second);
  keptFiles().erase(it);
  return c;
}

}  // namespace

bool stampOf(const std::string& path, Stamp& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  out = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
         st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
         st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
  return true;
}

void dropKept(RecordFile::Impl& im) { closeKept(unkeep(im)); }

std::unique_ptr<SqliteConnection> takeKept(RecordFile::Impl& im, const std::string& path, bool readOnly,
                                           bool& unchanged) {
  std::unique_ptr<SqliteConnection> c = unkeep(im);
  if (!c) return nullptr;
  const SqliteConnection::Kept& k = c->kept;
  Stamp now;
  const bool same =
      k.process == ::getpid() && k.path == path && k.readOnly == readOnly && stampOf(path, now) && now == k.stamp;
  if (same && k.headerKept) {
    // Nobody committed since it was kept, and its schema was the one checked.
    WalHeader header;
    unchanged = c->walHeader(header) && header == k.header;
    return c;
  }
  const int64_t version = same ? dataVersion(*c) : -1;
  if (version < 0) {
    closeKept(std::move(c));
    return nullptr;
  }
  // Nobody else wrote it, nor changed its schema through this connection.
  unchanged = version == k.dataVersion && schemaVersion(*c) == c->checkedSchema;
  return c;
}

std::unique_ptr<SqliteConnection> keepConnection(RecordFile::Impl& im, std::unique_ptr<SqliteConnection> c) {
  const std::string& path = c->openPath;
  sqlite3* db = c->db();
  struct stat log {};
  if (!im.readOnly && ::stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0) {
    // The log emptied into the file, as the last close of a connection does,
    // unless another station is using the file now: nobody waits for it.
    sqlite3_busy_handler(db, nullptr, nullptr);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    c->watchTransactions();
  }
  Stamp stamp;
  // The header is read before the schema is: a commit between the two makes
  // the next opening look again, never miss it.
  WalHeader header;
  const bool headerRead = c->walHeader(header);
  const bool headerKept = headerRead && schemaVersion(*c) == c->checkedSchema;
  const int64_t version = headerKept ? 0 : dataVersion(*c);
  if (version < 0 || !stampOf(path, stamp)) return c;
  static const bool forkWatched = ::pthread_atfork(closeAllKeptBeforeFork, afterFork, afterFork) == 0;
  if (!forkWatched) return c;
  c->kept = {im.readOnly, path, stamp, version, ::getpid(), headerKept, header};
  const std::lock_guard lock(keptMutex());
  keptFiles()[&im] = std::move(c);
  return nullptr;
}

}  // namespace sqlite

void closeKeptConnections() {
  sqlite::closeAllKeptBeforeFork();
  sqlite::afterFork();
}

}  // namespace tolve::data
