#pragma once
// An exclusive lock on a folder for one scope, among processes: stations
// sharing a folder run the scope one at a time (flock on the folder itself;
// each holder opens its own descriptor, so threads of one process exclude
// each other too). Where the folder cannot be opened or the file system has
// no locks, the scope runs unlocked. Given a longest wait, it waits no longer:
// busy() then says another station held the folder past it.
//
//   {
//     const FolderLock lock("/data");
//     // look for a file, then make it, with no other station in between
//   }
//   const FolderLock lock("/data", std::chrono::seconds(2));
//   if (lock.busy()) return ...;  // say so: nothing was done
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tolve {

// Takes the flock `operation` (LOCK_SH or LOCK_EX) on `fd`, waiting at most
// `most`: 0 when had, EWOULDBLOCK when another holder kept it past the wait,
// else the error of a file system that has no locks.
inline int lockWithin(int fd, int operation, std::chrono::milliseconds most) {
  const auto until = std::chrono::steady_clock::now() + most;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    const int why = errno;
    if (why == EINTR) continue;
    if (why != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return why;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

class FolderLock {
 public:
  explicit FolderLock(const char* folder) : fd_(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  FolderLock(const char* folder, std::chrono::milliseconds most)
      : fd_(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0 && lockWithin(fd_, LOCK_EX, most) == EWOULDBLOCK) {
      ::close(fd_);
      fd_ = -1;
      busy_ = true;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool busy() const { return busy_; }

 private:
  int fd_;
  bool busy_ = false;
};

}  // namespace tolve
