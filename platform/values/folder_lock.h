#pragma once
// An exclusive lock on a folder for one scope, among processes: stations
// sharing a folder run the scope one at a time (flock on the folder itself;
// each holder opens its own descriptor, so threads of one process exclude
// each other too). Where the folder cannot be opened or the file system has
// no locks, the scope runs unlocked.
//
//   {
//     const FolderLock lock("/data");
//     // look for a file, then make it, with no other station in between
//   }
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace tolve {

class FolderLock {
 public:
  explicit FolderLock(const char* folder) : fd_(::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

}  // namespace tolve
