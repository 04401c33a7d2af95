// Opening a data file: what is repaired (a missing file created, keys rebuilt
// on the user's word), and what ends the program, with the warnings' texts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
#include "shell/files/open_data_file.h"
#include "windows/ConvertingWindow.h"
#include "tests/support/shell/start_fixture.h"
#include "tests/support/temp_dir.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

// Runs OpenDataFile under the script; true when it ended the program.
bool openEndsProgram(Script& script, data::RecordFile& file, bool createIfMissing) {
  bool halted = false;
  expectOk(ui::headless::run(script, [&] {
    try {
      OpenDataFile(file, createIfMissing);
    } catch (const ProgramHalt& h) {
      EXPECT_NE(h.exitCode, 0);
      halted = true;
    }
  }));
  return halted;
}

std::vector<std::string> texts(const Script& script) {
  std::vector<std::string> out;
  for (const auto& m : script.messages()) out.push_back(m.request.text);
  return out;
}

TEST_F(StartTest, MissingFileIsCreatedAndOpenedWithoutAWord) {
  Script script;
  EXPECT_FALSE(openEndsProgram(script, ZIP, true));
  EXPECT_TRUE(ZIP.isOpen());
  EXPECT_TRUE(storedFileExists("ZIP.TPS"));
  EXPECT_TRUE(script.messages().empty());
  // Opening it again while it is open counts as opened.
  EXPECT_FALSE(openEndsProgram(script, ZIP, true));
  EXPECT_TRUE(ZIP.isOpen());
  EXPECT_TRUE(script.messages().empty());
}

// The cart's order-form file: created empty when missing; a file that cannot
// be read as records (here a binary one) opens all the same, without a word,
// and its reads report it, so the windows and imports can say so and go on.
TEST_F(StartTest, TheOrderFormFileIsCreatedAndAMalformedOneStillOpens) {
  Script script;
  EXPECT_FALSE(openEndsProgram(script, VEKFORM, true));
  EXPECT_TRUE(VEKFORM.isOpen());
  EXPECT_EQ(std::filesystem::file_size(dataPath("VEKFORM")), 0u);
  VEKFORM.close();

  std::ofstream(dataPath("VEKFORM"), std::ios::binary) << std::string("\"Ann\"\r\n\0\x01", 9);
  EXPECT_FALSE(openEndsProgram(script, VEKFORM, true));
  EXPECT_TRUE(VEKFORM.isOpen());
  EXPECT_TRUE(script.messages().empty());
  ASSERT_EQ(VEKFORM.setRecordOrder(), 0);
  EXPECT_EQ(VEKFORM.next(), data::kInvalidRecordDeclaration);
  EXPECT_EQ(data::fileErrorText(), "Line 2 holds a NUL byte: this is not a text file.");
  VEKFORM.close();
}

TEST_F(StartTest, MissingFileThatMayNotBeCreatedEndsTheProgram) {
  Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  EXPECT_TRUE(openEndsProgram(script, PLF, false));
  EXPECT_EQ(texts(script),
            (std::vector<std::string>{"Error: (File Not Found (2)) creating PLF.  Press OK to end this application.",
                                      "File Creation Error!"}));
  EXPECT_EQ(script.messages()[0].request.caption, "File Creation Error");
  EXPECT_FALSE(storedFileExists("PLF.TPS"));
  EXPECT_FALSE(PLF.isOpen());
}

// A file that is not one of ours, or of a newer format, is left as it is: the
// program ends rather than touch it, and says which it is.
TEST_F(StartTest, AForeignOrNewerFileEndsTheProgramSayingWhyAndIsLeftAlone) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the bytes of a file in the data folder, another program's or newer";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string says;
  } cases[] = {
      {"another program's file",
       [&] {
         std::ofstream(dataPath("MAIL.TPS"), std::ios::binary) << "these are not the records you are looking for\n";
       },
       "MAIL.TPS is not a data file of this program (another program's file, or damaged). It was left as it was."},
      {"a newer version's file",
       [&] {
         ASSERT_EQ(MAIL.create(), 0);
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(dataPath("MAIL.TPS").c_str(), &db), SQLITE_OK);
         EXPECT_EQ(sqlite3_exec(db, "UPDATE meta SET value='4' WHERE name='format'", nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       "MAIL.TPS was made by a newer version of this program (file format 4; this version reads format 3). It was "
       "left as it was."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dataPath("MAIL.TPS"));
    c.make();
    const std::string before = readBytes(dataPath("MAIL.TPS"));
    Script script;
    script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
    EXPECT_TRUE(openEndsProgram(script, MAIL, true));
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].request.caption, "Invalid File");
    EXPECT_EQ(script.messages()[0].request.text, "Error: (Invalid Record Declaration (47): " + c.says +
                                                     ") accessing MAIL.  Press OK to end this application.");
    EXPECT_EQ(script.messages()[1].request.text, "Invalid File!");
    EXPECT_EQ(readBytes(dataPath("MAIL.TPS")), before);
    EXPECT_FALSE(std::filesystem::exists(dataPath("MAIL.TPS-wal")));
    EXPECT_FALSE(MAIL.isOpen());
  }
}

