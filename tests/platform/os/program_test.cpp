#include "platform/os/program.h"
#include "platform/os/sound.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using tolve::testing::readBytes;
using tolve::testing::TempDir;
using namespace tolve::os;
using namespace std::string_literals;

namespace {

struct Started {
  std::string program;
  std::vector<std::string> args;
};

// PATH points at a folder of fake programs; starts are recorded, never run.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    const char* config = std::getenv("TOLVE_CONFIG_DIR");
    savedConfig = config ? config : "";
    hadConfig = config != nullptr;
    ::setenv("PATH", (dir.path / "bin").c_str(), 1);
    ::setenv("TOLVE_CONFIG_DIR", (dir.path / "settings").c_str(), 1);
    fs::create_directories(dir.path / "bin");
    setProgramStarterForTesting([this](const std::string& program, const std::vector<std::string>& args) {
      started.push_back({program, args});
      return accept;
    });
  }
  void TearDown() override {
    setProgramStarterForTesting({});
    ::setenv("PATH", savedPath.c_str(), 1);
    if (hadConfig)
      ::setenv("TOLVE_CONFIG_DIR", savedConfig.c_str(), 1);
    else
      ::unsetenv("TOLVE_CONFIG_DIR");
  }
  fs::path makeFile(const fs::path& p, mode_t mode) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n";
    ::chmod(p.c_str(), mode);
    return p;
  }
  fs::path program(const std::string& name) { return makeFile(dir.path / "bin" / name, 0755); }

  TempDir dir;
  std::string savedPath, savedConfig;
  bool hadConfig = false;
  std::vector<Started> started;
  bool accept = true;
};

TEST_F(ProgramTest, ProgramIsFoundOnPathAndGetsItsArgumentsUnchanged) {
  const fs::path writer = program("writer");
  // Arguments are never interpreted: no shell sees them.
  const std::vector<std::string> args = {"Manual Document.DOC", "$(reboot); `id` > x", "*"};
  const OsResult r = runProgram("writer", args);
  ASSERT_TRUE(r) << r.message;
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, writer.string());
  EXPECT_EQ(started[0].args, args);

  // A command from the settings may carry fixed arguments of its own before the caller's.
  started.clear();
  ASSERT_TRUE(runProgram(" writer --new \"a b\" ", {"doc"}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"--new", "a b", "doc"}));

  // A path names the program directly.
  started.clear();
  const fs::path tool = makeFile(dir.path / "tools" / "ftp", 0755);
  ASSERT_TRUE(runProgram(tool.string()));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, tool.string());
}

// The command's words, as the started program gets them (fixed arguments in UTF-8).
TEST_F(ProgramTest, CommandIsSplitWithTheQuotingRules) {
  const fs::path tool = program("tool");
  const struct {
    const char* command;
    std::vector<std::string> args;
  } cases[] = {
      {"tool  a\tb ", {"a", "b"}},
      {"tool \"a  b\" c", {"a  b", "c"}},
      {"tool a\"b c\"d", {"ab cd"}},
      {"tool \"\"\"quoted\"\"\" \"say \"\"\"hi\"\"\"\"", {"\"quoted\"", "say \"hi\""}},
      {"tool \"\" x \"\"", {"x"}},
      {"tool \"a b", {"a b"}},
      {"tool a\"", {"a"}},
      {"\"tool\" \"\"", {}},
      {"tool Caf\xE9"
       "\xA0"
       "Cr\xE8me",
       {"Caf\xC3\xA9", "Cr\xC3\xA8me"}},  // no-break space
  };
  for (const auto& c : cases) {
    started.clear();
    const OsResult r = runProgram(c.command);
    ASSERT_TRUE(r) << c.command << ": " << r.message;
    ASSERT_EQ(started.size(), 1u) << c.command;
    EXPECT_EQ(started[0].program, tool.string()) << c.command;
    EXPECT_EQ(started[0].args, c.args) << c.command;
  }
}

