// The blank checks printed on the fake printer and to a PDF file: the pages
// each sheet makes under a label definition, first-name order, each check's
// own picture at half an inch square, the MICR line measured at 300 dots per
// inch, the printed lines read back by pdftotext, nothing written back, and
// no number twice on one account.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <regex>

#include "page_measure.h"
#include "platform/report/render.h"
#include "platform/values/text.h"
#include "print_fixture.h"
#include "tests/support/picture_files.h"
#include "windows/StartingCheckNumber.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

constexpr const char* kSheets[] = {"PrintBlankChecks3Up", "PrintBlankChecks1Up", "PrintBlankChecks1UpNoRegister"};

class PrintBlank : public PrintOnStockTest {
 protected:
  void SetUp() override {
    PrintOnStockTest::SetUp();
    definition.labelWidth = "8.25";
    definition.labelHeight = "3.5";
    definition.left = "0.25";
    definition.top = "0.125";
  }
  // Blank checks by first name (added in another order), with pictures where
  // given; numbered 1001, 1002... as added unless a number is given.
  void addBlanks(const std::vector<std::pair<std::string, std::string>>& firstAndPicture,
                 const std::optional<std::string>& given = std::nullopt) {
    int next = 1001;
    addRecords(BLANK, firstAndPicture, [&](const auto& fp) {
      const std::string number = given ? *given : std::to_string(next++);
      BLANK.FirstName = fp.first;
      BLANK.LastName = "Lee";
      BLANK.CheckName = fp.first + " Lee";
      BLANK.BankName = "Prairie State Bank";
      BLANK.CheckNumber = number;
      BLANK.Transit = "071000013";
      BLANK.AccountNumber = "12-345";
      BLANK.CkSign = "C";
      BLANK.ANSign = "A";
      BLANK.Funds = "Payable In U.S. Funds";
      BLANK.Photograph.setText(fp.second);
    });
  }
  void print(const char* report, const std::string& toFile = {}) {
    Script script;
    choose(script, false, 1, toFile);
    call(script, report);
  }
  std::vector<report::Page> pages() const {
    std::vector<report::Page> out;
    for (const auto& job : printer->jobs) out.insert(out.end(), job.pages.begin(), job.pages.end());
    return out;
  }
  // The payers' names on each page, in the order printed.
  static std::vector<Rows> namesByPage(const std::vector<report::Page>& pages) {
    std::vector<Rows> out;
    for (const report::Page& page : pages) {
      Rows names;
      for (const report::PageItem& item : page.items)
        if (auto* t = std::get_if<report::TextRun>(&item); t && t->text.ends_with(" Lee")) names.push_back(t->text);
      out.push_back(names);
    }
    return out;
  }
  static std::vector<report::ImageItem> images(const report::Page& page) {
    std::vector<report::ImageItem> out;
    for (const report::PageItem& item : page.items)
      if (auto* im = std::get_if<report::ImageItem>(&item)) out.push_back(*im);
    return out;
  }
};

// The checks follow one another a label apart, as many to a page as the
// label's height allows; a label too small for the check and its stub is
// refused, with both sizes, before anything prints.
TEST_F(PrintBlank, EachSheetPrintsEveryCheckInFirstNameOrderAsTheDefinitionLaysItOut) {
  addBlanks({{"Gus", ""}, {"Ann", ""}, {"Fay", ""}, {"Bea", ""}, {"Eve", ""}, {"Cal", ""}, {"Dot", ""}});
  const Rows before = stationRows<BlankFile>({"FirstName", "CheckNumber", "Done"});
  const Rows names = {"Ann Lee", "Bea Lee", "Cal Lee", "Dot Lee", "Eve Lee", "Fay Lee", "Gus Lee"};
  for (const char* sheet : kSheets) {
    SCOPED_TRACE(sheet);
    const bool stub = std::string(sheet) == "PrintBlankChecks1Up";
    for (auto [height, perPage] : {std::pair{"3.5", 3}, {"5.4", 2}, {"11", 1}}) {
      SCOPED_TRACE(height);
      definition.labelHeight = height;
      printer->jobs.clear();
      if (stub && perPage == 3) {
        Script script;
        script.on("").answerMessage(ui::ButtonOk,
                                    "Test Labels holds labels of 8.25 x 3.5 in; a blank check needs "
                                    "8.25 x 4.988 in.");
        call(script, sheet);
        EXPECT_TRUE(printer->jobs.empty());
        EXPECT_TRUE(script.printerDialogs().empty()) << "refused before the printer is asked";
        continue;
      }
      print(sheet);
      std::vector<Rows> expected;
      for (size_t i = 0; i < names.size(); ++i) {
        if (i % static_cast<size_t>(perPage) == 0) expected.emplace_back();
        expected.back().push_back(names[i]);
      }
      EXPECT_EQ(namesByPage(pages()), expected);
    }
  }
  // Printing writes nothing back: the same numbers print again.
  EXPECT_EQ(stationRows<BlankFile>({"FirstName", "CheckNumber", "Done"}), before);
}

