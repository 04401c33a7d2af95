#include "platform/os/process_id.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit status of a child made by fork() that runs `check` (0: it held).
template <class Check>
int inChild(Check check) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(check() ? 0 : 1);
  int status = -1;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A forked child must see its own id, not the one its parent kept: its
// sessions, pools and kept files are told from its parent's by it.
TEST(ProcessId, IsThisProcessesAlsoInAForkedChildAndItsChild) {
  EXPECT_EQ(tolve::os::processId(), ::getpid());
  const pid_t parent = tolve::os::processId();
  EXPECT_EQ(inChild([&] {
              const pid_t mine = tolve::os::processId();
              const bool grandchild =
                  inChild([&] { return tolve::os::processId() == ::getpid() && tolve::os::processId() != mine; }) == 0;
              return mine == ::getpid() && mine != parent && tolve::os::processId() == mine && grandchild;
            }),
            0);
  EXPECT_EQ(tolve::os::processId(), parent);
}

}  // namespace