// Only executable files in PATH's folders count; an empty element (the current
// folder) is skipped, so a program dropped into the data folder is never run.
TEST_F(ProgramTest, PathLookupSkipsEmptyElementsFoldersAndPlainFiles) {
  const fs::path here = dir.path / "data";
  makeFile(here / "writer", 0755);
  fs::create_directories(dir.path / "first" / "writer");  // a folder named like the program
  makeFile(dir.path / "second" / "writer", 0644);         // not executable
  const fs::path saved = fs::current_path();
  fs::current_path(here);
  auto found = [&](const std::string& path) {
    ::setenv("PATH", path.c_str(), 1);
    started.clear();
    const bool ok = static_cast<bool>(runProgram("writer"));
    return ok && started.size() == 1 ? started[0].program : std::string();
  };
  const std::string first = (dir.path / "first").string(), second = (dir.path / "second").string();
  EXPECT_EQ(found(":" + first + "::" + second + ":"), "");
  EXPECT_EQ(found(""), "");
  const fs::path writer = program("writer");
  EXPECT_EQ(found(first + ":" + second + ":" + (dir.path / "bin").string()), writer.string());
  EXPECT_EQ(found(first + "/../bin/"), writer.string());
  // A path names the file itself: a relative one is taken from the current folder.
  started.clear();
  EXPECT_TRUE(runProgram("./writer"));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, (here / "writer").string());
  EXPECT_FALSE(runProgram(first + "/writer"));
  fs::current_path(saved);
}

TEST_F(ProgramTest, MissingOrFailingProgramIsReported) {
  makeFile(dir.path / "bin" / "notes.txt", 0644);  // on PATH, not executable
  program("broken");
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"write.exe", "The program \"write.exe\" was not found."},
      {"notes.txt", "The program \"notes.txt\" was not found."},
      {"/no/such/program", "The program \"/no/such/program\" was not found."},
      {"   ", "No program is set to be started."},
  };
  for (const auto& c : cases) {
    const OsResult r = runProgram(c.command, {"x"});
    EXPECT_FALSE(r) << c.command;
    EXPECT_EQ(r.message, c.message);
  }
  EXPECT_TRUE(started.empty());

  accept = false;
  const OsResult r = runProgram("broken");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "The program \"broken\" could not be started.");
}

TEST_F(ProgramTest, CommandsComeFromSettingsWithTheirDefaults) {
  EXPECT_EQ(wordProcessorCommand(), "write.exe");
  EXPECT_EQ(fileTransferCommand(), "ftp.exe");
  fs::create_directories(dir.path / "settings");
  std::ofstream(dir.path / "settings" / "tolve.INI")
      << "[Settings]\r\nWordProcessor=libreoffice --writer\r\nFileTransfer=\r\n";
  EXPECT_EQ(wordProcessorCommand(), "libreoffice --writer");
  EXPECT_EQ(fileTransferCommand(), "ftp.exe");  // blank keeps the default
}

// Unset or the old default: a word processor found on the desktop; a setting
// that names one: that one. What fails says which setting to change.
TEST_F(ProgramTest, WordProcessorIsTheSettingsOrOneFoundOnTheDesktop) {
  const std::string setting =
      "Set \"WordProcessor\" in section [Settings] of tolve.INI to the word processor to start.";
  fs::create_directories(dir.path / "settings");
  auto set = [&](const char* value) {
    std::ofstream(dir.path / "settings" / "tolve.INI") << "[Settings]\r\nWordProcessor=" << value << "\r\n";
  };
  OsResult r = runWordProcessor();
  EXPECT_EQ(r.message, "No word processor was found on this desktop. " + setting);
  EXPECT_TRUE(started.empty());

  const fs::path abiword = program("abiword");
  for (const char* value : {"", "write.exe", " WRITE.EXE "}) {
    set(value);
    started.clear();
    EXPECT_TRUE(runWordProcessor()) << value;
    ASSERT_EQ(started.size(), 1u) << value;
    EXPECT_EQ(started[0].program, abiword.string());
  }

  set("kword --new");
  started.clear();
  r = runWordProcessor();
  EXPECT_EQ(r.message, "The program \"kword --new\" was not found. " + setting);
  EXPECT_TRUE(started.empty());
  const fs::path kword = program("kword");
  EXPECT_TRUE(runWordProcessor());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, kword.string());
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"--new"}));
  // A document follows the command's own arguments as one argument, blanks and all.
  started.clear();
  EXPECT_TRUE(runWordProcessor({"/data/My Manual.doc"}));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].args, (std::vector<std::string>{"--new", "/data/My Manual.doc"}));
}

