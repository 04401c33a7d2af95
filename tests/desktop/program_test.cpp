// The built program on a real display, started on a fixture data folder with
// its own settings folder and driven from outside with xdotool, as a user
// would: the main window comes back where it was left, run after run; Esc
// does not end it; what is typed into the names form lands where it is meant,
// whatever Alt with a letter is pressed between; a crash
// leaves no core file; the data on the server the settings name, and a
// server that cannot be reached told before anything starts.
#include <csignal>
#include <filesystem>
#include <fcntl.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/desktop/desktop_fixture.h"
#include "tests/desktop/program_process.h"
#include "tests/support/server_schema.h"

namespace tolve::testing {
namespace {

class Program : public DesktopTest {
 protected:
  // Starts the program in the data folder, with a business name set so that
  // it asks for none at start (`coreLimit`: as from a shell that lets
  // programs dump core files as large as they like); false when it did not
  // start.
  bool start(bool coreLimit = false) {
    if (!ini::put("tolve.INI", "Settings", "BusinessName", "Acme Supplies")) return false;
    pid_ = startProgram(dir_ / "data", dir_ / "settings", [coreLimit] {
      if (coreLimit) {
        const struct rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
        ::setrlimit(RLIMIT_CORE, &unlimited);
      }
    });
    return pid_ > 0;
  }
  // The X window of the program's window titled `title`, once it is on the screen (0: none in time).
  std::string window(const std::string& title) {
    std::string id;
    waitUntil([&] {
      std::string out;
      if (runCommand({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, &out) != 0) return false;
      id = out.substr(0, out.find('\n'));
      return !id.empty();
    });
    return id;
  }
  // Where the window's own area is on the screen, and its size.
  QRect geometry(const std::string& id) {
    std::string out;
    runCommand({"xdotool", "getwindowgeometry", id}, &out);
    int x = 0, y = 0, w = 0, h = 0;
    const auto at = out.find("Position: "), size = out.find("Geometry: ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "Position: %d,%d", &x, &y);
    if (size != std::string::npos) std::sscanf(out.c_str() + size, "Geometry: %dx%d", &w, &h);
    return QRect(x, y, w, h);
  }
  // Keys pressed ("alt+c", "Tab") and text typed into the window that has the
  // keyboard, as a user does; each waits for its window to be the active one.
  void press(const std::string& id, std::initializer_list<std::string> keys) {
    runCommand({"xdotool", "windowactivate", "--sync", id});
    for (const std::string& k : keys) runCommand({"xdotool", "key", "--clearmodifiers", k});
  }
  void typeText(const std::string& id, const std::string& text) {
    runCommand({"xdotool", "windowactivate", "--sync", id});
    runCommand({"xdotool", "type", "--clearmodifiers", "--delay", "30", text});
  }
  // Whether the program has ended by now (it is then reaped).
  bool ended(std::chrono::milliseconds within) {
    const bool gone = waitUntil([&] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, within);
    if (gone) pid_ = -1;
    return gone;
  }
  // From the main window to a new name's form, through the keys: Browse,
  // Names, Add. The form's window, empty when it did not come up.
  std::string newNameForm(const std::string& main) {
    press(main, {"alt+b", "n"});
    const std::string list = window("Names And Information");
    if (list.empty()) return {};
    press(list, {"alt+a"});
    return window("Names & Information");
  }
  // Closes the window by the window manager's close key; true when the program then ended.
  bool closeAndWait(const std::string& id) {
    runCommand({"xdotool", "windowactivate", "--sync", id});
    runCommand({"xdotool", "key", "--clearmodifiers", "alt+F4"});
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

// The data on a server: the program comes up on the files of the schema the
// settings name (none in the folder); a server that cannot be reached is
// named in a message, and after it the program ends, having opened nothing.
TEST_F(Program, StartsOnTheDataServerAndEndsSayingWhyWhenItCannotBeReached) {
  ServerSchema schema("program");
  if (!schema.unavailable().empty()) GTEST_SKIP() << schema.unavailable();
  ASSERT_EQ(data::useServer(schema.connection(), schema.name()), 0) << data::serverError();
  {
    SCOPED_TRACE("the product file on the server, as the data-folder tool puts it there");
    if (PLF.isOpen()) PLF.close();
    data::closeKeptConnections();
    std::filesystem::remove(dir_ / "data" / "PLF.TPS");
    ASSERT_EQ(PLF.create(), 0) << data::errorText();
  }
  ASSERT_EQ(data::useServer(""), 0);
  ASSERT_TRUE(ini::put("tolve.INI", "Data", {{"Server", schema.connection()}, {"Schema", schema.name()}}));
  ASSERT_TRUE(start());
  const std::string id = window("Version 6.5");
  ASSERT_FALSE(id.empty()) << "the main window did not come up on the server";
  ASSERT_TRUE(closeAndWait(id));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "PLF.TPS"));
  EXPECT_EQ(schema.query("SELECT count(*) FROM pg_tables WHERE schemaname = '" + schema.name() +
                         "' AND tablename = 'PLF.TPS'"),
            std::vector<std::string>{"1"});

  const std::string nowhere = (dir_ / "no-server").string();
  ASSERT_TRUE(ini::put("tolve.INI", "Data", "Server", "host=" + nowhere));
  ASSERT_TRUE(start());
  const std::string message = window("Tolve");
  ASSERT_FALSE(message.empty()) << "no message";
  press(message, {"Return"});
  int status = 0;
  ASSERT_TRUE(waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) << "the program went on";
  pid_ = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << status;
  for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
    EXPECT_NE(e.path().extension(), ".TPS") << e.path();
}

// Esc left over from closing pop-ups reaches the main window: it stays, and
// its close box still ends the program.
TEST_F(Program, EscOnTheMainWindowLeavesTheProgramRunning) {
  ASSERT_TRUE(start());
  const std::string id = window("Version 6.5");
  ASSERT_FALSE(id.empty()) << "the main window did not come up";
  press(id, {"Escape", "Escape", "Escape"});
  EXPECT_FALSE(ended(std::chrono::milliseconds(1500))) << "Esc ended the program";
  if (pid_ > 0) {
    EXPECT_TRUE(closeAndWait(id)) << "the close box did not end the program";
  }
}

// A last name typed one character past its 15 stops at the fifteenth; Tab
// then goes on and every following field gets its own text. A date the field
// refuses is said, and keeps the focus (selected), so the typing after it
// corrects it instead of landing in the next field.
TEST_F(Program, ANameTypedTooLongLeavesEachFollowingFieldItsOwnText) {
  ASSERT_TRUE(start());
  const std::string main = window("Version 6.5");
  ASSERT_FALSE(main.empty()) << "the main window did not come up";
  const std::string form = newNameForm(main);
  ASSERT_FALSE(form.empty()) << "the names form did not come up";
  for (const char* field : {"Anna", "Jablonski-Meyers", "Acme Supply", "55 Pine Road", "Tulsa", "OK"}) {
    typeText(form, field);
    press(form, {"Tab"});
  }
  typeText(form, "74103");
  press(form, {"alt+d"});
  typeText(form, "13/45/26");
  press(form, {"Tab"});
  const std::string refused = window("Invalid Date");
  ASSERT_FALSE(refused.empty()) << "the refused date was not said";
  press(refused, {"Return"});
  typeText(form, "10/14/26");
  press(form, {"Return"});  // OK, the form's default button
  const std::string list = window("Names And Information");
  ASSERT_FALSE(list.empty());
  press(list, {"Escape"});
  ASSERT_TRUE(closeAndWait(main));
  EXPECT_EQ(rows({"FirstName", "LastName", "CompanyName", "Address", "City", "State", "Zip", "Date"}),
            Rows{"Anna|Jablonski-Meyer|Acme Supply|55 Pine Road|Tulsa|OK|74103|" +
                 std::to_string(date::fromMDY(10, 14, 2026))});
}

// Alt with a field's letter goes to that field from wherever the typing is,
// and types nothing; a letter two prompts share ("&Company Name" and
// "&City" before they had letters of their own) would go round them. Tab past
// the zip passes the zip lookup, and letters typed onto the phone kind list
// there choose the kind they begin; Enter then saves what was typed.
TEST_F(Program, AccessKeysReachTheirFieldsAndEnterAfterTheZipSavesWhatWasTyped) {
  ASSERT_TRUE(start());
  const std::string main = window("Version 6.5");
  ASSERT_FALSE(main.empty()) << "the main window did not come up";
  const std::string form = newNameForm(main);
  ASSERT_FALSE(form.empty()) << "the names form did not come up";
  typeText(form, "Anna");
  const std::pair<const char*, const char*> steps[] = {
      {"alt+a", "55 Pine Road"}, {"alt+i", "Joliet"}, {"alt+c", "Acme"},
      {"alt+o", "Call Monday"},  {"alt+s", "IL"},     {"alt+z", "60431"},
  };
  for (const auto& [keys, text] : steps) {
    press(form, {keys, "alt+q"});  // nobody's letter: nothing
    typeText(form, text);
  }
  press(form, {"Tab"});
  typeText(form, "fax");
  press(form, {"Return"});
  const std::string list = window("Names And Information");
  ASSERT_FALSE(list.empty()) << "the form did not close on Enter";
  press(list, {"Escape"});
  ASSERT_TRUE(closeAndWait(main));
  EXPECT_EQ(rows({"FirstName", "CompanyName", "Address", "City", "State", "Zip", "Note1", "Phone1"}),
            Rows{"Anna|Acme|55 Pine Road|Joliet|IL|60431|Call Monday|Fax"});
}

// The running program makes no core file when it crashes, even started with
// no limit on them: one would hold every secret in its memory.
TEST_F(Program, ACrashLeavesNoCoreFile) {
  ASSERT_TRUE(start(true));
  ASSERT_FALSE(window("Version 6.5").empty()) << "the main window did not come up";
  ASSERT_EQ(::kill(pid_, SIGSEGV), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid_, &status, 0), pid_);
  pid_ = -1;
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(WCOREDUMP(status)) << "the program dumped its memory";
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "data"))
    EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
}

}  // namespace
}  // namespace tolve::testing
