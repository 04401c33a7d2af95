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
// meanwhile is opened afresh, as it always was. A kept connection serves
// only the very file it was kept with, with the log and shared memory it
// had: a file put in place of the one it had open is a new file, and the
// old file's log and shared memory, still at the name, are set aside.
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
#include <vector>

#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/os/file_locks.h"
#include "platform/os/process_id.h"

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
// log by name: the name may be another file's now. One whose file was
// replaced sets aside the log and memory it leaves at the name.
void closeKept(std::unique_ptr<SqliteConnection> c) {
  if (!c) return;
  const SqliteConnection::Kept& k = c->kept;
  if (k.process != os::processId()) {
    // Kept by the process this one was forked from, which still uses the
    // files: neither closed nor finalized here, only forgotten.
    c->forget();
    return;
  }
  c->finalizeAll();  // the kept connection's statements
  if (c->replaced()) c->setAsideSides();
  Stamp now;
  if (!stampOf(k.path, now) || !(now == k.stamp) || !(SqliteConnection::sidesAt(k.path) == c->sides)) {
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

FileId fileIdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

SqliteConnection::Sides SqliteConnection::sidesAt(const std::string& path) {
  return {fileIdOf(path), fileIdOf(path + "-wal"), fileIdOf(path + "-shm")};
}

bool SqliteConnection::replaced() {
  int moved = 0;
  return db_ && sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// The data folder's lock, held while names beside a data file are looked at
// and removed, and (setAsideForeignSides) until a new connection holds its file.
void lockSides(std::optional<FolderLock>& lock) {
  const std::string folder = dataFolderPath();
  lock.emplace(folder.c_str(), std::chrono::milliseconds(kBusyMillis));
}

void SqliteConnection::setAsideSides() {
  std::optional<FolderLock> lock;
  lockSides(lock);
  // Never a name that leads elsewhere by now: each is looked at right before.
  if (sides.shm && fileIdOf(openPath + "-shm") == sides.shm) ::unlink((openPath + "-shm").c_str());
  if (sides.log && fileIdOf(openPath + "-wal") == sides.log) ::unlink((openPath + "-wal").c_str());
  sides.log = sides.shm = {};
}

// SQLite's locks, as its unix files take them: a connection that has read a
// file in WAL mode holds a shared lock on these bytes of the file and of its
// shared memory for as long as it is open.
constexpr uint64_t kSharedFirst = 0x40000002, kSharedBytes = 510;  // the file's shared range
constexpr uint64_t kShmDms = 128;                                  // the memory's "in use" byte

bool setAsideForeignSides(const std::string& path, std::optional<FolderLock>& lock) {
  // This process's own kept connections to a file no longer at the name set
  // theirs aside first (each under the folder's lock of its own: before this
  // opening takes it).
  std::vector<std::unique_ptr<SqliteConnection>> replaced;
  {
    const std::lock_guard kept(keptMutex());
    for (auto& [im, c] : keptFiles())
      if (c && c->openPath == path && c->kept.process == os::processId() && c->replaced())
        replaced.push_back(std::move(c));
    std::erase_if(keptFiles(), [](const auto& entry) { return !entry.second; });
  }
  for (auto& c : replaced) closeKept(std::move(c));
  // Taken whatever is beside the file now: a station that found nothing there
  // and opened unlocked would make the log and memory, and another station
  // looking before its first read would find them in use and the file read by
  // nobody, and set aside the very log its writes go to.
  lockSides(lock);
  if (lock->busy()) return false;
  const FileId file = fileIdOf(path), shm = fileIdOf(path + "-shm");
  if (!file || !shm) return true;
  // Another process's stations use the memory, and no station the file at the
  // name: they have another file open, put out of its place. (This process's
  // own use of it is known to it, above; and a lock of this process can be
  // lost to a descriptor of the file closed elsewhere in it.)
  // Both asked at once: where this process has neither open, one short-lived process answers both.
  const os::LockQuestion questions[] = {
      {path + "-shm", shm.device, shm.inode, kShmDms, 1, os::Holders::OtherProcesses},
      {path, file.device, file.inode, kSharedFirst, kSharedBytes, os::Holders::AnyProcess}};
  const std::vector<os::LockState> held = os::locksHeldOn(questions);
  if (held[0] != os::LockState::Held || held[1] != os::LockState::Free) return true;
  if (fileIdOf(path + "-shm") == shm) ::unlink((path + "-shm").c_str());
  ::unlink((path + "-wal").c_str());
  return true;
}

void dropKept(RecordFile::Impl& im) { closeKept(unkeep(im)); }

std::unique_ptr<SqliteConnection> takeKept(RecordFile::Impl& im, const std::string& path, bool readOnly,
                                           bool& unchanged) {
  std::unique_ptr<SqliteConnection> c = unkeep(im);
  if (!c) return nullptr;
  const SqliteConnection::Kept& k = c->kept;
  Stamp now;
  const bool same = k.process == os::processId() && k.path == path && k.readOnly == readOnly && stampOf(path, now) &&
                    now == k.stamp && SqliteConnection::sidesAt(path) == c->sides && !c->replaced();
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
  // A file replaced while it was open: the connection closes, for good.
  if (c->replaced()) {
    c->setAsideSides();
    return c;
  }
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
  c->kept = {im.readOnly, path, stamp, version, os::processId(), headerKept, header};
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
