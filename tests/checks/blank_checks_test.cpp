// The blank checks through their list and form: adding from a client with a
// picture of each kind, copying, cancelling, pictures that cannot be read or
// shown, a picture-only change; and numbering them from the last number used,
// past the numbers their accounts hold.
#include <gtest/gtest.h>

#include <fstream>

#include "app/start_windows.h"
#include "checks_fixture.h"
#include "platform/data/record_file.h"
#include "platform/ui/keys.h"
#include "tests/support/picture_files.h"
#include "windows/EnterCheckNumber.h"
#include "windows/MainMenu.h"
#include "windows/ProgressWindow.h"
#include "windows/PrintBlankCkeckBrowse.h"
#include "windows/SelectClient.h"
#include "windows/StartingCheckNumber.h"
#include "windows/UpdateChecks1.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace blankList = win::PrintBlankCkeckBrowse;
namespace blankForm = win::UpdateChecks1;

namespace select_client = win::SelectClient;

namespace starting_check_number = win::StartingCheckNumber;

struct Blank {
  std::string first, number = {};
  std::string picture = {};
  int id = 0;
};

std::string blankCell(ui::Window& w, int row, int column) {
  ui::ListSource* s = w.listSource(blankList::List);
  return s && row >= 1 && row <= s->rows() ? std::string(text::trim(s->cell(row, column))) : std::string();
}

