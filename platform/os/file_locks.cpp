#include "platform/os/file_locks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <memory>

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

// What a copy of this process asks (askFromCopy): each question's answer
// takes two bits of its exit status.
struct CopyQuestion {
  const char* path;
  dev_t device;
  ino_t inode;
  struct flock fl;
  Holders holders;
};
struct CopyQuestions {
  CopyQuestion each[kMostQuestions];
  size_t count;
  pid_t self;
};
constexpr int kAnswerBits = 2;
static_assert(kMostQuestions * kAnswerBits <= 8, "the answers fit an exit status");

// The copy's whole work, on a stack of its own in the memory it shares with
// this process (which waits meanwhile): system calls alone, touching nothing
// but its questions, and the exit status its answers. Not instrumented: the
// sanitizers' bookkeeping of its stack would outlive it.
__attribute__((no_sanitize("address", "undefined"))) int askInCopy(void* questions) {
  auto* qs = static_cast<CopyQuestions*>(questions);
  long answers = 0;
  for (size_t i = 0; i < qs->count; ++i) {
    CopyQuestion* q = &qs->each[i];
    long answer = kUnknown;
    const long fd = ::syscall(SYS_openat, AT_FDCWD, q->path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat st {};
    if (fd >= 0 && ::syscall(SYS_fstat, fd, &st) == 0 && st.st_dev == q->device && st.st_ino == q->inode &&
        ::syscall(SYS_fcntl, fd, F_GETLK, &q->fl) == 0)
      answer = q->fl.l_type == F_UNLCK                                            ? kFree
               : q->holders == Holders::OtherProcesses && q->fl.l_pid == qs->self ? kOwnOnly
                                                                                  : kHeld;
    answers |= answer << (kAnswerBits * i);
  }
  ::syscall(SYS_exit_group, answers);
  return kUnknown;
}

LockState stateOf(int answer) {
  switch (answer) {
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

// Asked by a copy of this process, whose descriptors of the files are its own
// to close. It shares this process's memory (nothing is copied, as
// posix_spawn makes its child), this process waiting until it has ended; no
// handlers of this process run for it, no signal is taken meanwhile, none
// comes at its end. Each question's answer goes to its place in `out`.
void askFromCopy(CopyQuestions& questions, const std::vector<size_t>& places, std::vector<LockState>& out) {
  constexpr size_t kStack = size_t{64} * 1024;
  const auto stack = std::make_unique_for_overwrite<char[]>(kStack);
  sigset_t all, was;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &was);
  const int copy = ::clone(askInCopy, stack.get() + kStack, CLONE_VM | CLONE_VFORK, &questions);
  ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
  if (copy < 0) return;
  int status = 0;
  while (::waitpid(copy, &status, __WCLONE) < 0)
    if (errno != EINTR) return;
  if (!WIFEXITED(status)) return;
  for (size_t i = 0; i < questions.count; ++i)
    out[places[i]] = stateOf((WEXITSTATUS(status) >> (kAnswerBits * i)) & ((1 << kAnswerBits) - 1));
}

}  // namespace

LockState lockHeldOn(const std::string& path, dev_t device, ino_t inode, uint64_t first, uint64_t length,
                     Holders holders) {
  const LockQuestion question{path, device, inode, first, length, holders};
  return locksHeldOn(std::span(&question, 1)).front();
}

std::vector<LockState> locksHeldOn(std::span<const LockQuestion> questions) {
  std::vector<LockState> out(questions.size(), LockState::Unknown);
  CopyQuestions copied{};
  copied.self = ::getpid();
  std::vector<size_t> places;
  for (size_t i = 0; i < questions.size(); ++i) {
    const LockQuestion& q = questions[i];
    const struct flock fl = testLock(q.first, q.length);
    // A process holds record locks on a file only while it has a descriptor of it open.
    if (const int fd = ownDescriptor(q.device, q.inode); fd >= 0) {
      out[i] = askThrough(fd, q.device, q.inode, fl, q.holders);
    } else if (copied.count < kMostQuestions) {
      copied.each[copied.count++] = {q.path.c_str(), q.device, q.inode, fl, q.holders};
      places.push_back(i);
    }
  }
  if (copied.count > 0) askFromCopy(copied, places, out);
  return out;
}

}  // namespace tolve::os
