// The imports end to end through the assignment window: columns by hand and
// by "Au&to", the strip switch, "&Next", number and date columns with and
// without "@D1", a repeated check ID (its error told once), nothing assigned,
// an empty file, rejected lines, Cancel, each record starting cleared, and
// a check number its account holds asked about first.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "platform/values/date.h"
#include "tests/support/disk_syncs.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

// Assigns column `column` to target `target` (rows of the two lists).
WindowScript& assign(WindowScript& w, int column, int target) {
  return w.selectRow(imp::ColumnList, column).selectRow(imp::TargetList, target).press(imp::AssignButton);
}

// Targets of the names import by their place in its list.
constexpr int kFirstName = 1, kCity = 5, kCheckDate = 20, kAmount = 21, kMonthlyAmount = 23, kDate = 28, kLevel = 79,
              kX1 = 81;
// ... and of the checks import.
constexpr int kCheckFirstName = 1, kCheckID = 25;

class ImportTest : public ExchangeTest {
 protected:
  Rows names(std::initializer_list<const char*> fields) { return stationRows<MailFile>(fields); }
};

TEST_F(ImportTest, ColumnsByHandNumbersAndDatesWithAndWithoutTheirPicture) {
  const std::string file = writeFile("in.csv",
                                     "\"Ann\",\"Lee\",12.5,\"12/25/99\",\".5\"\r\n"
                                     "\"Bob\",\"Ray\",7,\"1/2/2003\",\"1e3\"\r\n"
                                     "\"Cy\",\"Fox\",-2.125,\"\",0\r\n");
  const std::string d1 = std::to_string(date::fromMDY(12, 25, 1999)), d2 = std::to_string(date::fromMDY(1, 2, 2003));
  struct Case {
    bool datePicture;
    Rows stored;
  } cases[] = {
      // Without a date picture a date stores its leading number.
      {false, {"Ann|12.50|12|0.50|.5", "Bob|7.00|1|1000.00|1e3", "Cy|-2.13|0|0.00|0"}},
      {true, {"Ann|12.50|" + d1 + "|0.50|.5", "Bob|7.00|" + d2 + "|1000.00|1e3", "Cy|-2.13|0|0.00|0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datePicture ? "with @D1" : "without a picture");
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.empty(), 0);
    ReleaseFile(MAIL);
    Script script;
    Rows opened, targets, second;
    std::string lineShown;
    bool autoOff = false, nextOff = false;
    auto& w = script.on("Import");
    w.check([&](ui::Window& win) { opened = listRows(win, imp::ColumnList); });
    assign(w, 1, kFirstName);
    assign(w, 3, kAmount);
    assign(w, 4, kDate);
    assign(w, 5, kMonthlyAmount);
    assign(w, 5, kX1);  // one column, two fields
    if (c.datePicture) w.selectRow(imp::ColumnList, 4).press(imp::PictureButton);
    w.check([&](ui::Window& win) {
       targets = {cell(win, imp::TargetList, kFirstName, 3),
                  cell(win, imp::TargetList, kDate, 2) + cell(win, imp::TargetList, kDate, 3)};
     })
        .press(imp::NextButton)
        .check([&](ui::Window& win) {
          second = listRows(win, imp::ColumnList);
          lineShown = shownText(win, imp::LOC_LineShown);
          autoOff = win.propertyInt(imp::AutoButton, ui::PropDisabled) != 0;
        })
        .press(imp::NextButton)
        .press(imp::NextButton)  // past the last line
        .check([&](ui::Window& win) { nextOff = win.propertyInt(imp::NextButton, ui::PropDisabled) != 0; })
        .press(imp::OkButton)
        .answerMessage(ui::ButtonOk, "3 records were imported from " + file + " into the names list.");
    if (c.datePicture) answerPicture(script, "@D1");
    script.on("").answerFile(file);
    call(script, "Import");
    EXPECT_EQ(response(), Response::Completed);
    EXPECT_EQ(opened, (Rows{"Field_1|Alpha-num|Ann", "Field_2|Alpha-num|Lee", "Field_3|Numeric|12.5",
                            "Field_4|Alpha-num|12/25/99", "Field_5|Alpha-num|.5"}));
    EXPECT_EQ(targets, (Rows{"Field_1", "=Field_4"}));
    EXPECT_EQ(second[0], "Field_1|Alpha-num|Bob");
    EXPECT_EQ(second[3], c.datePicture ? "Field_4|@D1|1/2/2003" : "Field_4|Alpha-num|1/2/2003");
    EXPECT_EQ(lineShown, "2");
    EXPECT_TRUE(autoOff);
    EXPECT_TRUE(nextOff);
    EXPECT_EQ(names({"FirstName", "Amount", "Date", "MonthlyAmount", "X1"}), c.stored);
  }
}

TEST_F(ImportTest, AutoMatchesAHeadingLineAndTurnsTheStripSwitchOn) {
  const std::string file = writeFile("in.csv",
                                     "\"MAI:FirstName\",\"Other\",\"MAI:City\",\"MAI:City\"\r\n"
                                     "\"Ann\",\"x\",\"Oslo\",\"Rome\"\r\n");
  struct Case {
    const char* how;
    bool autoAssign;
    Rows stored;
  } cases[] = {
      {"auto", true, {"Ann|Oslo"}},
      // By hand and without the strip switch the heading is a record too.
      {"by hand", false, {"MAI:FirstName|MAI:City", "Ann|Oslo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.empty(), 0);
    ReleaseFile(MAIL);
    Script script;
    std::string strip;
    auto& w = script.on("Import");
    if (c.autoAssign) {
      w.press(imp::AutoButton);
    } else {
      assign(w, 1, kFirstName);
      assign(w, 3, kCity);
    }
    w.check([&](ui::Window& win) { strip = win.isChecked(imp::LOC_Strip) ? "on" : "off"; })
        .press(imp::OkButton)
        .answerMessage(ui::ButtonOk, (c.autoAssign ? "1 record was" : "2 records were") +
                                         std::string(" imported from ") + file + " into the names list.");
    script.on("").answerFile(file);
    call(script, "Import");
    EXPECT_EQ(strip, c.autoAssign ? "on" : "off");
    EXPECT_EQ(names({"FirstName", "City"}), c.stored);
  }
}

// A file an export wrote with its heading: the heading is struck off from
// the opening on, so assigning by hand imports the records alone.
TEST_F(ImportTest, AFileWithTheProgramsOwnHeadingOpensWithTheStripSwitchOn) {
  const std::string file = writeFile("heading.csv",
                                     "\"MAI:FirstName\",\"MAI:City\"\r\n"
                                     "\"Ann\",\"Oslo\"\r\n");
  Script script;
  std::string strip;
  auto& w = script.on("Import").check([&](ui::Window& win) { strip = win.isChecked(imp::LOC_Strip) ? "on" : "off"; });
  assign(w, 1, kFirstName);
  assign(w, 2, kCity);
  w.press(imp::OkButton).answerMessage(ui::ButtonOk, "1 record was imported from " + file + " into the names list.");
  script.on("").answerFile(file);
  call(script, "Import");
  EXPECT_EQ(strip, "on");
  EXPECT_EQ(names({"FirstName", "City"}), (Rows{"Ann|Oslo"}));
}

// A names file imported into a list that holds some of its names already
// (the same first name, last name, company and zip, case aside): how many is
// said, and they are added only at the user's word.
TEST_F(ImportTest, NamesAlreadyInTheListAreAddedOnlyWhenTheUserSaysSo) {
  const std::string file =
      writeFile("names.csv",
                "\"MAI:FirstName\",\"MAI:LastName\",\"MAI:CompanyName\",\"MAI:Zip\",\"MAI:City\"\r\n"
                "\"Ann\",\"Lee\",\"Crafts\",\"97301\",\"Salem\"\r\n"
                "\"Bob\",\"Ray\",\"\",\"12345\",\"\"\r\n"
                "\"Cy\",\"Moe\",\"\",\"55555\",\"\"\r\n"
                "\"BOB\",\"RAY\",\"\",\"12345\",\"\"\r\n");
  const struct {
    int answer;
    Rows names;
    std::string told;
  } cases[] = {
      {ui::ButtonCancel, {}, "Import Cancelled: The import was cancelled: nothing was imported from " + file + "."},
      {ui::ButtonNo,
       {"Cy|Moe||55555"},
       "Import Finished: 1 record was imported from " + file +
           " into the names list.\n3 names already in the names list were not added, as you chose:\n"
           "Line 2 (Ann Lee)\nLine 3 (Bob Ray)\nLine 5 (BOB RAY)"},
      {ui::ButtonYes,
       {"Ann|Lee|Crafts|97301", "Bob|Ray||12345", "Cy|Moe||55555", "BOB|RAY||12345"},
       "Import Finished: 4 records were imported from " + file + " into the names list."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    AcquireFile(MAIL);
    ASSERT_EQ(MAIL.empty(), 0);
    ReleaseFile(MAIL);
    // In the list: Ann (another city) and Bob; Ann at another zip is another name.
    addRecords(MAIL, std::vector<int>{1, 2, 3}, [](int i) {
      MAIL.FirstName = i == 2 ? "bob" : "Ann";
      MAIL.LastName = i == 2 ? "Ray" : "Lee";
      MAIL.CompanyName = i == 2 ? "" : "Crafts";
      MAIL.Zip = i == 1 ? "97301" : i == 2 ? "12345" : "97302";
    });
    Script script;
    script.on("").answerFile(file);
    script.on("Import")
        .press(imp::AutoButton)
        .press(imp::OkButton)
        .answerMessage(c.answer,
                       "3 of the names in the file " + file +
                           " are already in the names list, with the same first name, last name, company and zip")
        .answerMessage(ui::ButtonOk);
    call(script, "Import");
    ASSERT_EQ(script.messages().size(), 2u);
    EXPECT_EQ(script.messages()[0].request.defaultButton, ui::ButtonNo);
    const auto& last = script.messages().back().request;
    EXPECT_EQ(last.caption + ": " + last.text, c.told);
    Rows added = names({"FirstName", "LastName", "CompanyName", "Zip"});
    ASSERT_GE(added.size(), 3u);
    added.erase(added.begin(), added.begin() + 3);
    EXPECT_EQ(added, c.names);
  }
}

TEST_F(ImportTest, ARepeatedCheckIdStopsTheRunNamingTheLineAndKeepsNothing) {
  addRecords(CHECKS, std::vector<int>{5}, [](int id) {
    CHECKS.FirstName = "Old";
    CHECKS.CheckID = Decimal(id);
  });
  const std::string file = writeFile("in.csv", "\"Ann\",7\r\n\"Bob\",5\r\n\"Cy\",9\r\n");
  Script script;
  auto& w = script.on("ImportCheck");
  assign(w, 1, kCheckFirstName);
  assign(w, 2, kCheckID);
  w.press(imp::OkButton);
  script.on("ImportCheck/Progress").wait(1).answerMessage(ui::ButtonOk);
  script.on("").answerFile(file);
  call(script, "ImportCheck");
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.caption, "Cannot ADD to Checks!");
  EXPECT_EQ(script.messages()[0].request.text,
            "Error #40 - Creates Duplicate Key\nLine 2 could not be added, so nothing was imported.");
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "CheckID"}), (Rows{"Old|5"}));
  // The error was told: a later warning of the same run tells its own (the
  // order-form file's quote left open on its first line).
  writeFile("data/VEKFORM", "\"Ann\",\"never closed\r\n");
  Script later;
  later.on("CheckASCII").answerMessage(ui::ButtonOk, "attempting to access a record");
  call(later, "CheckASCII");
  ASSERT_EQ(later.messages().size(), 1u);
  EXPECT_EQ(later.messages()[0].request.text.find("Duplicate"), std::string::npos) << later.messages()[0].request.text;
  EXPECT_NE(later.messages()[0].request.text.find("line 1"), std::string::npos) << later.messages()[0].request.text;
}

