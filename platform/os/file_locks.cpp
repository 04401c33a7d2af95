#include "platform/os/file_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace tolve::os {

namespace {

// What a process asking for this one answers in its exit status.
enum Answer : int { kFree = 0, kHeld = 1, kUnknown = 2, kOwnOnly = 3 };

// The test lock over the range: an exclusive one, which any lock there stops.
struct flock testLock(uint64_t first, uint64_t length) {
  constexpr auto most = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(first > most ? most : first);
  // 0 would mean "to the end": never asked, and a range past the largest offset ends there.
  const uint64_t room = most - static_cast<uint64_t>(fl.l_start) + 1;
  fl.l_len = static_cast<off_t>(length == 0 ? 1 : length > room ? room : length);
  return fl;
}

bool sameFile(const struct stat& st, dev_t device, ino_t inode) { return st.st_dev == device && st.st_ino == inode; }

// A descriptor this process has open on the file (-1: none).
int ownDescriptor(dev_t device, ino_t inode) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == ::dirfd(dir)) continue;
    struct stat st {};
    if (::fstat(static_cast<int>(fd), &st) == 0 && sameFile(st, device, inode)) {
      found = static_cast<int>(fd);
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Asked through this process's own descriptor `fd`: a POSIX test lock passes
// over the asking process's own locks, one of an open file description
// (which holds none here) is stopped by them too.
LockState askThrough(int fd, dev_t device, ino_t inode, struct flock fl, Holders holders) {
  if (::fcntl(fd, holders == Holders::OtherProcesses ? F_GETLK : F_OFD_GETLK, &fl) != 0) return LockState::Unknown;
  // Another thread may have closed the descriptor meanwhile and the number
  // lead elsewhere: the answer stands only for the file it still leads to.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !sameFile(st, device, inode)) return LockState::Unknown;
  return fl.l_type == F_UNLCK ? LockState::Free : LockState::Held;
}

// Asked by a copy of this process, whose descriptor of the file is its own to
// close. It is made by the system call alone (no handlers of this process run
// for it, no signal at its end) and makes nothing but system calls.
LockState askFromCopy(const std::string& path, dev_t device, ino_t inode, struct flock fl, Holders holders) {
  const pid_t self = ::getpid();
  const char* name = path.c_str();
  const long copy = ::syscall(SYS_clone, 0L, nullptr, nullptr, nullptr, nullptr);
  if (copy < 0) return LockState::Unknown;
  if (copy == 0) {
    long answer = kUnknown;
    const long fd = ::syscall(SYS_openat, AT_FDCWD, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd >= 0 && ::syscall(SYS_fstat, fd, &st) == 0 && sameFile(st, device, inode) &&
        ::syscall(SYS_fcntl, fd, F_GETLK, &fl) == 0)
      answer = fl.l_type == F_UNLCK ? kFree : holders == Holders::OtherProcesses && fl.l_pid == self ? kOwnOnly : kHeld;
    ::syscall(SYS_exit_group, answer);
  }
  int status = 0;
  while (::waitpid(static_cast<pid_t>(copy), &status, __WCLONE) < 0)
    if (errno != EINTR) return LockState::Unknown;
  if (!WIFEXITED(status)) return LockState::Unknown;
  switch (WEXITSTATUS(status)) {
    case kFree:
      return LockState::Free;
    case kHeld:
      return LockState::Held;
    default:
      // kOwnOnly: the first lock found is this process's, taken since it had
      // no descriptor of the file; whether another holds one too is not known.
      return LockState::Unknown;
  }
}

}  // namespace

LockState lockHeldOn(const std::string& path, dev_t device, ino_t inode, uint64_t first, uint64_t length,
                     Holders holders) {
  const struct flock fl = testLock(first, length);
  // A process holds record locks on a file only while it has a descriptor of it open.
  const int fd = ownDescriptor(device, inode);
  return fd >= 0 ? askThrough(fd, device, inode, fl, holders) : askFromCopy(path, device, inode, fl, holders);
}

}  // namespace tolve::os
