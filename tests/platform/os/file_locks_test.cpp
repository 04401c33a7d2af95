// Locks held on a file: another process's and this one's, on the range asked
// about or beside it, none once they end, and found however many locks other
// processes take and drop meanwhile.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <vector>

#include "platform/os/file_locks.h"
#include "tests/support/temp_dir.h"

namespace tolve::os {
namespace {

bool lockRange(int fd, short type, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return ::fcntl(fd, F_SETLK, &fl) == 0;
}

TEST(FileLocks, LocksOfAnyProcessOnARangeAreFoundAndNothingBeside) {
  tolve::testing::TempDir dir("locks");
  const std::string path = (dir.path / "file").string();
  std::ofstream(path) << "x";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const auto held = [&](uint64_t first, uint64_t length, Holders holders = Holders::AnyProcess) {
    return lockHeldOn(path, st.st_dev, st.st_ino, first, length, holders);
  };
  EXPECT_EQ(held(0, 1u << 30), LockState::Free);

  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    char c = 0;
    const bool ok = lockRange(fd, F_RDLCK, 1073741826, 510) && lockRange(fd, F_WRLCK, off_t{1} << 32, 0);  // to the end
    if (::write(ready[1], ok ? "y" : "n", 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_EQ(held(1073741826, 510), LockState::Held);
  EXPECT_EQ(held(1073742335, 1), LockState::Held);         // its last byte
  EXPECT_EQ(held(1073741800, 26), LockState::Free);        // just before it
  EXPECT_EQ(held(uint64_t{1} << 40, 1), LockState::Held);  // a lock to the end holds any later byte
  EXPECT_EQ(held(128, 1), LockState::Free);
  // Asked at once (by one short-lived process), each question has the answer it has alone.
  const LockQuestion several[] = {{path, st.st_dev, st.st_ino, 128, 1},
                                  {path, st.st_dev, st.st_ino, 1073741826, 510, Holders::OtherProcesses},
                                  {path, st.st_dev, st.st_ino, 1073741800, 26},
                                  {path, st.st_dev, st.st_ino + 1, 128, 1}};
  EXPECT_EQ(locksHeldOn(several),
            (std::vector<LockState>{LockState::Free, LockState::Held, LockState::Free, LockState::Unknown}));

  // This process's own lock is found too, unless the question leaves it out.
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_TRUE(lockRange(fd, F_RDLCK, 128, 1));
  EXPECT_EQ(held(128, 1), LockState::Held);
  EXPECT_EQ(held(128, 1, Holders::OtherProcesses), LockState::Free);
  EXPECT_EQ(held(1073741826, 1, Holders::OtherProcesses), LockState::Held);  // the other's
  EXPECT_EQ(held(128, 1), LockState::Held);                                  // asking let go of nothing
  ::close(fd);
  EXPECT_EQ(held(128, 1), LockState::Free);

  ASSERT_EQ(::write(done[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(other, &status, 0), other);
  EXPECT_EQ(held(0, UINT64_MAX / 2), LockState::Free);
  for (int p : {ready[0], ready[1], done[0], done[1]}) ::close(p);
}

// Hundreds of locks of other processes, taken and dropped all the time, hide
// none that is held.
TEST(FileLocks, ALockHeldIsFoundWhileOtherProcessesMoveHundredsOfTheirs) {
  tolve::testing::TempDir dir("busylocks");
  constexpr int kMovers = 3, kLocksEach = 150;
  std::vector<pid_t> movers;
  for (int m = 0; m < kMovers; ++m) {
    const pid_t mover = ::fork();
    ASSERT_GE(mover, 0);
    if (mover == 0) {
      const int fd = ::open((dir.path / ("mover" + std::to_string(m))).c_str(), O_RDWR | O_CREAT, 0600);
      // Every other byte: neighbouring locks would merge into one.
      for (off_t i = 0; i < kLocksEach; ++i) lockRange(fd, F_RDLCK, 2 * i, 1);
      for (off_t i = 0;; i = (i * 7 + 3) % kLocksEach) {
        lockRange(fd, F_UNLCK, 2 * i, 1);
        lockRange(fd, F_RDLCK, 2 * i, 1);
      }
    }
    movers.push_back(mover);
  }
  const std::string path = (dir.path / "file").string();
  std::ofstream(path) << "x";
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(path.c_str(), O_RDWR);
    char c = 0;
    const bool ok = lockRange(fd, F_RDLCK, 1073741826, 510);
    if (::write(ready[1], ok ? "y" : "n", 1) != 1 || ::read(done[0], &c, 1) != 1) ::_exit(1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  int missed = 0;
  for (int i = 0; i < 300; ++i)
    missed += lockHeldOn(path, st.st_dev, st.st_ino, 1073741826, 510, Holders::OtherProcesses) != LockState::Held;
  EXPECT_EQ(missed, 0);
  ASSERT_EQ(::write(done[1], "x", 1), 1);
  for (const pid_t mover : movers) ::kill(mover, SIGKILL);
  for (const pid_t child : movers) ::waitpid(child, nullptr, 0);
  ::waitpid(holder, nullptr, 0);
  for (int p : {ready[0], ready[1], done[0], done[1]}) ::close(p);
}

}  // namespace
}  // namespace tolve::os
