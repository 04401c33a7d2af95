#pragma once
// The comma-delimited driver's file on disk (delimited_file.h), shared with a
// program that appends lines to it, taking the file's lock or not (the web
// cart). What it promises:
//  - Writers hold the file's exclusive lock (flock), readers its shared lock;
//    a lock is waited for at most two seconds.
//  - The file keeps its identity and never gets shorter, so a line the cart
//    appends, locked or not, is never lost: rewrite() changes bytes in place;
//    append() adds at the end, and a place a write frees is left blank (see
//    blank(): no record). A writer that needs more room appends it first.
//  - A rewrite is crash-safe: the bytes it replaces go to a journal beside the
//    file (<file>-journal, with the data files' permissions), synced before
//    the file is touched and synced away once the file is. recover(), which
//    every station runs before it reads or writes, puts a journal's bytes
//    back: a kill at any moment leaves the file as it was or as it was to be,
//    with every line appended meanwhile.
//  - Each rewrite counts up the file's rewrite count (an extended attribute)
//    and gives the file a modification time of its own, so a station that
//    kept the file's bytes sees any rewrite, also one that kept the size.
//
//   delimited::LockedFile file;
//   if (int code = file.take(path, /*exclusive=*/true)) return code;
//   if (delimited::hasJournal(path)) delimited::recover(file, path, error);
//   delimited::rewrite(file, path, at, oldBytes, newBytes, error);  // same length
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolve::data::delimited {

// The file open and locked until this goes.
class LockedFile {
 public:
  LockedFile() = default;
  ~LockedFile();
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  // Opens the file (never waiting on anything but a regular file, which it
  // must be) and takes its lock, waiting at most two seconds for another
  // station; a file replaced while this one waited is taken again under its
  // new identity. 0, or an error code (with the system's errno in sysError()).
  int take(const std::string& path, bool exclusive);
  void release();
  int fd() const { return fd_; }
  bool exclusive() const { return exclusive_; }
  // The file's state, as when it was taken or last looked at (look()).
  const struct stat& state() const { return st_; }
  int look();
  int sysError() const { return sysError_; }

 private:
  int fail(int e);
  int fd_ = -1;
  bool exclusive_ = false;
  struct stat st_ {};
  int sysError_ = 0;
};

// The file's bytes from `from` to its end, added to `out`. 0 or errno.
int readFrom(int fd, int64_t from, std::string& out);
// `n` bytes at `at`, added to `out` (fewer at the end of the file). 0 or errno.
int readAt(int fd, int64_t at, size_t n, std::string& out);

// The rewrite count; nothing when the file has none (or the file system
// keeps no extended attributes).
std::optional<uint64_t> rewriteCount(int fd);
// Gives the file a rewrite count of 0 when it has none; false when it cannot.
bool startRewriteCount(int fd);

// `n` bytes that read as no record: blanks and a line end, or, where the
// bytes before them end no line (`atLineStart` false), a line end first.
std::string blank(int64_t n, bool atLineStart);

std::string journalPath(const std::string& path);
bool hasJournal(const std::string& path);

// Puts back the bytes of an unfinished rewrite (the file held exclusively):
// 0, also when there was none or it was not this file's (it is removed),
// else errno with nothing changed.
int recover(LockedFile& file, const std::string& path);

// Replaces the `before` bytes at `at` by `after`, as long (the file held
// exclusively): journal, file, rewrite count, the file's time. 0, or errno
// with the file as it was.
int rewrite(LockedFile& file, const std::string& path, int64_t at, std::string_view before, std::string_view after);

// Appends `bytes` (the file held exclusively) and syncs them; `end` is where
// they end, wherever another program's appends put them. On a failure
// (errno), what was written of them is made blank.
int append(LockedFile& file, std::string_view bytes, int64_t& end);

// Removes the copies an earlier version of the program wrote beside the file
// for a change (<file>.new-<process>-<n>), when their process is gone: they
// may hold card numbers.
void removeLeftovers(const std::string& path);

// The error code a failed system call's errno stands for (a FIFO that cannot
// be opened without waiting is refused, as a directory is).
int codeForErrno(int e);

}  // namespace tolve::data::delimited
