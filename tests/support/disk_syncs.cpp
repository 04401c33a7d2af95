#include "tests/support/disk_syncs.h"

#include "platform/data/record_file.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace tolve::testing {

namespace {

struct FileState {
  int syncs = 0;
  bool unsynced = false;
};

// What the watch has seen, shared by every watched file, and the names whose
// writes a full disk refuses.
struct Seen {
  std::mutex mutex;
  bool watching = false;
  std::map<std::string, FileState> files;
  std::string fullFor;  // empty: room on the disk
  int refused = 0;
};

Seen& seen() {
  static Seen s;
  return s;
}

void note(const std::string& name, bool sync) {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  if (!s.watching) return;
  FileState& f = s.files[name];
  if (sync) {
    ++f.syncs;
    f.unsynced = false;
  } else {
    f.unsynced = true;
  }
}

// A watched file: ours in front, SQLite's own file right behind it.
struct WatchedFile {
  sqlite3_file base;
  std::string* name;
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

WatchedFile* watched(sqlite3_file* f) { return reinterpret_cast<WatchedFile*>(f); }
sqlite3_file* real(sqlite3_file* f) { return watched(f)->real(); }

int xClose(sqlite3_file* f) {
  WatchedFile* w = watched(f);
  const int rc = w->real()->pMethods ? w->real()->pMethods->xClose(w->real()) : SQLITE_OK;
  delete w->name;
  w->name = nullptr;
  return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
bool diskFullFor(const std::string& name) {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  if (s.fullFor.empty() || !name.starts_with(s.fullFor)) return false;
  ++s.refused;
  return true;
}

int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
  if (diskFullFor(*watched(f)->name)) return SQLITE_FULL;
  const int rc = real(f)->pMethods->xWrite(real(f), p, n, at);
  note(*watched(f)->name, false);
  return rc;
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = real(f)->pMethods->xTruncate(real(f), size);
  note(*watched(f)->name, false);
  return rc;
}
// Noted, and no further than the page cache (disk_syncs.h).
int xSync(sqlite3_file* f, int /*flags*/) {
  note(*watched(f)->name, true);
  return SQLITE_OK;
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
  return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) { return real(f)->pMethods->xFetch(real(f), at, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

// One table per version of SQLite's file methods, so that a watched file
// offers what its real file offers and no more.
constexpr sqlite3_io_methods methods(int version) {
  return {version,
          xClose,
          xRead,
          xWrite,
          xTruncate,
          xSync,
          xFileSize,
          xLock,
          xUnlock,
          xCheckReservedLock,
          xFileControl,
          xSectorSize,
          xDeviceCharacteristics,
          xShmMap,
          xShmLock,
          xShmBarrier,
          xShmUnmap,
          xFetch,
          xUnfetch};
}
constexpr sqlite3_io_methods kMethods[] = {methods(1), methods(2), methods(3)};

sqlite3_vfs* original = nullptr;
sqlite3_vfs shim;

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  WatchedFile* w = watched(f);
  w->base.pMethods = nullptr;
  const int rc = original->xOpen(original, name, w->real(), flags, outFlags);
  if (!w->real()->pMethods) return rc;
  w->name = new std::string(name ? std::filesystem::path(name).filename().string() : std::string());
  const int version = w->real()->pMethods->iVersion;
  w->base.pMethods = &kMethods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
  return rc;
}

// Puts the layer under the connections opened from now on.
void layerOn() {
  sqlite3_initialize();
  // A connection kept from an earlier opening would bypass the layer.
  data::closeKeptConnections();
  if (!original) {
    original = sqlite3_vfs_find(nullptr);
    shim = *original;  // the other calls go to SQLite's own as they are
    shim.zName = "tolve-disk-watch";
    shim.szOsFile = static_cast<int>(sizeof(WatchedFile)) + original->szOsFile;
    shim.xOpen = xOpen;
    shim.pNext = nullptr;
  }
  sqlite3_vfs_register(&shim, 1);
}

}  // namespace

void keepSyncsOffTheDisk() {
  sqlite3_initialize();
  if (sqlite3_vfs_find(nullptr) != &shim) layerOn();
}

DiskSyncs::DiskSyncs() {
  layerOn();
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  s.files.clear();
  s.watching = true;
}

DiskSyncs::~DiskSyncs() {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  s.watching = false;
  s.files.clear();
}

int DiskSyncs::syncs(const std::string& fileName) const {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  const auto it = s.files.find(fileName);
  return it == s.files.end() ? 0 : it->second.syncs;
}

bool DiskSyncs::unsynced(const std::string& fileName) const {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  const auto it = s.files.find(fileName);
  return it != s.files.end() && it->second.unsynced;
}

FullDisk::FullDisk() { layerOn(); }

FullDisk::~FullDisk() {
  empty();
  data::closeKeptConnections();  // the next opening starts afresh
}

void FullDisk::fill(const std::string& prefix) {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  s.fullFor = prefix;
  s.refused = 0;
}

void FullDisk::empty() {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  s.fullFor.clear();
}

int FullDisk::refused() const {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  return s.refused;
}

void DiskSyncs::reset() {
  Seen& s = seen();
  std::lock_guard lock(s.mutex);
  for (auto& [name, f] : s.files) f.syncs = 0;
}

}  // namespace tolve::testing