class BlankChecks : public ChecksTest {
 protected:
  void addBlanks(const std::vector<Blank>& checks) {
    addRecords(BLANK, checks, [](const Blank& b) {
      BLANK.FirstName = b.first;
      BLANK.LastName = "Lee";
      BLANK.CheckNumber = b.number;
      BLANK.CheckID.setNumber(Decimal(b.id));
      BLANK.Transit = "071000013";
      BLANK.AccountNumber = "98765";
      BLANK.Photograph.setText(b.picture);
    });
  }
  std::string writeFile(const std::string& name, const std::string& bytes) {
    std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  void addClient() {
    addRecords(MAIL, std::vector<int>{1}, [](int) {
      MAIL.FirstName = "Nina";
      MAIL.LastName = "Smith";
      MAIL.CkeckName = "Nina Smith and Associates of Orange County";  // 42 characters
      MAIL.BankName = "First Federal Savings Bank of Southern California";
      MAIL.City = "Rancho Santa Margarita";
      MAIL.State = "CA";
      MAIL.Zip = "92688";
      MAIL.HomePhone = "(949) 555-0101";
      MAIL.Transit = "071000013";
      MAIL.AccountNumber = "98765";
      MAIL.CheckNumber = "1001";
      MAIL.Amount.setText("125.50");
      MAIL.PayTo = "Smith Bakery";
    });
  }
  static Rows blanks(std::initializer_list<const char*> fields) { return stationRows<BlankFile>(fields); }
  // The stored pictures, in record order.
  static std::vector<std::string> pictures() {
    BlankFile station;
    EXPECT_EQ(station.open(), 0);
    station.setRecordOrder();
    std::vector<std::string> out;
    while (station.next() == 0) out.push_back(station.Photograph.value());
    return out;
  }
  static std::pair<long, long> pictureSize(ui::Window& w) {
    return {std::stol(w.property(blankForm::Picture, ui::PropWidth)),
            std::stol(w.property(blankForm::Picture, ui::PropHeight))};
  }
};

TEST_F(BlankChecks, AddedFromAClientWithAPictureOfEachKind) {
  addClient();
  const PictureKind kinds[] = {PictureKind::Gif, PictureKind::Bmp, PictureKind::Jpeg, PictureKind::Pcx};
  std::vector<std::string> files;
  for (PictureKind kind : kinds) {
    SCOPED_TRACE(PictureExtension(kind));
    const std::string bytes = MakePictureFile(kind, 40, 200);
    files.push_back(bytes);
    const std::string file =
        writeFile(std::string("a picture file name longer than forty characters.") + PictureExtension(kind), bytes);
    Script script;
    script.on("PrintBlankCkeckBrowse").press(blankList::Insert).press(blankList::Close);
    script.on("UpdateChecks1")
        .press(blankForm::SelectClient)
        .press(blankForm::ChooseFile)
        .answerFile(file)
        .check([&](ui::Window& w) {
          EXPECT_EQ(w.property(blankForm::Picture, ui::PropImageData), bytes);
          // Fitted into 100 x 100 dialog units, its proportions kept on the
          // screen (a dialog unit is a quarter of 6 pixels across, an eighth of 13 down).
          EXPECT_EQ(pictureSize(w), std::make_pair(22L, 100L));
          EXPECT_EQ(shown(w, blankForm::CHE1_City), "Rancho Santa Ma");
          EXPECT_EQ(shown(w, blankForm::ImageFile), file);  // the whole path, however long
        })
        .press(blankForm::OK);
    script.on("SelectClient").press(select_client::Select);
    call(script, "PrintBlankCkeckBrowse");
  }
  EXPECT_EQ(pictures(), files);  // the files' own bytes
  const std::string today = std::to_string(date::fromMDY(3, 15, 2024));
  // Each text cut at the blank check's width (31, 30, 15, 12).
  const std::string row =
      "Nina|Nina Smith and Associates of Or|First Federal Savings Bank of|Rancho Santa Ma|(949) 555-01|"
      "Payable In U.S. Funds|" +
      today + "|C|A|Smith Bakery|1001";
  EXPECT_EQ(blanks({"CheckID", "FirstName", "CheckName", "BankName", "City", "Phone", "Funds", "CheckDate", "CkSign",
                    "ANSign", "PayTo", "CheckNumber"}),
            (Rows{"1|" + row, "2|" + row, "3|" + row, "4|" + row}));
}

TEST_F(BlankChecks, ACopyTakesTheNextIdAndNoPictureAndACancelledAddLeavesNothing) {
  addBlanks({{.first = "Anna", .number = "77", .picture = MakePictureFile(PictureKind::Bmp, 8, 8), .id = 41}});
  AcquireFile(BLANK);
  BLANK.setRecordOrder();
  BLANK.next();
  BLANK.Funds = "Payable In Canadian Funds";
  BLANK.put();
  ReleaseFile(BLANK);
  Script script;
  script.on("PrintBlankCkeckBrowse")
      .rightClickRow(blankList::List, 1)
      .answerPopup("Cop&y")
      .press(blankList::Insert)
      .check([](ui::Window& w) { EXPECT_EQ(blankCell(w, 1, 1), "Anna"); })
      .press(blankList::Close);
  script.on("UpdateChecks1")
      .check([](ui::Window& w) { EXPECT_EQ(w.property(blankForm::Picture, ui::PropImageData), ""); })
      .press(blankForm::OK);
  script.on("UpdateChecks1")
      .type(blankForm::CHE1_FirstName, "Dropped")
      .press(blankForm::Cancel)
      .answerMessage(ui::ButtonNo, "save the changes");
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(blanks({"CheckID", "FirstName", "CheckNumber", "Funds"}),
            (Rows{"41|Anna|77|Payable In Canadian Funds", "42|Anna|77|Payable In U.S. Funds"}));
  EXPECT_TRUE(pictures().back().empty());
}

// With no names on file the client list selects nothing: Enter there leaves
// the blank check as it was.
TEST_F(BlankChecks, AnEmptyClientListSelectsNothing) {
  addBlanks({{.first = "Anna", .number = "77", .id = 1}});
  Script script;
  script.on("PrintBlankCkeckBrowse").press(blankList::Change).press(blankList::Close);
  script.on("UpdateChecks1").press(blankForm::SelectClient).press(blankForm::OK);
  script.on("SelectClient").key(0, ui::KeyEnter).press(select_client::Close);
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(blanks({"CheckID", "FirstName", "LastName", "CheckNumber", "Transit"}), Rows{"1|Anna|Lee|77|071000013"});
}

TEST_F(BlankChecks, PicturesThatCannotBeReadOrShownLoseNothing) {
  const std::string good = MakePictureFile(PictureKind::Gif, 10, 10);
  const std::string damaged("GIF89a\x10\x00", 8);  // a GIF cut short in its header
  addBlanks({{.first = "Good", .picture = good, .id = 1}, {.first = "Damaged", .picture = damaged, .id = 2}});
  const std::string notPicture = writeFile("notes.BMP", "Dear Sir, this is a letter.");
  const std::string huge = writeFile("huge.PCX", [] {
    std::string p = MakePictureFile(PictureKind::Pcx, 4, 4);
    p[8] = p[9] = p[10] = p[11] = '\xFF';  // 65536 x 65536
    return p;
  }());
  // Each check is opened, offered a missing file, a file that is no picture
  // and one too large, then a cancelled dialog; OK keeps its own picture.
  Script script;
  auto& list = script.on("PrintBlankCkeckBrowse");
  list.press(blankList::Change).key(blankList::List, ui::KeyDown).press(blankList::Change).press(blankList::Close);
  for (bool damagedOne : {false, true}) {
    auto& form = script.on("UpdateChecks1");
    if (damagedOne) form.answerMessage(ui::ButtonOk, "cannot be shown");
    form.type(blankForm::ImageFile, path("missing.JPG"))
        .answerMessage(ui::ButtonOk, "cannot be read")
        .press(blankForm::ChooseFile)
        .answerFile(notPicture)
        .answerMessage(ui::ButtonOk, "not a picture")
        .press(blankForm::ChooseFile)
        .answerFile(huge)
        .answerMessage(ui::ButtonOk, "not a picture")
        .press(blankForm::ChooseFile)
        .cancelFile()
        .press(blankForm::OK);
  }
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(pictures(), (std::vector<std::string>{good, damaged}));
}

TEST_F(BlankChecks, APictureAloneIsAChangeOkWritesAndClosingAsks) {
  const std::string before = MakePictureFile(PictureKind::Bmp, 10, 10);
  const std::string after = MakePictureFile(PictureKind::Pcx, 400, 100);
  const std::string file = writeFile("new.PCX", after);
  addBlanks({{.first = "Anna", .picture = before, .id = 1}});
  struct Case {
    const char* name;
    int answer;  // to "save the changes"; 0: OK pressed
    std::string stored;
  };
  for (const Case& c : {Case{"closed, not saved", ui::ButtonNo, before}, Case{"closed, saved", ui::ButtonYes, after}}) {
    SCOPED_TRACE(c.name);
    Script script;
    script.on("PrintBlankCkeckBrowse").press(blankList::Change).press(blankList::Close);
    script.on("UpdateChecks1")
        .press(blankForm::ChooseFile)
        .answerFile(file)
        .check([](ui::Window& w) { EXPECT_EQ(pictureSize(w), std::make_pair(100L, 23L)); })  // 4 to 1 on the screen
        .close()
        .answerMessage(c.answer, "save the changes");
    call(script, "PrintBlankCkeckBrowse");
    EXPECT_EQ(pictures(), std::vector<std::string>{c.stored});
  }
  Script script;
  script.on("PrintBlankCkeckBrowse").press(blankList::Change).press(blankList::Close);
  script.on("UpdateChecks1").press(blankForm::ChooseFile).answerFile(writeFile("b.BMP", before)).press(blankForm::OK);
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(pictures(), std::vector<std::string>{before});
}

// The three-up sheets end the work with the blank checks; the one-up ones
// leave the list open.
TEST_F(BlankChecks, OnlyTheThreeUpPrintClosesTheList) {
  std::vector<std::string> printed;
  for (const char* report : {"PrintBlankChecks3Up", "PrintBlankChecks1Up", "PrintBlankChecks1UpNoRegister"})
    registry.registerProcedure(report, [&printed, report] { printed.push_back(report); });
  Script script;
  script.on("PrintBlankCkeckBrowse")
      .press(blankList::Print1Up)
      .press(blankList::Print1UpNoRegister)
      .press(blankList::Print3Up);
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(printed,
            (std::vector<std::string>{"PrintBlankChecks1Up", "PrintBlankChecks1UpNoRegister", "PrintBlankChecks3Up"}));
}

// ---- Numbering ----

class BlankNumbers : public BlankChecks {
 protected:
  // Runs the numbering from the list's button with `last` typed.
  void numberFrom(const std::string& last, const std::function<void(ui::headless::WindowScript&)>& more = {}) {
    Script script;
    script.on("PrintBlankCkeckBrowse").press(blankList::SetCheckNumbers).press(blankList::Close);
    script.on("StartingCheckNumber")
        .type(starting_check_number::Glo_LastCheckNumber, last)
        .press(starting_check_number::OK);
    if (more) more(script.on("NumberBlankChecks"));
    call(script, "PrintBlankCkeckBrowse");
  }
  static Rows numbers() { return blanks({"CheckNumber"}); }
};

TEST_F(BlankNumbers, ChecksAreNumberedInTheKeysTextOrderFromTheLastNumberUsed) {
  addBlanks({{"A", "12"}, {"B", "9"}, {"C", "100"}, {"D", ""}, {"E", ""}});
  numberFrom("0");
  // The checks without a number first, in the order added; then 9, 12, 100 in text order.
  EXPECT_EQ(numbers(), (Rows{"4", "3", "5", "1", "2"}));
  EXPECT_EQ(globals().LastCheckNumber.text(), "5         ");
  numberFrom("0099");
  EXPECT_EQ(numbers(), (Rows{"101", "102", "100", "104", "103"}));  // "5", "4", "3", "2", "1" in that order
}

TEST_F(BlankNumbers, EveryCheckIsNumberedOnceAcrossSlicesAndRuns) {
  std::vector<Blank> many;
  many.reserve(60);
  for (int i = 0; i < 60; ++i) many.push_back({"N" + std::to_string(i), "0"});
  addBlanks(many);
  numberFrom("1000");
  Rows want;
  for (int i = 0; i < 60; ++i) want.push_back(std::to_string(1001 + i));  // equal numbers in record order
  EXPECT_EQ(numbers(), want);
  EXPECT_EQ(text::trimRight(globals().LastCheckNumber.text()), "1060");
  // The next run starts where this one ended, without the user typing.
  Script script;
  script.on("PrintBlankCkeckBrowse").press(blankList::SetCheckNumbers).press(blankList::Close);
  script.on("StartingCheckNumber")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, starting_check_number::Glo_LastCheckNumber), "1060"); })
      .press(starting_check_number::OK);
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(numbers().front(), "1120");  // the highest text first: "1060" < "1061"... read first
}