// Opens `file` in a child process of a user without rights over the data
// folder's files (root is let through anything, so a root test drops to
// nobody first): "<code>|<the driver's text>", or "" when the child could
// not drop its rights.
std::string openAsAnotherUser(data::RecordFile& file) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    const int code = file.open();
    const std::string report = std::to_string(code) + "|" + data::fileErrorText();
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? report : std::string();
}

// Gives the data folder and the folders above it that the test made (those
// inside `temp`, the temporary folder the test's folder was made in, never
// that folder or anything above it) the mode `mode` while it lives, then their
// modes before. The temporary folder is compared as a folder, not as text:
// "/tmp/" in TMPDIR names "/tmp" too.
class FolderModes {
 public:
  FolderModes(const std::filesystem::path& folder, const std::filesystem::path& temp, mode_t mode) {
    std::vector<std::filesystem::path> inside;
    for (std::filesystem::path p = folder.lexically_normal(); p.has_relative_path(); p = p.parent_path()) {
      std::error_code ec;
      if (std::filesystem::equivalent(p, temp, ec)) {
        for (const auto& f : inside) {
          struct stat st {};
          if (::stat(f.c_str(), &st) != 0) continue;
          before_.emplace_back(f, st.st_mode & 07777);
          ::chmod(f.c_str(), mode);
        }
        return;
      }
      if (p.filename().empty()) continue;  // "data/" ends in an empty name
      inside.push_back(p);
    }
  }
  ~FolderModes() {
    for (const auto& [f, mode] : before_) ::chmod(f.c_str(), mode);
  }
  FolderModes(const FolderModes&) = delete;
  FolderModes& operator=(const FolderModes&) = delete;
  bool changed() const { return !before_.empty(); }

 private:
  std::vector<std::pair<std::filesystem::path, mode_t>> before_;
};

// A data folder this user may read but not write: access denied, naming the
// folder, never "Invalid File".
TEST_F(StartTest, AReadOnlyDataFolderIsReportedAsAccessDeniedNamingIt) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the modes of the data folder that holds the files";
  ASSERT_EQ(MAIL.create(), 0);
  ASSERT_EQ(::chmod(dataPath("MAIL.TPS").c_str(), 0666), 0);
  std::string report;
  {
    const FolderModes modes(dataPath(""), dir_.parent_path(), 0555);  // searchable by anyone, written by no one
    ASSERT_TRUE(modes.changed()) << "the data folder is not inside the temporary folder";
    report = openAsAnotherUser(MAIL);
  }
  ASSERT_FALSE(report.empty()) << "the child could not drop its rights";
  EXPECT_EQ(report.substr(0, report.find('|')), std::to_string(data::kAccessDenied)) << report;
  EXPECT_NE(report.find("Access denied: the data folder " + data::dataFolderPath()), std::string::npos) << report;
}

// A data file this user may read but not write, in a folder it may write:
// access denied, naming the file, and nothing made beside it (no log, no
// shared memory).
TEST_F(StartTest, AReadOnlyDataFileIsRefusedBeforeAnythingIsMadeBesideIt) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a data file's mode, and the log and shared memory beside it";
  ASSERT_EQ(MAIL.create(), 0);
  data::closeKeptConnections();
  ASSERT_EQ(::chmod(dataPath("MAIL.TPS").c_str(), 0444), 0);
  std::string report;
  {
    const FolderModes modes(dataPath(""), dir_.parent_path(), 0777);
    ASSERT_TRUE(modes.changed()) << "the data folder is not inside the temporary folder";
    report = openAsAnotherUser(MAIL);
  }
  ASSERT_FALSE(report.empty()) << "the child could not drop its rights";
  EXPECT_EQ(report.substr(0, report.find('|')), std::to_string(data::kAccessDenied)) << report;
  EXPECT_NE(report.find("Access denied: the data file " + MAIL.path() + " cannot be written"), std::string::npos)
      << report;
  EXPECT_FALSE(std::filesystem::exists(dataPath("MAIL.TPS-wal")));
  EXPECT_FALSE(std::filesystem::exists(dataPath("MAIL.TPS-shm")));
}

// Drops one of the file's key indexes behind the driver's back.
void damageKeys(data::RecordFile& file) {
  dropStoredKey(file.storageName());
  ASSERT_EQ(file.open(), data::kKeyFileMustBeRebuilt);
}

