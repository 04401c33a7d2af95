#pragma once
// The built program started as a user starts it: in its data folder, with the
// test's settings folder, on the test's display, its output dropped. The
// caller waits for it and ends it.
//
//   pid_ = startProgram(dir_ / "data", dir_ / "settings");
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace tolve::testing {

// The program's process id, -1 when none could be made. `inChild` runs in the
// new process before the program starts (a limit to set, say).
inline pid_t startProgram(const std::filesystem::path& data, const std::filesystem::path& settings,
                          const std::function<void()>& inChild = {}) {
  const std::string dataDir = data.string(), settingsDir = settings.string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dataDir.c_str()) != 0) ::_exit(127);
    if (inChild) inChild();
    ::setenv("TOLVE_CONFIG_DIR", settingsDir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(TOLVE_PROGRAM, "tolve", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

}  // namespace tolve::testing