TEST_F(BlankNumbers, TheToolbarClearsTheNumbersFirstAndTheDraftsNumberCarriesOver) {
  RegisterStartWindows(registry);
  addBlanks({{"A", "12"}, {"B", "9"}, {"C", ""}});
  Script script;
  script.on("MainMenu").press(win::MainMenu::ToolBlankChecks).close();
  script.on("PrintBlankCkeckBrowse")
      .check([](ui::Window& w) {
        EXPECT_EQ(blankCell(w, 1, 4), "0");
        EXPECT_EQ(blankCell(w, 2, 4), "0");
        EXPECT_EQ(blankCell(w, 3, 4), "");
      })
      .press(blankList::SetCheckNumbers)
      .press(blankList::Close);
  // What the drafts printed before left as the last number used.
  globals().LastCheckNumber = "2050";
  script.on("StartingCheckNumber").press(starting_check_number::OK);
  call(script, "MainMenu");
  EXPECT_EQ(numbers(), (Rows{"2052", "2053", "2051"}));  // the one without a number first
}

TEST_F(BlankNumbers, ANumberBeyondTenDigitsStopsTheRunAndCancelKeepsWhatWasWritten) {
  addBlanks({{"A", "0"}, {"B", "0"}});
  numberFrom("9999999998", [](ui::headless::WindowScript& w) {
    w.check([](ui::Window& progress) {
       EXPECT_EQ(progress.property(0, ui::PropText), "Processing Records");
     }).answerMessage(ui::ButtonOk, "more than the ten digits");
  });
  EXPECT_EQ(numbers(), (Rows{"9999999999", "0"}));
  EXPECT_EQ(globals().LastCheckNumber.text(), "9999999999");
  // Typed letters are refused before anything is numbered.
  Script script;
  script.on("PrintBlankCkeckBrowse").press(blankList::SetCheckNumbers).press(blankList::Close);
  script.on("StartingCheckNumber")
      .type(starting_check_number::Glo_LastCheckNumber, "12a")
      .press(starting_check_number::OK)
      .answerMessage(ui::ButtonOk, "in digits")
      .close();
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_EQ(numbers(), (Rows{"9999999999", "0"}));
}

