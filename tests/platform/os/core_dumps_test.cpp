// No core file of the program, whatever the limit it was started with: a
// process that forbade them and then crashes leaves none.
#include "platform/os/core_dumps.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace tolve::os {
namespace {

// A child started with no limit on core files, in `folder`, crashes (after
// forbidding core files when `forbid`): whether it dumped one.
bool crashDumps(const std::filesystem::path& folder, bool forbid) {
  const pid_t child = ::fork();
  if (child == 0) {
    const struct rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
    ::setrlimit(RLIMIT_CORE, &unlimited);
    if (::chdir(folder.c_str()) != 0) ::_exit(2);
    if (forbid && !forbidCoreDumps()) ::_exit(3);
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::_exit(4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
  return WIFSIGNALED(status) && WCOREDUMP(status);
}

TEST(CoreDumps, AProcessThatForbadeThemLeavesNoCoreFile) {
  tolve::testing::TempDir dir;
  EXPECT_FALSE(crashDumps(dir.path, true));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "a file was left in the folder";
  // Without forbidding them this system would dump one (or does not dump at all).
  if (!crashDumps(dir.path, false)) std::printf("this system makes no core files: the test shows little here\n");
}

}  // namespace
}  // namespace tolve::os