TEST_F(ImportTest, EachLineStartsFromAClearedRecord) {
  const std::string file = writeFile("in.csv", "\"Ann\"\r\n\r\n\"Bob\"\r\n");
  // The buffer holds another client's bank account and a check ID, as after a read.
  CHECKS.AccountNumber = "99887766";
  CHECKS.CheckID = Decimal(12);
  Script script;
  assign(script.on("ImportCheck"), 1, kCheckFirstName)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonOk, "2 records were imported from " + file + " into the checks.");
  script.on("").answerFile(file);
  call(script, "ImportCheck");
  EXPECT_EQ(response(), Response::Completed);
  // The blank line adds nothing; an unset check ID is 0 each time, so no add fails.
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName", "AccountNumber", "CheckID"}), (Rows{"Ann||0", "Bob||0"}));
}

// Letters of a UTF-8 file that the program cannot hold are kept as their
// nearest letters, never as "?", and the lines where that happened are listed.
TEST_F(ImportTest, LettersOutsideTheCodePageAreKeptAsTheirNearestAndTheirLinesListed) {
  const std::string file =
      writeFile("in.csv",
                "\"\xc5\x81ukasz\",\"Kowalski\"\r\n"      // Łukasz
                "\"J\xc3\xb6rg\",\"M\xc3\xbcller\"\r\n"   // Jörg Müller: the code page's own
                "\"Zolt\xc3\xa1n\",\"Sz\xc5\x91ke\"\r\n"  // Szőke
                "\"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\",\"\xce\xa8\xce\xb1\xcf\x81\xce\xac\"\r\n");  // Иван Ψαρά
  Script script;
  auto& w = script.on("Import");
  assign(w, 1, kFirstName);
  assign(w, 2, kFirstName + 1);
  w.press(imp::OkButton)
      .answerMessage(ui::ButtonOk, "4 records were imported from " + file +
                                       " into the names list.\nLetters this program cannot hold were kept as the "
                                       "nearest letters it has (a Polish \"L\" with a stroke as \"L\") on these "
                                       "lines:\nLine 1\nLine 3\nLine 4");
  script.on("").answerFile(file);
  call(script, "Import");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(names({"FirstName", "LastName"}),
            (Rows{"Lukasz|Kowalski", "J\xf6rg|M\xfcller", "Zolt\xe1n|Szoke", "Ivan|Psara"}));
}

