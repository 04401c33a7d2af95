// The built program on a real display, started on a fixture data folder with
// its own settings folder and driven from outside with xdotool, as a user
// would: the main window comes back where it was left, run after run.
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/desktop/desktop_fixture.h"

namespace tolve::testing {
namespace {

class Program : public DesktopTest {
 protected:
  // Starts the program in the data folder; false when it did not start.
  bool start() {
    const std::string data = (dir_ / "data").string(), settings = (dir_ / "settings").string();
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(data.c_str()) != 0) ::_exit(127);
      ::setenv("TOLVE_CONFIG_DIR", settings.c_str(), 1);
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(TOLVE_PROGRAM, "tolve", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid_ > 0;
  }
  // The X window of the program's window titled `title`, once it is on the screen (0: none in time).
  std::string window(const std::string& title) {
    std::string id;
    waitUntil([&] {
      std::string out;
      if (runTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out) != 0) return false;
      id = out.substr(0, out.find('\n'));
      return !id.empty();
    });
    return id;
  }
  // Where the window's own area is on the screen, and its size.
  QRect geometry(const std::string& id) {
    std::string out;
    runTool({"xdotool", "getwindowgeometry", id}, &out);
    int x = 0, y = 0, w = 0, h = 0;
    const auto at = out.find("Position: "), size = out.find("Geometry: ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "Position: %d,%d", &x, &y);
    if (size != std::string::npos) std::sscanf(out.c_str() + size, "Geometry: %dx%d", &w, &h);
    return QRect(x, y, w, h);
  }
  // Closes the window by the window manager's close key; true when the program then ended.
  bool closeAndWait(const std::string& id) {
    runTool({"xdotool", "windowactivate", "--sync", id});
    runTool({"xdotool", "key", "--clearmodifiers", "alt+F4"});
    int status = 0;
    const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    return ended && WIFEXITED(status);
  }
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    DesktopTest::TearDown();
  }

  pid_t pid_ = -1;
};

TEST_F(Program, TheMainWindowComesBackWhereItWasLeftRunAfterRun) {
  // Set, the business name is not asked for at start.
  ASSERT_TRUE(ini::put("tolve.INI", "Settings", "BusinessName", "Acme Supplies"));
  std::vector<QRect> places;
  for (int run = 0; run < 3; ++run) {
    ASSERT_TRUE(start());
    const std::string id = window("Version 6.5");
    ASSERT_FALSE(id.empty()) << "run " << run + 1 << ": the main window did not come up";
    // Once the window manager has done placing it.
    QRect last;
    waitUntil([&] {
      const QRect now = geometry(id);
      const bool same = now == last;
      last = now;
      return same;
    });
    places.push_back(last);
    ASSERT_TRUE(closeAndWait(id)) << "run " << run + 1 << ": the program did not end";
  }
  for (size_t i = 1; i < places.size(); ++i) EXPECT_EQ(places[i], places[0]) << "run " << i + 1;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(places.back())) << "off the screen";
}

}  // namespace
}  // namespace tolve::testing