TEST_F(BlankNumbers, CancelKeepsTheNumbersWrittenAndTheLastOneGiven) {
  // Ten slices of 25 checks: far more than the three ticks before the Cancel reach.
  constexpr int kChecks = 250;
  std::vector<Blank> many(kChecks, {"N", "0"});
  AcquireFile(BLANK);
  ASSERT_EQ(data::logout(2, {&BLANK}), 0);  // one commit for them all
  addBlanks(many);
  ASSERT_EQ(data::commit(), 0);
  ReleaseFile(BLANK);
  numberFrom("0", [](ui::headless::WindowScript& w) { w.wait(3).press(win::ProgressWindow::Progress_Cancel); });
  const Rows got = numbers();
  const int written =
      static_cast<int>(std::count_if(got.begin(), got.end(), [](const std::string& n) { return n != "0"; }));
  EXPECT_GT(written, 0);
  EXPECT_LT(written, kChecks);
  for (int i = 0; i < written; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], std::to_string(i + 1));
  EXPECT_EQ(text::trimRight(globals().LastCheckNumber.text()), std::to_string(written));
}

// A number another check of the account holds is passed over, and said:
// a printed check's, a waiting check's as the bank reads it ("01003" is
// 1003). The last number used is the last one given.
TEST_F(BlankNumbers, ANumberTheAccountHoldsIsPassedOverAndSaid) {
  addBlanks({{"A", ""}, {"B", ""}, {"C", ""}});
  addRecords(CHECKS, std::vector<int>{1, 3}, [](int n) {
    CHECKS.FirstName = "Nina";
    CHECKS.LastName = "Smith";
    CHECKS.CheckNumber = n == 1 ? "1001" : "01003";
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "9-8765";
    CHECKS.Done = n == 1 ? "Y" : "";
  });
  Script script;
  script.on("PrintBlankCkeckBrowse").press(blankList::SetCheckNumbers).press(blankList::Close);
  script.on("StartingCheckNumber")
      .type(starting_check_number::Glo_LastCheckNumber, "1000")
      .press(starting_check_number::OK)
      .answerMessage(ui::ButtonOk,
                     "These numbers were passed over: another check of the account holds them.\nA Lee: 1001 is on "
                     "Nina Smith (check 1001), printed\nB Lee: 1003 is on Nina Smith (check 01003), waiting to print");
  call(script, "PrintBlankCkeckBrowse");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(numbers(), (Rows{"1002", "1004", "1005"}));
  EXPECT_EQ(text::trimRight(globals().LastCheckNumber.text()), "1005");
}