TEST_F(ImportTest, NothingAssignedAnEmptyOrBinaryFileAndACancelledDialog) {
  const std::string empty = writeFile("empty.csv", "");
  const std::string binary = writeFile("photo.csv", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  const std::string file = writeFile("in.csv", "\"Ann\"\r\n");
  {
    Script script;
    script.on("")
        .answerFile(empty)
        .answerMessage(ui::ButtonOk, "That file is empty!  Please pick another file.")
        .answerFile(binary)
        .answerMessage(ui::ButtonOk, "Error #47 - Invalid Record Declaration")
        .cancelFile();
    call(script, "Import");
    EXPECT_EQ(response(), Response::Cancelled);  // the window never opened
  }
  {
    Script script;
    script.on("Import")
        .press(imp::OkButton)
        .answerMessage(ui::ButtonOk, "You must select one or more fields to import.")
        .press(imp::CancelButton);
    script.on("").answerFile(file);
    call(script, "Import");
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(script.messages()[0].request.caption, "No Fields Selected for Import!");
  }
  EXPECT_TRUE(names({"FirstName"}).empty());
}

TEST_F(ImportTest, RejectedLinesAreListedAndNothingIsImported) {
  addRecords(MAIL, std::vector<int>{1}, [](int) { MAIL.FirstName = "Keep"; });
  const std::string good = "\"Ed\",1,0,5,\"1/2/03\"\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::string listed;
  } cases[] = {
      {"values out of range and an unclosed quote",
       good +
           "\"Bob\",70000,0,5,\"\"\r\n\"Cy\",1,40000,5,\"\"\r\n\"Di\",1,0,123456789,\"\"\r\n"
           "\"Fy\",1,0,5,\"13/45/03\"\r\n" +
           good + "\"Gus,1,0,5\r\n",
       "Nothing was imported: 5 lines were rejected.\n"
       "Line 2: 70000 does not fit MAI:Level (-32768 to 32767)\n"
       "Line 3: 40000 does not fit MAI:CheckDate (-32768 to 32767)\n"
       "Line 4: 123456789 does not fit MAI:Amount (5 digits before the point)\n"
       "Line 5: \"13/45/03\" is not a value of the picture @D1 (MAI:Date)\n"
       "Line 7: Error #47 - Invalid Record Declaration The quoted field that begins on line 7 has no closing quote."},
      {"an over-long line", good + "\"" + std::string(17000, 'x') + "\"\r\n" + good,
       "Nothing was imported: one line was rejected.\n"
       "Line 2: Error #47 - Invalid Record Declaration Line 2 is longer than 16000 characters."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writeFile("in.csv", c.bytes);
    Script script;
    auto& w = script.on("Import");
    assign(w, 1, kFirstName);
    assign(w, 2, kLevel);
    assign(w, 3, kCheckDate);
    assign(w, 4, kAmount);
    assign(w, 5, kDate);
    w.selectRow(imp::ColumnList, 5).press(imp::PictureButton).press(imp::OkButton).answerMessage(ui::ButtonOk);
    answerPicture(script, "@D1");
    script.on("").answerFile(file);
    call(script, "Import");
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].request.caption, "Lines Rejected");
    EXPECT_EQ(script.messages()[0].request.text, c.listed);
    EXPECT_EQ(names({"FirstName"}), (Rows{"Keep"}));
  }
}

