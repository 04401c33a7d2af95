#include "platform/data/linetext/delimited_disk.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/data/error.h"
#include "platform/data/record_file.h"
#include "platform/data/record_file_impl.h"

namespace tolve::data::delimited {

namespace {

constexpr auto kLockWait = std::chrono::milliseconds(2000);
constexpr const char* kCountAttribute = "user.tolve.rewrites";
constexpr std::string_view kJournalMagic = "TOLVEJ1\n";

// The journal's heading: the magic, then these, then the bytes to put back.
struct JournalHead {
  uint64_t device = 0, inode = 0;  // the file's identity
  uint64_t at = 0, length = 0;     // where the bytes go back, and how many
  uint64_t hash = 0;               // of the fields above and the bytes
};
constexpr size_t kHeadBytes = kJournalMagic.size() + sizeof(JournalHead);

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t journalHash(const JournalHead& head, std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  h = fnv(h, &head, offsetof(JournalHead, hash));
  return fnv(h, bytes.data(), bytes.size());
}

int writeAllAt(int fd, std::string_view bytes, int64_t at) {
  while (!bytes.empty()) {
    const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    bytes.remove_prefix(static_cast<size_t>(put));
    at += put;
  }
  return 0;
}

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

void syncFolder(const std::string& path) {
  const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

bool unsupported(int e) { return e == ENOTSUP || e == EOPNOTSUPP || e == ENOSYS; }

// Counts a rewrite: the count goes up, or, where it cannot, goes away (a
// station then reads the whole file again). 0 or errno when neither can be done.
int countRewrite(int fd) {
  const std::optional<uint64_t> count = rewriteCount(fd);
  const std::string value = std::to_string(count ? *count + 1 : 1);
  if (::fsetxattr(fd, kCountAttribute, value.data(), value.size(), 0) == 0) return 0;
  const int e = errno;
  if (unsupported(e)) return 0;
  if (::fremovexattr(fd, kCountAttribute) == 0 || errno == ENODATA) return 0;
  return e;
}

// A modification time of the file's own after a rewrite: the system's clock
// may tick more slowly than stations read, and a rewrite may keep the size.
void touch(int fd, const struct stat& before) {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const struct timespec& was = before.st_mtim;
  if (now.tv_sec < was.tv_sec || (now.tv_sec == was.tv_sec && now.tv_nsec <= was.tv_nsec)) {
    now = was;
    if (++now.tv_nsec == 1'000'000'000) now.tv_sec += 1, now.tv_nsec = 0;
  }
  const struct timespec times[2] = {{0, UTIME_OMIT}, now};
  ::futimens(fd, times);
}

// Empties the journal on the disk before its name goes: a name that a power
// failure brings back then holds nothing to put back.
void dropJournal(const std::string& journal) {
  const int fd = ::open(journal.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) == 0) ::fsync(fd);
    ::close(fd);
  }
  ::unlink(journal.c_str());
}

int writeJournal(const std::string& journal, const struct stat& file, int64_t at, std::string_view bytes) {
  const mode_t mode = detail::dataFileMode(dataFolder());
  const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  JournalHead head{static_cast<uint64_t>(file.st_dev), static_cast<uint64_t>(file.st_ino), static_cast<uint64_t>(at),
                   bytes.size(), 0};
  head.hash = journalHash(head, bytes);
  std::string all(kJournalMagic);
  all.append(reinterpret_cast<const char*>(&head), sizeof head);
  all.append(bytes);
  int e = ::fchmod(fd, mode) == 0 ? 0 : errno;
  if (!e) e = writeAllAt(fd, all, 0);
  if (!e && ::fsync(fd) != 0) e = errno;
  if (::close(fd) != 0 && !e) e = errno;
  if (!e) syncFolder(journal);  // the journal's name is on the disk before the file changes
  return e;
}

// A large file's bytes are held in large memory pages where the system
// offers them: the first touch of each small page costs more than reading it.
void preferLargePages(std::string& bytes) {
  constexpr uintptr_t kLarge = uintptr_t{2} * 1024 * 1024;
  const auto base = reinterpret_cast<uintptr_t>(bytes.data());
  const uintptr_t from = (base + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (base + bytes.capacity()) & ~(kLarge - 1);
  if (to > from) ::madvise(bytes.data() + (from - base), to - from, MADV_HUGEPAGE);
}

}  // namespace

// ---- The locked file ---------------------------------------------------------------------

LockedFile::~LockedFile() { release(); }

void LockedFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int codeForErrno(int e) {
  switch (e) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ENXIO:
      return kAccessDenied;
    default:
      return kFileSystemError;
  }
}

int LockedFile::fail(int e) {
  release();
  sysError_ = e;
  return codeForErrno(e);
}

int LockedFile::take(const std::string& path, bool exclusive) {
  release();
  exclusive_ = exclusive;
  sysError_ = 0;
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    fd_ = ::open(path.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
    if (::fstat(fd_, &st_) != 0) return fail(errno);
    if (!S_ISREG(st_.st_mode)) return fail(EISDIR);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) {
      struct stat named {};
      if (::fstat(fd_, &st_) == 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == st_.st_dev &&
          named.st_ino == st_.st_ino)
        return 0;
    } else if (errno != EWOULDBLOCK) {
      return fail(errno);
    }
    release();  // locked by another station, or replaced meanwhile
    if (std::chrono::steady_clock::now() >= until) return kFileLocked;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

int LockedFile::look() { return ::fstat(fd_, &st_) == 0 ? 0 : errno; }

// ---- Reading ---------------------------------------------------------------------------------

int readFrom(int fd, int64_t from, std::string& out) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > from) {
    // With room for what the cart appends next: its lines are read without
    // moving the bytes already held (room not touched costs no memory).
    const size_t need = out.size() + static_cast<size_t>(st.st_size - from);
    if (need > out.capacity()) {
      out.reserve(need + need / 16 + size_t{64} * 1024);
      preferLargePages(out);
    }
  }
  // Through a buffer that stays in the processor's cache: the bytes are
  // written into `out` once, not zeroed first.
  constexpr size_t kChunk = size_t{256} * 1024;
  const std::unique_ptr<char[]> chunk(new char[kChunk]);
  for (int64_t at = from;;) {
    const ssize_t got = ::pread(fd, chunk.get(), kChunk, at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    out.append(chunk.get(), static_cast<size_t>(got));
    at += got;
  }
}

int readAt(int fd, int64_t at, size_t n, std::string& out) {
  const size_t had = out.size();
  out.resize(had + n);
  size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, out.data() + had + done, n - done, at + static_cast<int64_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      out.resize(had + done);
      return errno;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  out.resize(had + done);
  return 0;
}

std::optional<uint64_t> rewriteCount(int fd) {
  char buf[32];
  const ssize_t n = ::fgetxattr(fd, kCountAttribute, buf, sizeof buf);
  if (n <= 0) return std::nullopt;
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(buf, buf + n, value);
  if (ec != std::errc() || end != buf + n) return std::nullopt;
  return value;
}

bool startRewriteCount(int fd) { return ::fsetxattr(fd, kCountAttribute, "0", 1, XATTR_CREATE) == 0; }

std::string blank(int64_t n, bool atLineStart) {
  if (n <= 0) return {};
  if (n == 1) return "\n";
  return atLineStart ? std::string(static_cast<size_t>(n - 2), ' ') + "\r\n"
                     : "\r\n" + std::string(static_cast<size_t>(n - 2), ' ');
}

// ---- Journal and rewrites ------------------------------------------------------------------

std::string journalPath(const std::string& path) { return path + "-journal"; }

bool hasJournal(const std::string& path) {
  struct stat st {};
  return ::lstat(journalPath(path).c_str(), &st) == 0;
}

int recover(LockedFile& file, const std::string& path) {
  const std::string journal = journalPath(path);
  const int fd = ::open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat st {};
  std::string bytes;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const int e = regular ? readFrom(fd, 0, bytes) : 0;
  ::close(fd);
  if (!regular) return 0;  // not a journal of ours: left alone
  if (e) return e;
  JournalHead head;
  const struct stat& now = file.state();
  bool valid = bytes.size() >= kHeadBytes && std::string_view(bytes).starts_with(kJournalMagic);
  if (valid) {
    std::memcpy(&head, bytes.data() + kJournalMagic.size(), sizeof head);
    const std::string_view back = std::string_view(bytes).substr(kHeadBytes);
    // This file's, whole, and for bytes the file still has (it never gets
    // shorter: one that did was replaced by another program).
    valid = head.device == static_cast<uint64_t>(now.st_dev) && head.inode == static_cast<uint64_t>(now.st_ino) &&
            head.length == back.size() && head.hash == journalHash(head, back) &&
            head.at + head.length <= static_cast<uint64_t>(now.st_size);
    if (valid) {
      int put = writeAllAt(file.fd(), back, static_cast<int64_t>(head.at));
      if (!put && ::fsync(file.fd()) != 0) put = errno;
      if (put) return put;
      touch(file.fd(), now);
      file.look();
    }
  }
  dropJournal(journal);
  return 0;
}

int rewrite(LockedFile& file, const std::string& path, int64_t at, std::string_view before, std::string_view after) {
  if (before.size() != after.size()) return EINVAL;
  if (before == after) return 0;
  const std::string journal = journalPath(path);
  const struct stat was = file.state();
  if (const int e = writeJournal(journal, was, at, before)) {
    ::unlink(journal.c_str());
    return e;
  }
  int e = writeAllAt(file.fd(), after, at);
  if (!e && ::fsync(file.fd()) != 0) e = errno;
  if (!e) e = countRewrite(file.fd());
  if (e) {
    // The file as it was; where even that fails, the journal stays for the next station.
    if (writeAllAt(file.fd(), before, at) == 0 && ::fsync(file.fd()) == 0) dropJournal(journal);
    file.look();
    return e;
  }
  touch(file.fd(), was);
  dropJournal(journal);
  file.look();
  return 0;
}

int append(LockedFile& file, std::string_view bytes, int64_t& end) {
  const int fd = file.fd();
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags | O_APPEND);
  size_t done = 0;
  int e = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      e = errno;
      break;
    }
    if (put == 0) {
      e = EIO;
      break;
    }
    done += static_cast<size_t>(put);
  }
  // With O_APPEND the offset is where this descriptor's last write ended.
  const off_t after = ::lseek(fd, 0, SEEK_CUR);
  ::fcntl(fd, F_SETFL, flags);
  if (!e && ::fsync(fd) != 0) e = errno;
  if (e) {
    // A part of a line would join the next one: the part is made blank.
    if (done > 0 && after >= static_cast<off_t>(done)) {
      writeAllAt(fd, blank(static_cast<int64_t>(done), false), after - static_cast<off_t>(done));
      ::fsync(fd);
    }
    file.look();
    return e;
  }
  end = after;
  file.look();
  return 0;
}

void removeLeftovers(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string prefix = p.filename().string() + ".new-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    int pid = 0;
    const char* digits = name.c_str() + prefix.size();
    const auto [rest, err] = std::from_chars(digits, name.c_str() + name.size(), pid);
    if (err != std::errc() || pid <= 0 || *rest != '-') continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // its writer may still be at work
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(entry.path().c_str());
  }
}

}  // namespace tolve::data::delimited
