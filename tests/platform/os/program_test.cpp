#include "platform/os/program.h"
#include "platform/os/sound.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tolve::testing::TempDir;
using namespace tolve::os;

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

}  // namespace