// A bank number the field would cut (another number then), a transit
// number a bank's sorter would reject or a transit without its account
// number rejects its line; a blank transit passes.
TEST_F(ImportTest, ABankNumberThatWouldBeCutOrATransitNumberThatFailsRejectsItsLine) {
  const std::string file = writeFile("checks.csv",
                                     "\"CHE:FirstName\",\"CHE:CheckNumber\",\"CHE:Transit\",\"CHE:AccountNumber\"\r\n"
                                     "\"Al\",\"1234567890\",\"071000013\",\"123456\"\r\n"
                                     "\"Bo\",\"12345678901\",\"071000013\",\"123456\"\r\n"
                                     "\"Cy\",\"1001\",\"123456789\",\"123456\"\r\n"
                                     "\"Di\",\"1002\",\"07100001\",\"123456\"\r\n"
                                     "\"Ed\",\"1003\",\"\",\"\"\r\n"
                                     "\"Fay\",\"1004\",\"071000013\",\"\"\r\n");
  Script script;
  script.on("ImportCheck")
      .press(imp::AutoButton)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonOk, "lines were rejected");
  script.on("").answerFile(file);
  call(script, "ImportCheck");
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.text,
            "Nothing was imported: 4 lines were rejected.\n"
            "Line 3: 12345678901 is longer than the 10 characters of CHE:CheckNumber\n"
            "Line 4: the transit number 123456789 fails its check digit: a bank's sorter would reject it "
            "(CHE:Transit)\n"
            "Line 5: the transit number 07100001 is not nine digits (CHE:Transit)\n"
            "Line 7: the check has the transit number 071000013 but no account number (CHE:AccountNumber)");
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName"}), Rows{});
}

