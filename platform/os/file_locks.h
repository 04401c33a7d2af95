#pragma once
// Whether some process holds a lock on part of a file, as the system lists
// every lock it keeps (/proc/locks): the record locks of SQLite's stations
// included, this process's own among them. Asking opens no descriptor of the
// file, so it never lets go of a lock this process holds on it (closing any
// descriptor of a file ends every record lock the process has on it).
//
//   struct stat st;  ::stat("MAIL.TPS-shm", &st);
//   if (os::lockHeldOn(st.st_dev, st.st_ino, 128, 1) == os::LockState::Held) ...
#include <sys/types.h>

#include <cstdint>

namespace tolve::os {

enum class LockState {
  Free,     // no process holds a lock on the range
  Held,     // some process holds one (shared or exclusive)
  Unknown,  // the system's list cannot be read
};

// A lock on any byte of [first, first + length) of the file `device`/`inode`,
// held by any process but `except` (0: any process at all).
LockState lockHeldOn(dev_t device, ino_t inode, uint64_t first, uint64_t length, pid_t except = 0);

}  // namespace tolve::os