// As a new user prints them: the definitions window opens on a definition of
// each face's own stock (the definitions a new file starts with), and Print
// there prints the one-up faces one to a page, the three-up three.
TEST_F(PrintBlank, EachFaceOpensOnADefinitionOfItsOwnStockAndPrintsAsItLaysOut) {
  addBlanks({{"Ann", ""}, {"Bea", ""}, {"Cal", ""}, {"Dot", ""}});
  std::string opened;  // the definition highlighted as the window opens
  registry.registerProcedure("BrowseDynaLbls", [&] {
    opened = text::trimRight(DYNALBLS.LabelName.value());
    globals().ProcedureResponse = Response::Completed;
  });
  struct Case {
    const char* sheet;
    const char* opensOn;
    std::vector<Rows> pages;
  };
  for (const Case& c :
       {Case{"PrintBlankChecks3Up", "Letter Three Checks 8.25 x 3.5", {{"Ann Lee", "Bea Lee", "Cal Lee"}, {"Dot Lee"}}},
        Case{"PrintBlankChecks1Up", "Letter Check With Stubs", {{"Ann Lee"}, {"Bea Lee"}, {"Cal Lee"}, {"Dot Lee"}}},
        Case{"PrintBlankChecks1UpNoRegister",
             "Letter Check With Stubs",
             {{"Ann Lee"}, {"Bea Lee"}, {"Cal Lee"}, {"Dot Lee"}}}}) {
    SCOPED_TRACE(c.sheet);
    printer->jobs.clear();
    opened.clear();
    print(c.sheet);
    EXPECT_EQ(opened, c.opensOn);
    EXPECT_EQ(namesByPage(pages()), c.pages);
  }
}

TEST_F(PrintBlank, AnEmptyFileIsToldAndOnlyTheOneUpWithARegisterPrintsTheStub) {
  for (const char* sheet : kSheets) {
    Script script;  // said before anything is asked
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    call(script, sheet);
  }
  EXPECT_TRUE(printer->jobs.empty());
  addBlanks({{"Ann", ""}});
  definition.labelHeight = "11";
  for (const char* sheet : kSheets) {
    SCOPED_TRACE(sheet);
    printer->jobs.clear();
    print(sheet);
    ASSERT_EQ(pages().size(), 1u);
    const std::string text = report::pageText(pages()[0]);
    size_t payees = 0;
    for (size_t at = text.find("Pay To The"); at != std::string::npos; at = text.find("Pay To The", at + 1)) ++payees;
    EXPECT_EQ(payees, std::string(sheet) == "PrintBlankChecks1Up" ? 2u : 1u);
  }
}

