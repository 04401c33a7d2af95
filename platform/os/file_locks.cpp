#include "platform/os/file_locks.h"

#include <sys/sysmacros.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace tolve::os {

LockState lockHeldOn(dev_t device, ino_t inode, uint64_t first, uint64_t length, pid_t except) {
  std::FILE* list = std::fopen("/proc/locks", "re");
  if (!list) return LockState::Unknown;
  // "1: POSIX  ADVISORY  READ 24011 fe:00:10969131 1073741826 1073742335";
  // a lock to the file's end ends in "EOF"; a waiting request is marked "->".
  const uint64_t last = first + length - 1;
  LockState state = LockState::Free;
  char line[256];
  while (state == LockState::Free && std::fgets(line, sizeof line, list)) {
    if (std::strstr(line, "->")) continue;
    unsigned major = 0, minor = 0;
    uintmax_t ino = 0, start = 0;
    char end[32] = {};
    const char* at = std::strchr(line, ':');
    if (!at) continue;
    // The file and the range follow the holder's process id.
    char kind[16], mode[16], access[16];
    long pid = 0;
    if (std::sscanf(at + 1, "%15s %15s %15s %ld %x:%x:%ju %ju %31s", kind, mode, access, &pid, &major, &minor, &ino,
                    &start, end) != 9)
      continue;
    if (makedev(major, minor) != device || ino != inode || (except != 0 && pid == except)) continue;
    const bool toEnd = std::strcmp(end, "EOF") == 0;
    const uintmax_t stop = toEnd ? UINTMAX_MAX : std::strtoumax(end, nullptr, 10);
    if (start <= last && stop >= first) state = LockState::Held;
  }
  std::fclose(list);
  return state;
}

}  // namespace tolve::os