TEST_F(StartTest, InvalidKeysAreRebuiltOnlyWithTheUsersYes) {
  ASSERT_EQ(ZIP.create(), 0);
  ASSERT_EQ(ZIP.open(), 0);
  ZIP.clear();
  ZIP.City = "Springfield";
  ASSERT_EQ(ZIP.add(), 0);
  ZIP.close();
  damageKeys(ZIP);

  Script no;
  no.on("")
      .answerMessage(ui::ButtonNo, "ZIP key file is invalid.  Do you want to rebuild the key?")
      .answerMessage(ui::ButtonOk, "Invalid Key!");
  EXPECT_TRUE(openEndsProgram(no, ZIP, true));
  EXPECT_EQ(no.messages().size(), 2u);
  EXPECT_FALSE(ZIP.isOpen());
  EXPECT_EQ(ZIP.open(), data::kKeyFileMustBeRebuilt);  // nothing was rebuilt

  Script yes;
  yes.on("").answerMessage(ui::ButtonYes, "ZIP key file is invalid.  Do you want to rebuild the key?");
  EXPECT_FALSE(openEndsProgram(yes, ZIP, true));
  EXPECT_EQ(yes.messages().size(), 1u);
  ASSERT_TRUE(ZIP.isOpen());
  EXPECT_EQ(ZIP.records(), 1);
  ZIP.City = "Springfield";
  EXPECT_EQ(ZIP.get(ZIP.KeyCity), 0);
}

// The headless backend, keeping the texts the conversion's window shows, in turn.
class ConversionWatch : public ui::headless::Backend {
 public:
  using ui::headless::Backend::Backend;
  void controlDisplayed(ui::Window& w, int control) override {
    if (w.name() != "ConvertingWindow" || control != win::ConvertingWindow::Converting_Text) return;
    const std::string text = ui::GetProperty(w, control, ui::PropText);
    if (shown.empty() || shown.back() != text) shown.push_back(text);
  }
  std::vector<std::string> shown;
};

// A names file of the first format (text at rest in Windows-1252; one of
// plain ASCII text reads the same in both) is converted at start without a
// question, a copy kept beside, under a window that says what it does and how
// far it is; one that cannot be converted ends the program saying why, and is
// left as it was.
TEST_F(StartTest, AFileOfTheFirstFormatIsConvertedAtStartOrTheProgramEndsSayingWhy) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: the first format's files in the data folder, converted with a copy";
  const auto firstFormat = [&] {
    std::filesystem::remove(dataPath("MAIL.TPS"));
    ASSERT_EQ(MAIL.create(), 0);
    data::closeKeptConnections();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dataPath("MAIL.TPS").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE meta SET value='1' WHERE name='format'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  firstFormat();
  const std::filesystem::path part = dataPath("MAIL.TPS.format1.part");
  std::filesystem::create_directory(part);
  std::ofstream(part / "in the way") << "x";
  const std::string before = readBytes(dataPath("MAIL.TPS"));
  Script refused;
  refused.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  EXPECT_TRUE(openEndsProgram(refused, MAIL, true));
  EXPECT_EQ(texts(refused), (std::vector<std::string>{"File (MAIL) could not be opened.  Error: MAIL.TPS could not be "
                                                      "converted to this version's format (its copy could not be "
                                                      "kept: File exists); it was left as it was.",
                                                      "Disk Error"}));
  EXPECT_TRUE(readBytes(dataPath("MAIL.TPS")) == before) << "the file was changed";

  std::filesystem::remove_all(part);
  Script quiet;
  ConversionWatch watch(quiet);
  ui::Backend* previous = ui::CurrentBackend();
  ui::SetBackend(&watch);
  OpenDataFile(MAIL, true);
  EXPECT_TRUE(ui::OpenWindows().empty()) << "the conversion's window stays open";
  ui::SetBackend(previous);
  EXPECT_TRUE(quiet.messages().empty());
  EXPECT_EQ(quiet.opened(), std::vector<std::string>{"ConvertingWindow"});
  ASSERT_GE(watch.shown.size(), 3u);
  EXPECT_EQ(watch.shown.front(), "Converting MAIL.TPS to the new format: 0%");
  EXPECT_EQ(watch.shown[1].substr(0, 38), "Converting MAIL.TPS to the new format:");
  EXPECT_EQ(watch.shown.back(), "Converting MAIL.TPS to the new format: 100%");
  EXPECT_TRUE(MAIL.isOpen());
  EXPECT_TRUE(std::filesystem::exists(dataPath("MAIL.TPS.format1")));
  MAIL.close();
}

// Another station holding the file past the wait: one recovery attempt, one
// more open, then the program ends with the file error.
TEST_F(StartTest, LockedFileEndsTheProgramAfterOneMoreTry) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a file another program holds in exclusive locking mode";
  ASSERT_EQ(CONFIG.create(), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dataPath("CONFIG.TPS").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM meta;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  EXPECT_TRUE(openEndsProgram(script, CONFIG, true));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(texts(script),
            (std::vector<std::string>{"File (CONFIG) could not be opened.  Error: File Is Already Locked (32).",
                                      "Disk Error"}));
  EXPECT_EQ(script.messages()[0].request.caption, "File Access Error");
  EXPECT_FALSE(CONFIG.isOpen());
}

}  // namespace
}  // namespace tolve::testing