TEST_F(ProgramTest, SoundStartsTheFirstPlayerFoundAndFailsQuietly) {
  const fs::path wav = makeFile(dir.path / "Chimes.wav", 0644);
  EXPECT_FALSE(playSoundAsync(wav.string()));  // no player at all
  EXPECT_TRUE(started.empty());

  const fs::path pw = program("pw-play");
  ASSERT_TRUE(playSoundAsync(wav.string()));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, pw.string());
  EXPECT_EQ(started[0].args, std::vector<std::string>{wav.string()});

  const fs::path aplay = program("aplay");
  started.clear();
  ASSERT_TRUE(playSoundAsync(wav.string()));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].program, aplay.string());
  EXPECT_EQ(started[0].args.back(), wav.string());

  started.clear();
  EXPECT_FALSE(playSoundAsync((dir.path / "missing.wav").string()));
  EXPECT_FALSE(playSoundAsync(""));
  EXPECT_FALSE(playSoundAsync(dir.path.string()));  // a folder is not a sound
  EXPECT_TRUE(started.empty());

  accept = false;
  EXPECT_FALSE(playSoundAsync(wav.string()));
}

// Really started, no hook: the program gets its arguments exactly, runs in a
// session of its own with no signal ignored or blocked, and leaves no child of
// ours behind.
class StartedProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    setProgramStarterForTesting({});
  }

  // Our children not yet reaped: none when waitpid has no exited one to give.
  static bool leftAZombie() {
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    return pid > 0 || (pid < 0 && errno != ECHILD);
  }

  // The file's content once it exists, or "" after a bounded wait.
  static std::string awaitFile(const fs::path& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return readBytes(path);
  }
};

TEST_F(StartedProgramTest, ProgramRunsDetachedWithItsArguments) {
  const fs::path out = dir.path / "out";
  const fs::path script = dir.path / "tools" / "record args";
  fs::create_directories(script.parent_path());
  // Each argument ended by NUL, then the session and the signal state; written
  // aside and renamed, so the file appears whole.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "exec > '" << out.string() << ".part'\n"
                        << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done\n"
                        << "read -r stat < /proc/$$/stat; printf '%s\\n' \"${stat##*)}\"\n"
                        << "while read -r key value; do case $key in SigIgn:|SigBlk:) echo $key $value;; esac; "
                        << "done < /proc/$$/status\n"
                        << "/bin/mv '" << out.string() << ".part' '" << out.string() << "'\n";
  ::chmod(script.c_str(), 0755);

  // The program must not inherit what we ignore or block.
  const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
  sigset_t usr2, oldMask;
  ::sigemptyset(&usr2);
  ::sigaddset(&usr2, SIGUSR2);
  ::pthread_sigmask(SIG_BLOCK, &usr2, &oldMask);
  const OsResult r = runProgram("\"" + script.string() + "\" --from \"a b\"", {"Caf\xE9 au lait", "$(id); *"});
  ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  ::signal(SIGPIPE, oldPipe);
  ASSERT_TRUE(r) << r.message;
  EXPECT_FALSE(leftAZombie());

  const std::string got = awaitFile(out);
  ASSERT_FALSE(got.empty()) << "the program did not run";
  const std::string args = "--from\0a b\0Caf\xC3\xA9 au lait\0$(id); *\0"s;
  ASSERT_EQ(got.substr(0, args.size()), args);
  std::istringstream rest(got.substr(args.size()));
  std::string line, state;
  std::getline(rest, line);
  long parent = 0, group = 0, session = 0;
  std::istringstream(line) >> state >> parent >> group >> session;
  EXPECT_NE(session, 0);
  EXPECT_NE(session, ::getsid(0));
  std::string key, ignored, blocked;
  rest >> key >> ignored >> key >> blocked;
  EXPECT_EQ(ignored, "0000000000000000");
  EXPECT_EQ(blocked, "0000000000000000");
}

TEST_F(StartedProgramTest, AFileThatCannotBeRunIsReported) {
  const fs::path junk = dir.path / "tools" / "junk";
  fs::create_directories(junk.parent_path());
  std::ofstream(junk, std::ios::binary) << "\x01\x02\x03 no program here\n";
  ::chmod(junk.c_str(), 0755);
  const OsResult r = runProgram(junk.string(), {"x"});
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "The program \"" + junk.string() + "\" could not be started.");
  EXPECT_FALSE(leftAZombie());
}

}  // namespace