// A drafts starting number no draft took is no number used: the blank
// checks' "Last Check Number Used" opens blank, and the drafts keep it when
// that window numbers nothing.
TEST_F(BlankNumbers, ADraftsStartingNumberNeverUsedIsNotOfferedAsTheLastUsed) {
  Script drafts;
  drafts.on("EnterCheckNumber")
      .type(win::EnterCheckNumber::Glo_LastCheckNumber, "8001")
      .press(win::EnterCheckNumber::Continue)
      .answerMessage(ui::ButtonOk, "Nothing to Print.");
  call(drafts, "EnterCheckNumber");
  Script blank;
  blank.on("StartingCheckNumber")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, starting_check_number::Glo_LastCheckNumber), ""); })
      .close();
  call(blank, "StartingCheckNumber");
  EXPECT_EQ(text::trimRight(globals().LastCheckNumber.text()), "8001");
}

TEST_F(BlankNumbers, AnotherStationsChangeIsReportedAndThatCheckKeepsItsNumber) {
  addBlanks({{"A", "5"}, {"B", "4"}});
  numberFrom("100", [](ui::headless::WindowScript& w) {
    w.check([](ui::Window&) {
       // After the run read its first check ("5"), another station renumbers it.
       BlankFile station;
       ASSERT_EQ(station.open(), 0);
       ASSERT_EQ(station.setRecordOrder(), 0);
       ASSERT_EQ(station.next(), 0);
       station.CheckNumber = "55";
       ASSERT_EQ(station.put(), 0);
     })
        .answerMessage(ui::ButtonOk, "changed by another station")
        .answerMessage(ui::ButtonOk, "Process:View");
  });
  EXPECT_EQ(numbers(), (Rows{"55", "4"}));
  EXPECT_EQ(text::trimRight(globals().LastCheckNumber.text()), "100");
}

}  // namespace
}  // namespace tolve::testing