// A check without a number, or whose MICR line the bank could not read, is
// not printed but named with the reason; once "Set Check Numbers" gave it a
// number, the check without one prints.
TEST_F(PrintBlank, ChecksWithoutANumberOrThatTheBankCouldNotReadAreNamedAndTheOthersPrint) {
  addBlanks({{"Ann", ""}, {"Bea", ""}, {"Dan", ""}});
  addBlanks({{"Cal", ""}}, "");
  definition.labelHeight = "11";  // a check and its stub to a page
  AcquireFile(BLANK);
  BLANK.setRecordOrder();
  ASSERT_EQ(BLANK.next(), 0);  // Ann
  BLANK.Transit = "0710013";
  ASSERT_EQ(BLANK.put(), 0);
  ASSERT_EQ(BLANK.next(), 0);  // Bea
  ASSERT_EQ(BLANK.next(), 0);  // Dan
  BLANK.AccountNumber = "123456789012345678";
  ASSERT_EQ(BLANK.put(), 0);
  ReleaseFile(BLANK);
  Script script;  // the refusals before anything is asked
  script.on("").answerMessage(ui::ButtonOk,
                              "These checks were not printed:\nAnn Lee (check 1001): its transit number is not nine "
                              "digits; correct the Transit in the blank check form (Print Blank Checks, Open)\n"
                              "Cal Lee: it has no check number: Set Check Numbers gives it one\nDan Lee (check 1003): "
                              "its account number is longer than the 17 characters the MICR line has room for: "
                              "correct the Account Number in the blank check form (Print Blank Checks, Open)");
  choose(script, false);
  call(script, "PrintBlankChecks1Up");
  EXPECT_EQ(namesByPage(pages()), (std::vector<Rows>{{"Bea Lee"}}));

  Script numbering;
  numbering.on("StartingCheckNumber")
      .type(win::StartingCheckNumber::Glo_LastCheckNumber, "2000")
      .press(win::StartingCheckNumber::OK);
  call(numbering, "StartingCheckNumber");
  printer->jobs.clear();
  Script again;
  again.on("").answerMessage(ui::ButtonOk,
                             "These checks were not printed:\nAnn Lee (check 2004): its transit number is not nine "
                             "digits; correct the Transit in the blank check form (Print Blank Checks, "
                             "Open)\nDan Lee (check 2002)");
  choose(again, false);
  call(again, "PrintBlankChecks1Up");
  EXPECT_EQ(namesByPage(pages()), (std::vector<Rows>{{"Bea Lee"}, {"Cal Lee"}}));
  ASSERT_EQ(pages().size(), 2u);
  EXPECT_NE(report::pageText(pages()[1]).find("C2001C"), std::string::npos);
}

// One number once on an account, as the bank sees it: two blank checks of
// one number are both refused, each offered its own free number, and so is
// one whose number a printed check holds ("05001" is that 5001); a check
// waiting to print is no clash yet. Every other blank check prints.
TEST_F(PrintBlank, ANumberAnotherCheckOfTheAccountHoldsIsRefusedEachWithItsOwnFreeNumber) {
  addBlanks({{"Ann", ""}, {"Bea", ""}}, "4417");
  addBlanks({{"Cal", ""}}, "05001");
  addBlanks({{"Dee", ""}}, "6001");
  addRecords(CHECKS, std::vector<int>{1, 2}, [](int i) {
    CHECKS.FirstName = "F";
    CHECKS.LastName = i == 1 ? "Ames" : "Bell";
    CHECKS.CheckNumber = i == 1 ? "5001" : "6001";
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "12345";
    CHECKS.Done = i == 1 ? "Y" : "";
  });
  definition.labelHeight = "11";
  const std::string mend =
      ": give it another Check Number in the blank check form (Print Blank Checks, Open), or number the blank "
      "checks again with Set Check Numbers";
  Script script;
  script.on("").answerMessage(
      ui::ButtonOk,
      "These checks were not printed:\nAnn Lee (check 4417): its check number is already on another check of its "
      "account, Bea Lee (check 4417), a blank check" +
          mend +
          " (4418 is free)\nBea Lee (check 4417): its check number is already on another check of its account, Ann "
          "Lee (check 4417), a blank check" +
          mend +
          " (4419 is free)\nCal Lee (check 05001): its check number is already on another check of its account, F "
          "Ames (check 5001), printed" +
          mend + " (5002 is free)");
  choose(script, false);
  call(script, "PrintBlankChecks1UpNoRegister");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(namesByPage(pages()), (std::vector<Rows>{{"Dee Lee"}}));
}

