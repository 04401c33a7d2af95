/*
 * Runs put, get, section and problem against real files, and compares the raw bytes on disk as
 * well as the values read back. The fixture gives each test its own folder, which exists only once
 * write or put has made it. Several tests lean on how put replaces a file: it writes a temporary
 * file beside it and renames it, which shows as a new inode, as left-over files and as permissions
 * that must be carried over. Some tests change the whole process (environment, file size limit,
 * signal handler), and the last one forks.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/values/ini.h"
#include "tests/support/settings_folder.h"

namespace tolve::ini {
namespace {
namespace fs = std::filesystem;

// A fresh settings folder per test.
class Ini : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_.emplace("ini");
    // Only the path is known here; the folder is not made yet, which
    // PutCreatesTheFolderAndFileAndStoresUtf8 relies on.
    dir_ = settings_->path();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes under an
    // empty path.
    ASSERT_FALSE(settings_->root().empty());
  }
  void TearDown() override { settings_.reset(); }
  // Bypasses put, so a test can lay down malformed lines, either line end and either encoding. The
  // stream is a temporary, closed at the end of the statement, before the next call reads the
  // file.
  void write(const std::string& name, const std::string& content) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) { return testing::readBytes(dir_ / name); }
  fs::path dir_;
  std::optional<testing::SettingsFolder> settings_;
};

TEST_F(Ini, ReadsWithTheProfileRules) {
  write("tolve.INI",
        "; settings\n"
        "orphan=before any section\n"
        "[Settings]\n"
        "  BusinessName  =   Acme Supply Co.  \n"
        "this line is malformed\n"
        "[broken\n"
        "businessname=second occurrence\n"
        "Empty=\n"
        "=no key\n"
        ";Hidden=commented out\n"
        "[Other]\n"
        "Key=other section\n"
        "[SETTINGS]\n"
        "Late=a second section of the same name is not read\n");
  struct Case {
    const char* section;
    const char* key;
    // "fallback" is the default passed to get, so it stands for "not found"; Empty expects ""
    // because a key without a value counts as found.
    const char* expected;
  };
  // "[broken" has no closing bracket and opens no section: Empty, which follows it, is still found
  // in Settings.
  const Case cases[] = {
      {"Settings", "BusinessName", "Acme Supply Co."},
      {"settings", "BUSINESSNAME", "Acme Supply Co."},  // first occurrence wins, any case
      {"Settings", "Empty", ""},
      {"Settings", "Hidden", "fallback"},
      {"Settings", "orphan", "fallback"},
      {"Settings", "this line is malformed", "fallback"},
      {"Settings", "Key", "fallback"},
      {"Settings", "Late", "fallback"},
      {"Other", "key", "other section"},
      {"Missing", "Key", "fallback"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get("tolve.INI", c.section, c.key, "fallback"), c.expected) << c.key;
    EXPECT_EQ(section("tolve.INI", c.section).get(c.key, "fallback"), c.expected) << c.key;  // read once, same rules
  }
  EXPECT_EQ(get("nowhere.ini", "Settings", "BusinessName", "none"), "none");
  EXPECT_EQ(section("nowhere.ini", "Settings").get("BusinessName", "none"), "none");
}

TEST_F(Ini, PutRewritesOnlyItsLineAndKeepsTheRest) {
  const std::string original =
      "; keep me\r\n"
      "[Window]\r\n"
      "X=10\r\n"
      "garbage without equals\r\n"
      "Y=20\r\n"
      "\r\n"
      "[Settings]\r\n"
      "BusinessName=Old\r\n";
  write("tolve.INI", original);
  // Names match in any case, but the file's spelling stays: the line becomes X=15, not x=15.
  ASSERT_TRUE(put("tolve.INI", "WINDOW", "x", "15"));
  // A new key goes after the section's last key line (Y=20), before the blank line, and takes over
  // the file's CRLF.
  ASSERT_TRUE(put("tolve.INI", "Window", "Width", "300"));
  ASSERT_TRUE(put("tolve.INI", "New Section", "Key", "v"));
  EXPECT_EQ(read("tolve.INI"),
            "; keep me\r\n"
            "[Window]\r\n"
            "X=15\r\n"
            "garbage without equals\r\n"
            "Y=20\r\n"
            "Width=300\r\n"
            "\r\n"
            "[Settings]\r\n"
            "BusinessName=Old\r\n"
            "\r\n"
            "[New Section]\r\n"
            "Key=v\r\n");
  EXPECT_EQ(get("tolve.INI", "window", "X"), "15");
}

TEST_F(Ini, PutCreatesTheFolderAndFileAndStoresUtf8) {
  ASSERT_FALSE(fs::exists(dir_));
  ASSERT_TRUE(put("tolve.INI", "Settings", "BusinessName", "Caf\xe9 \x80"));  // Windows-1252 in
  // In UTF-8 0xE9 becomes C3 A9 and 0x80, the euro sign, becomes E2 82 AC; a new file gets plain
  // line feeds.
  EXPECT_EQ(read("tolve.INI"), "[Settings]\nBusinessName=Caf\xc3\xa9 \xe2\x82\xac\n");
  EXPECT_EQ(get("tolve.INI", "Settings", "BusinessName"), "Caf\xe9 \x80");
  // A name is matched without regard to case on disk too.
  EXPECT_EQ(get("TOLVE.ini", "Settings", "BusinessName"), "Caf\xe9 \x80");
  // A file saved in the old code page is still read.
  write("old.ini", "[S]\nName=Caf\xe9\n");
  // 0xE9 before a line feed is not valid UTF-8, so these bytes make sense only in the old code
  // page.
  EXPECT_EQ(get("old.ini", "S", "Name"), "Caf\xe9");
}

TEST_F(Ini, SeveralKeysOfASectionInOneWrite) {
  write("tolve.INI", "[Window]\nX=10\n; note\n[Settings]\nA=1\n");
  // x and X name the same key: the later entry wins and a single line is written, X=16.
  ASSERT_TRUE(put("tolve.INI", "window", {{"x", "15"}, {"Width", "300"}, {"X", "16"}}));
  EXPECT_EQ(read("tolve.INI"), "[Window]\nX=16\nWidth=300\n; note\n[Settings]\nA=1\n");
  // One refused entry: none is written.
  EXPECT_FALSE(put("tolve.INI", "Window", {{"X", "1"}, {"Y", "2\n[Evil]"}}));
  EXPECT_FALSE(put("tolve.INI", "Window", {{"X", "1"}, {"Y=", "2"}}));
  EXPECT_EQ(read("tolve.INI"), "[Window]\nX=16\nWidth=300\n; note\n[Settings]\nA=1\n");
  // Nothing to change: the file is not written again.
  const auto inode = [&] {
    struct stat st {};
    ::stat((dir_ / "tolve.INI").c_str(), &st);
    // A new file is renamed over the old one and both exist until then, so a write must change the
    // inode.
    return st.st_ino;
  };
  const auto before = inode();
  // Blanks around a value do not count, so " 300 " equals the stored 300.
  ASSERT_TRUE(put("tolve.INI", "Window", {{"X", "16"}, {"Width", " 300 "}}));
  EXPECT_EQ(inode(), before);
  // The counter-check: a real change does give a new inode.
  ASSERT_TRUE(put("tolve.INI", "Window", {{"X", "17"}}));
  EXPECT_NE(inode(), before);
}

TEST_F(Ini, RefusedWritesChangeNothing) {
  write("tolve.INI", "[Settings]\nA=1\n");
  // Line breaks or names that would read back as other lines, sections or keys.
  EXPECT_FALSE(put("tolve.INI", "Settings", "A", "1\n[Evil]\nB=2"));
  // Stored, this would be the line A=B=1, which reads back as key A with the value B=1.
  EXPECT_FALSE(put("tolve.INI", "Settings", "A=B", "1"));
  EXPECT_FALSE(put("tolve.INI", "Set]tings", "A", "1"));
  EXPECT_FALSE(put("tolve.INI", "Settings", "", "1"));
  EXPECT_FALSE(put("tolve.INI", "Settings", ";A", "1"));
  // A byte Windows-1252 leaves undefined would be stored as "?" and never read
  // back: every later put would add another copy.
  for (const char* undefined : {"\x81", "\x8D", "\x8F", "\x90", "\x9D"}) {
    // Goes through unsigned char so that the trace shows 129 for 0x81, not a negative number.
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(undefined[0])));
    EXPECT_FALSE(put("tolve.INI", std::string("Set") + undefined, "A", "1"));
    EXPECT_FALSE(put("tolve.INI", "Settings", std::string("K") + undefined, "1"));
    EXPECT_FALSE(put("tolve.INI", "Settings", "A", std::string("v") + undefined));
  }
  EXPECT_EQ(read("tolve.INI"), "[Settings]\nA=1\n");
  // The defined bytes of the same range go and come back.
  ASSERT_TRUE(put("tolve.INI", "Settings", "K\x80\x9F", "\x80"));
  EXPECT_EQ(get("tolve.INI", "Settings", "K\x80\x9F"), "\x80");
  write("tolve.INI", "[Settings]\nA=1\n");
  // A write that fails half way (the disk is full): the old file stays whole and
  // no temporary file is left behind.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // The new content needs 214 bytes (11 for the section line, 2 for "A=", 200 for the value, 1
  // line feed), so the write breaks off at 64.
  small.rlim_cur = 64;
  // Going over the limit raises SIGXFSZ, which by default ends the process; when ignored, the
  // write fails with an error instead.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  // Kept and checked later: the limit holds for the whole process, so a failure message written to
  // a file could hit it too.
  const bool written = put("tolve.INI", "Settings", "A", std::string(200, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(read("tolve.INI"), "[Settings]\nA=1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// Temporary files of a write that was cut short (a crash between the
// temporary file and the rename) go at the next write; others' files stay.
TEST_F(Ini, AWriteRemovesWhatAnInterruptedWriteLeft) {
  write("tolve.INI", "[Settings]\nA=1\n");
  write(".tolve.INI.Ab12Cd", "[Settings]\nA=half");
  write(".tolve.INI.notmine", "kept");
  write(".other.INI.Ab12Cd", "kept");
  ASSERT_TRUE(put("tolve.INI", "Settings", "A", "2"));
  EXPECT_FALSE(fs::exists(dir_ / ".tolve.INI.Ab12Cd"));
  // This name has seven characters after the last dot, where the left-over has six.
  EXPECT_TRUE(fs::exists(dir_ / ".tolve.INI.notmine"));
  EXPECT_TRUE(fs::exists(dir_ / ".other.INI.Ab12Cd"));
  EXPECT_EQ(get("tolve.INI", "Settings", "A"), "2");
}

// A settings file beyond a sane size is reported and never read whole.
TEST_F(Ini, AnOversizedFileIsReportedAndNotRead) {
  std::string big = "[Settings]\nA=1\n";
  // The filler alone is as long as the limit, so the text around it pushes the file over, whatever
  // the constant is.
  big += "; " + std::string(kMaxFileBytes, 'x') + "\n";
  write("tolve.INI", big);
  EXPECT_EQ(problem(dir_ / "tolve.INI"), Problem::TooLarge);
  EXPECT_EQ(get("tolve.INI", "Settings", "A", "fallback"), "fallback");
  EXPECT_FALSE(put("tolve.INI", "Settings", "A", "2"));
  EXPECT_EQ(read("tolve.INI"), big);
  EXPECT_EQ(problem(dir_ / "missing.INI"), Problem::None);
  write("small.INI", "[S]\nA=1\n");
  EXPECT_EQ(problem(dir_ / "small.INI"), Problem::None);
}

TEST_F(Ini, KeepsTheFilesPermissions) {
  write("secret.ini", "[S]\nA=1\n");
  fs::permissions(dir_ / "secret.ini", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(put("secret.ini", "S", "A", "2"));
  EXPECT_EQ(fs::status(dir_ / "secret.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Ini, SettingsFolder) {
  EXPECT_EQ(settingsFolder(), dir_);
  EXPECT_EQ(resolve("tolve.INI"), dir_ / "tolve.INI");
  EXPECT_EQ(resolve("/tmp/x.ini"), fs::path("/tmp/x.ini"));
  EXPECT_EQ(resolve("sub/x.ini"), fs::path("sub/x.ini"));
  unsetenv("TOLVE_CONFIG_DIR");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied, because the pointer from getenv may not survive the setenv below.
  const std::string savedXdg = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/xdg", 1);
  EXPECT_EQ(settingsFolder(), fs::path("/xdg/tolve"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(settingsFolder(), fs::path(std::getenv("HOME")) / ".config" / "tolve");
  if (!savedXdg.empty()) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

}  // namespace
}  // namespace tolve::ini

namespace tolve::ini {
namespace {

// Stations writing the same file at once: every one's lines arrive.
TEST_F(Ini, StationsWritingAtOnceLoseNothing) {
  constexpr int kStations = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int s = 0; s < kStations; ++s) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      // put stands before "&& ok", so one failure does not stop the later keys from being written.
      for (int k = 0; k < kKeys; ++k)
        ok = put("shared.ini", "Station" + std::to_string(s), "Key" + std::to_string(k), std::to_string(k)) && ok;
      // Leaves the child without running TearDown or GoogleTest's reporting, which belong to the
      // parent.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A station writing back a copy it read before another's put would erase that key; all 100 must
  // be there.
  for (int s = 0; s < kStations; ++s)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(get("shared.ini", "Station" + std::to_string(s), "Key" + std::to_string(k)), std::to_string(k));
}

}  // namespace
}  // namespace tolve::ini
