#pragma once
// Whether some process holds a record lock on part of a file: the locks of
// SQLite's stations included, this process's own among them or left out. The
// system answers for the very moment it is asked, from the file's own list of
// locks (a test lock, F_GETLK), never from a listing of every lock read in
// pieces while other processes take and drop theirs. Asking never lets go of
// a lock this process holds: closing any descriptor of a file ends every
// record lock the process has on it, so the question goes through a
// descriptor this process has open on the file already, and where it has none
// (it then holds no lock there), through a short-lived process of its own.
//
//   struct stat st;  ::stat("MAIL.TPS-shm", &st);
//   if (os::lockHeldOn("MAIL.TPS-shm", st.st_dev, st.st_ino, 128, 1, os::Holders::OtherProcesses) ==
//       os::LockState::Held) ...
#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolve::os {

enum class LockState {
  Free,     // no process holds a lock on the range
  Held,     // some process holds one (shared or exclusive)
  Unknown,  // cannot be told: the name leads to another file by now, or the system refused
};

enum class Holders {
  AnyProcess,      // this one's locks count too
  OtherProcesses,  // this process's own locks are left out
};

// A lock on any byte of [first, first + length) of the file at `path`, the
// file `device`/`inode` (Unknown when the name leads elsewhere), held by the
// processes `holders` says.
LockState lockHeldOn(const std::string& path, dev_t device, ino_t inode, uint64_t first, uint64_t length,
                     Holders holders = Holders::AnyProcess);

// Several such questions at once, answered in their order: those that need
// a short-lived process share one (at most kMostQuestions).
struct LockQuestion {
  std::string path;
  dev_t device;
  ino_t inode;
  uint64_t first, length;
  Holders holders = Holders::AnyProcess;
};
constexpr size_t kMostQuestions = 4;
std::vector<LockState> locksHeldOn(std::span<const LockQuestion> questions);

}  // namespace tolve::os