TEST_F(PrintBlank, EachCheckCarriesItsOwnPictureInAHalfInchSquare) {
  const std::string wide = MakePictureFile(PictureKind::Pcx, 400, 100);
  const std::string gif = MakePictureFile(PictureKind::Gif, 30, 30);
  addBlanks({{"Ann", wide}, {"Bea", ""}, {"Cal", gif}});
  for (const char* sheet : {"PrintBlankChecks3Up", "PrintBlankChecks1UpNoRegister"}) {
    SCOPED_TRACE(sheet);
    printer->jobs.clear();
    print(sheet);
    ASSERT_EQ(pages().size(), 1u);
    const std::vector<report::ImageItem> got = images(pages()[0]);
    ASSERT_EQ(got.size(), 2u);  // Bea has none, and Ann's is not repeated on hers
    const bool threeUp = std::string(sheet) == "PrintBlankChecks3Up";
    const int x = 250 - 10 + (threeUp ? 573 : 594), y = 125 + 10 + (threeUp ? 344 : 333);
    EXPECT_EQ(got[0].data, wide);
    EXPECT_EQ(got[1].data, gif);
    // 400 x 100 keeps its shape in the half-inch square, centred down.
    EXPECT_EQ(std::tuple(got[0].x, got[0].y, got[0].width, got[0].height), std::tuple(x, y + 187, 500, 125));
    EXPECT_EQ(std::tuple(got[1].x, got[1].y, got[1].width, got[1].height), std::tuple(x, y + 2 * 3500, 500, 500));
  }
  // On paper: the wide picture across the square, red on the left, blue on
  // the right, the paper white above and below it.
  const QImage img = report::renderImage(pages()[0], kDpi);
  const int x0 = static_cast<int>((250 - 10 + 594) * kPx), y0 = static_cast<int>((125 + 10 + 333) * kPx);
  const int side = static_cast<int>(500 * kPx);
  EXPECT_EQ(img.pixelColor(x0 + side / 4, y0 + side / 2).red(), 255);
  EXPECT_EQ(img.pixelColor(x0 + 3 * side / 4, y0 + side / 2).blue(), 255);
  EXPECT_EQ(img.pixelColor(x0 + 3 * side / 4, y0 + side - 3), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(x0 + side / 4, y0 + 3), QColor(Qt::white));
}

// The MICR line of each check on a three-up page at 300 dots per inch: at its
// positions from the check's right edge, 0.042 inch lower on the blank face
// than on check stock, moved by the definition's shifts, to within 0.01 inch,
// eight characters to the inch within 2%.
TEST_F(PrintBlank, TheMicrLineLiesAtItsPlaceAtEightToTheInch) {
  definition.xAdj = "0.05";
  definition.yAdj = "-0.03";
  addBlanks({{"Ann", ""}}, "4417");
  addBlanks({{"Bea", ""}}, "4418");
  print("PrintBlankChecks3Up");
  ASSERT_EQ(pages().size(), 1u);
  // The check's right edge is the paper's (8.5 inches); position 56 begins 7.3125 inches
  // (to the thousandth) from it.
  const int x = 8500 - 7313 + 50, y = 125 + 10 + 3000 - 30;
  const QImage page = report::renderImage(pages()[0], kDpi);
  expectMicrLines(page, kDpi, placedMicrLine("4417", "071000013", "12D345"), {{x, y}});
  expectMicrLines(page, kDpi, placedMicrLine("4418", "071000013", "12D345"), {{x, y + 3500}});
}

TEST_F(PrintBlank, APdfFileCarriesThePrintedLinesToWriteOn) {
  addBlanks({{"Ann", MakePictureFile(PictureKind::Jpeg, 20, 20)}});
  const std::string pdf = path("blank.pdf");
  print("PrintBlankChecks1UpNoRegister", pdf);
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing from " << pdf;
  // Each line of underscores fills its box, cut where the box ends.
  EXPECT_TRUE(std::regex_search(text, std::regex("_{85,}\\s+Dollars"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Memo\\s*_{39,}\\s+_{39,}"))) << text;
  EXPECT_NE(text.find("Payable In U.S. Funds"), std::string::npos);
  EXPECT_NE(text.find("Prairie State Bank"), std::string::npos);
}

}  // namespace
}  // namespace tolve::testing
