/*
 * Brings up Xvfb, then openbox, then a QApplication, in that order because each needs the one
 * before it, and takes them down in reverse. A global test environment does this around the whole
 * run, and its outcome is left in three shared variables that the accessors, the wait loop and the
 * failure listener read. Helper programs all start through one fork-and-exec routine, which the
 * command runner builds on to capture output under a deadline.
 */
#include "x_session.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tolve::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::string gDisplay;
// Holds a reason from the start, so it is empty only after SetUp has got all the way through.
std::string gWhy = "the X display was not started";
QApplication* gApp = nullptr;

// Starts a program with its output discarded (or sent to `outFd`); -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& argv, int outFd = -1, int keepFd = -1) {
  // These pointers borrow the strings in `argv`, which outlive the exec; execvp needs the closing
  // null.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int ready[2];
  // Close-on-exec makes this pipe report the exec: success closes the write end and the parent
  // reads end of file, failure sends one byte.
  if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::close(ready[0]);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(outFd >= 0 ? outFd : null, 1);
    ::dup2(outFd >= 0 ? outFd : null, 2);
    if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
    ::setpgid(0, 0);
    ::execvp(args[0], args.data());
    const char failed = 1;
    (void)!::write(ready[1], &failed, 1);
    ::_exit(127);
  }
  ::close(ready[1]);
  char failed = 0;
  // Blocks until the child has either become the program or failed to, so a returned pid means the
  // exec worked.
  const bool execFailed = ::read(ready[0], &failed, 1) == 1;
  ::close(ready[0]);
  if (execFailed) {
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

// Ends a program we started: asked first, then made to.
void stop(pid_t& pid) {
  // The pid is reset to -1 once reaped, so a second call, as from TearDown after fail(), does
  // nothing.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

class XEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    int fds[2];
    // Plain pipe, without close-on-exec: Xvfb must inherit the write end, whose number it gets as
    // -displayfd.
    if (::pipe(fds) != 0) return fail("no pipe for Xvfb");
    // TOLVE_TEST_SCREEN gives another size ("1024x768x24").
    const char* screen = std::getenv("TOLVE_TEST_SCREEN");
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                     screen && *screen ? screen : "1280x800x24", "-nolisten", "tcp", "-noreset"},
                    -1, fds[1]);
    ::close(fds[1]);
    if (server_ < 0) {
      ::close(fds[0]);
      return fail("Xvfb is not installed (scripts/install-deps.sh installs it)");
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = Clock::now() + std::chrono::seconds(15);
    // The number may arrive in pieces, so reading goes on to the newline: "99\n" becomes ":99".
    while (Clock::now() < until && number.find('\n') == std::string::npos) {
      if (::poll(&p, 1, 100) > 0) {
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        // End of file here means that Xvfb went away before it reported a display.
        if (n <= 0) break;
        number.append(buf, static_cast<size_t>(n));
      }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return fail("Xvfb did not start");
    gDisplay = ":" + number.substr(0, number.find('\n'));
    ::setenv("DISPLAY", gDisplay.c_str(), 1);
    // Started after DISPLAY is set, since it finds the display through the inherited environment.
    wm_ = spawn({"openbox", "--sm-disable"});
    if (wm_ < 0) return fail("openbox is not installed (scripts/install-deps.sh installs it)");
    // The window manager runs once it has announced itself on the root window.
    const bool managed = waitUntil(
        [] {
          std::string out;
          return runCommand({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, &out) == 0 &&
                 out.find("window id") != std::string::npos;
        },
        std::chrono::seconds(15));
    if (!managed) return fail("openbox did not start on the display");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Static because QApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    gApp = new QApplication(argc, argv);
    gWhy.clear();
  }

  void TearDown() override {
    // The application leaves the display before it goes.
    delete gApp;
    gApp = nullptr;
    stop(wm_);
    stop(server_);
  }

 private:
  // Also clears the display name, which may already be set when openbox is what failed.
  void fail(const std::string& why) {
    gWhy = why;
    gDisplay.clear();
    stop(wm_);
    stop(server_);
  }
  pid_t server_ = -1;
  pid_t wm_ = -1;
};

class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (!gApp || !info.result()->Failed()) return;
    QDir().mkpath(QStringLiteral("screenshots"));
    QString name =
        QStringLiteral("%1.%2.png").arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()));
    // Parameterized tests have slashes in their names, which would read as folders: "A/B.C/0.png"
    // is saved as "A_B.C_0.png".
    const QString path = QStringLiteral("screenshots/") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (screenshot().save(path))
      std::fprintf(stderr, "screenshot of the failure: %s\n",
                   QDir::current().absoluteFilePath(path).toUtf8().constData());
  }
};

// Runs during static initialization, ahead of RUN_ALL_TESTS; googletest takes ownership of both
// objects.
[[maybe_unused]] const bool registered = [] {
  ::testing::AddGlobalTestEnvironment(new XEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
  return true;
}();

}  // namespace

const std::string& display() { return gDisplay; }
const std::string& whyNoDisplay() { return gWhy; }
QApplication* xApp() { return gApp; }

// GCC names its address sanitizer by a macro, clang by a feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVE_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOLVE_TEST_SANITIZED 1
#endif

std::chrono::milliseconds patient(std::chrono::milliseconds bound) {
#if defined(TOLVE_TEST_SANITIZED)
  // A bound of 10 s becomes 40 s.
  return bound * 4;
#else
  return bound;
#endif
}

bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + patient(timeout);
  for (;;) {
    // Tested before the clock, so even a zero timeout checks the condition once.
    if (ready()) return true;
    if (Clock::now() >= until) return false;
    // There is no application yet while SetUp waits for openbox; then this only sleeps.
    if (gApp) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

QImage screenshot() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

int runCommand(const std::vector<std::string>& argv, std::string* output, std::chrono::milliseconds timeout) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  // The child's copies made by dup2 stay open across exec; with the parent's write end closed
  // next, end of file comes when the program's side closes.
  const pid_t pid = spawn(argv, fds[1]);
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return -1;
  }
  std::string out;
  pollfd p{fds[0], POLLIN, 0};
  const auto until = Clock::now() + patient(timeout);
  bool open = true;
  // Output is drained before the exit is awaited, since a program blocked on a full pipe would
  // never end.
  while (open && Clock::now() < until) {
    if (::poll(&p, 1, 50) > 0) {
      char buf[4096];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0)
        open = false;
      else
        out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fds[0]);
  if (output) *output = out;
  int status = 0;
  while (Clock::now() < until) {
    // Shares the deadline with the reading above. Death by a signal gives -1, which no exit code
    // (0 to 255) can equal.
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_t doomed = pid;
  stop(doomed);
  return -1;
}

bool clickAt(QPoint at) {
  return runCommand({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}) == 0;
}

}  // namespace tolve::testing