// A check import that would put a check number twice on one account asks
// first, as the names import does: numbers as a bank's sorter reads them
// ("05001" is the printed 5001), a line doubling an earlier one of the file
// too; the same file imported twice adds nothing twice unless told to.
TEST_F(ImportTest, ACheckNumberItsAccountHoldsIsAddedOnlyWhenTheUserSaysSo) {
  addRecords(CHECKS, std::vector<int>{1}, [](int) {
    CHECKS.FirstName = "Old";
    CHECKS.CheckNumber = "5001";
    CHECKS.Transit = "011000015";
    CHECKS.AccountNumber = "905-12";
    CHECKS.Done = "Y";
  });
  const std::string file = writeFile("checks.csv",
                                     "\"CHE:FirstName\",\"CHE:CheckNumber\",\"CHE:Transit\",\"CHE:AccountNumber\"\r\n"
                                     "\"Al\",\"05001\",\"011000015\",\"90512\"\r\n"
                                     "\"Bo\",\"5001\",\"071000013\",\"90512\"\r\n"
                                     "\"Cy\",\"4417\",\"011000015\",\"905-12\"\r\n"
                                     "\"Di\",\"04417\",\"011000015\",\"905-12\"\r\n");
  const struct {
    int answer;
    Rows added;
  } cases[] = {
      {ui::ButtonCancel, {}},
      {ui::ButtonNo, {"Bo|5001", "Cy|4417"}},
      {ui::ButtonYes, {"Al|05001", "Bo|5001", "Cy|4417", "Di|04417"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Script script;
    script.on("").answerFile(file);
    script.on("ImportCheck")
        .press(imp::AutoButton)
        .press(imp::OkButton)
        .answerMessage(c.answer,
                       "2 of the checks in the file " + file +
                           " are already in the checks or earlier in the file, with the same check number on the "
                           "same transit and account number: a bank takes each check number of an account once.")
        .answerMessage(ui::ButtonOk);
    call(script, "ImportCheck");
    Rows stored = stationRows<ChecksFile>({"FirstName", "CheckNumber"});
    stored.erase(stored.begin());
    EXPECT_EQ(stored, c.added);
    if (c.answer == ui::ButtonNo) {
      EXPECT_NE(script.messages().back().request.text.find("Line 2 (Al)\nLine 5 (Di)"), std::string::npos)
          << script.messages().back().request.text;
    }
    // Back to the printed check alone.
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;)
      if (text::trim(CHECKS.FirstName.value()) != "Old") ASSERT_EQ(CHECKS.erase(), 0);
    ReleaseFile(CHECKS);
  }
  // The same file twice: the second run asks about every line, and No adds none.
  Script first;
  first.on("").answerFile(file);
  first.on("ImportCheck")
      .press(imp::AutoButton)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonYes)
      .answerMessage(ui::ButtonOk);
  call(first, "ImportCheck");
  Script second;
  second.on("").answerFile(file);
  second.on("ImportCheck")
      .press(imp::AutoButton)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonNo, "4 of the checks in the file")
      .answerMessage(ui::ButtonOk, "No records were imported");
  call(second, "ImportCheck");
  EXPECT_EQ(stationRows<ChecksFile>({"FirstName"}).size(), 5u);
}

