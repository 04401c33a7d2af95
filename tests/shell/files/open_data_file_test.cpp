// Opening a data file: what is repaired (a missing file created, keys rebuilt
// on the user's word), and what ends the program, with the warnings' texts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "shell/files/open_data_file.h"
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
  EXPECT_TRUE(std::filesystem::exists(dataPath("ZIP.TPS")));
  EXPECT_TRUE(script.messages().empty());
  // Opening it again while it is open counts as opened.
  EXPECT_FALSE(openEndsProgram(script, ZIP, true));
  EXPECT_TRUE(ZIP.isOpen());
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(StartTest, MissingFileThatMayNotBeCreatedEndsTheProgram) {
  Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  EXPECT_TRUE(openEndsProgram(script, PLF, false));
  EXPECT_EQ(texts(script), (std::vector<std::string>{
                               "Error: (File Not Found (2)) creating PLF.  Press OK to end this application.",
                               "File Creation Error!"}));
  EXPECT_EQ(script.messages()[0].request.caption, "File Creation Error");
  EXPECT_FALSE(std::filesystem::exists(dataPath("PLF.TPS")));
  EXPECT_FALSE(PLF.isOpen());
}

// A file that is not one of ours (or has another record layout) is left as it
// is: the program ends rather than touch it.
TEST_F(StartTest, DamagedFileEndsTheProgramAndIsLeftAlone) {
  const std::string junk = "these are not the records you are looking for\n";
  std::ofstream(dataPath("MAIL.TPS"), std::ios::binary) << junk;
  Script script;
  script.on("").answerMessage(ui::ButtonOk).answerMessage(ui::ButtonOk);
  EXPECT_TRUE(openEndsProgram(script, MAIL, true));
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_EQ(script.messages()[0].request.caption, "Invalid File");
  EXPECT_EQ(script.messages()[0].request.text,
            "Error: (Invalid Record Declaration (47)) accessing MAIL.  Press OK to end this application.");
  EXPECT_EQ(script.messages()[1].request.text, "Invalid File!");
  EXPECT_EQ(readBytes(dataPath("MAIL.TPS")), junk);
  EXPECT_FALSE(MAIL.isOpen());
}

// Drops one of the file's key indexes behind the driver's back.
void damageKeys(data::RecordFile& file) {
  ASSERT_EQ(file.open(), 0);
  sqlite3* db = file.handle();
  std::string index;
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL LIMIT 1",
                               -1, &s, nullptr),
            SQLITE_OK);
  if (sqlite3_step(s) == SQLITE_ROW) index = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  ASSERT_FALSE(index.empty());
  ASSERT_EQ(sqlite3_exec(db, ("DROP INDEX \"" + index + "\"").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  file.close();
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
  no.on("").answerMessage(ui::ButtonNo, "ZIP key file is invalid.  Do you want to rebuild the key?")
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

// Another station holding the file past the wait: one recovery attempt, one
// more open, then the program ends with the file error.
TEST_F(StartTest, LockedFileEndsTheProgramAfterOneMoreTry) {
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
  EXPECT_EQ(texts(script), (std::vector<std::string>{
                               "File (CONFIG) could not be opened.  Error: File Is Already Locked (32).",
                               "Disk Error"}));
  EXPECT_EQ(script.messages()[0].request.caption, "File Access Error");
  EXPECT_FALSE(CONFIG.isOpen());
}

}  // namespace
}  // namespace tolve::testing