TEST_F(ImportTest, AFileAnotherStationHoldsIsToldAndNothingIsImported) {
  const std::string file = writeFile("in.csv", "\"Ann\"\r\n\"Bob\"\r\n");
  AcquireFile(MAIL);  // made
  ReleaseFile(MAIL);
  MailFile station;
  ASSERT_EQ(station.open(), 0);
  ASSERT_EQ(station.lock(1), 0);
  Script script;
  assign(script.on("Import"), 1, kFirstName).press(imp::OkButton);
  script.on("Import/Progress").wait(1).answerMessage(ui::ButtonOk);
  script.on("").answerFile(file);
  call(script, "Import");
  station.unlock();
  station.close();
  Rows captions;
  for (const auto& m : script.messages()) captions.push_back(m.request.caption);
  EXPECT_EQ(captions, (Rows{"Process PUT Error"}));
  EXPECT_TRUE(names({"FirstName"}).empty());
}

// A disk that fills up during an import keeps nothing, and the message names
// the names file that could not be written, and why in words.
TEST_F(ImportTest, AFullDiskKeepsNothingAndNamesTheNamesFile) {
  if (onServer()) GTEST_SKIP() << "SQLite's own: a full disk under the data folder's files";
  const std::string file = writeFile("in.csv", "\"Ann\"\r\n\"Bob\"\r\n");
  AcquireFile(MAIL);  // made
  ReleaseFile(MAIL);
  FullDisk disk;
  disk.fill("MAIL.TPS");
  Script script;
  assign(script.on("Import"), 1, kFirstName).press(imp::OkButton);
  script.on("Import/Progress").wait(1).answerMessage(ui::ButtonOk);
  script.on("").answerFile(file);
  call(script, "Import");
  disk.empty();
  ASSERT_EQ(script.messages().size(), 1u);
  const std::string& text = script.messages()[0].request.text;
  EXPECT_NE(text.find("the MAIL file"), std::string::npos) << text;
  EXPECT_NE(text.find("The disk holding the data folder " + data::dataFolderPath() + " is full"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Process:View"), std::string::npos) << text;
  EXPECT_TRUE(names({"FirstName"}).empty());
}

TEST_F(ImportTest, CancelKeepsNothing) {
  std::string bytes;
  for (int i = 0; i < 500; ++i) bytes += "\"Name" + std::to_string(i) + "\"\r\n";
  const std::string file = writeFile("in.csv", bytes);
  Script script;
  assign(script.on("Import"), 1, kFirstName)
      .press(imp::OkButton)
      .answerMessage(ui::ButtonOk, "The import was cancelled: nothing was imported from " + file + ".");
  script.on("Import/Progress").wait(5).press(win::ProgressWindow::Progress_Cancel);
  script.on("").answerFile(file);
  call(script, "Import");
  EXPECT_TRUE(names({"FirstName"}).empty());
}

}  // namespace
}  // namespace tolve::testing
