// Every check the bank takes, once: no check number twice on one account
// (said at the form with the next free one, refused at printing, a reprint
// of a printed check allowed), no check without its account number, an
// undated check dated the day it prints, a month's drafts drawn once, draft
// numbers that never pass ten digits, the refusals of a run said before it
// asks anything, each with its mend, and a check printed at another station
// keeping what it printed; numbers compared as numbers, a draft passing over
// a number its account holds, every fault of a check named once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/values/picture.h"
#include "print_fixture.h"
#include "shell/claims/claims.h"
#include "tests/support/pdf_text.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/SelectClient.h"
#include "windows/UpdateChecks.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

// The pages of a PDF file as pdftotext reads them.
std::vector<std::string> pdfPages(const std::string& pdf) {
  std::vector<std::string> pages;
  const std::string all = PdfText(pdf);
  for (size_t at = 0; at < all.size();) {
    const size_t end = std::min(all.find('\f', at), all.size());
    if (end > at) pages.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return pages;
}

// A check of the table: who, its number, account, date and printed mark, and
// why it is refused ("" when it prints).
struct OnceCase {
  const char* last;
  const char* number;
  const char* account;
  int32_t date;
  const char* done;
  const char* why;
};

const int32_t kMarch1 = date::fromMDY(3, 1, 2024);
const int32_t kMarch10 = date::fromMDY(3, 10, 2024);

// In last-name order, as every face prints. Ames's check 1001 is printed;
// Eddy's 1001 is on another account.
const OnceCase kChecks[] = {
    {"Ames", "1001", "123456", kMarch1, "Y", ""},
    {"Bell", "1001", "123456", kMarch10, "",
     "its check number is already on another check of its account, F Ames (check 1001), printed: give it another "
     "Check Number in the check form (Post Checks To Print, Open) (1002 is free)"},
    {"Cole", "1002", "", kMarch10, "",
     "it has no account number: type its Account Number in the check form (Post Checks To Print, Open)"},
    {"Dunn", "1003", "123456", 0, "", ""},
    {"Eddy", "1001", "654321", kMarch10, "", ""},
};

class ChecksOnce : public PrintOnStockTest {
 protected:
  std::vector<int64_t> addTable() {
    return addRecords(CHECKS, std::vector<OnceCase>(std::begin(kChecks), std::end(kChecks)), [](const OnceCase& c) {
      CHECKS.FirstName = "F";
      CHECKS.LastName = c.last;
      CHECKS.CheckName = std::string("F ") + c.last;
      CHECKS.Address = std::string(c.last) + " Street";
      CHECKS.CheckNumber = c.number;
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = c.account;
      CHECKS.CheckDate = c.date;
      CHECKS.Done = c.done;
      CHECKS.Amount.setText("5.00");
    });
  }
  // The definition browse, noting what was said before it opened.
  void noteMessagesBeforeDefinition(const Script& script) {
    registry.registerProcedure("BrowseDynaLbls", [this, &script] {
      saidBeforeDefinition = script.messages().size();
      definition.load();
      globals().ProcedureResponse = Response::Completed;
    });
  }
  size_t saidBeforeDefinition = 0;
};

// Every check face, to a PDF file read back: the check whose number a
// printed check of the account holds and the one without an account number
// print and post nothing and are said, with their mends, before the run asks
// anything; the undated one prints and is stored with the day it printed;
// the same number on another account prints; a reprint of the printed check
// goes out again. On the check face each page's MICR line is measured.
TEST_F(ChecksOnce, EveryFaceRefusesATakenNumberAndABlankAccountFirstAndDatesAnUndatedCheck) {
  const std::string today = "Customer authorization obtained " + picture::format(date::today(), "@D1");
  for (const char* face : {"PrintTaggedChecks", "PrintChecksStyle1", "PrintChecksStyle2", "ReprintTaggedChecks"}) {
    SCOPED_TRACE(face);
    const bool reprint = std::string(face) == "ReprintTaggedChecks";
    definition.labelHeight = std::string(face) == "PrintChecksStyle2" ? "3.458" : "10.427";
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) ASSERT_EQ(CHECKS.erase(), 0);
    ReleaseFile(CHECKS);
    const auto pointers = addTable();
    tag(ChecksToPrintTagTable, pointers);
    tag(PrintedChecksTagTable, pointers);
    const std::string pdf = path(std::string(face) + ".pdf");
    Script script;
    noteMessagesBeforeDefinition(script);
    script.on("").answerMessage(ui::ButtonOk, "These checks were not printed:");
    choose(script, false, 1, pdf);
    call(script, face);
    ASSERT_TRUE(script.finished()) << script.leftOver();

    const std::string told = script.messages().at(0).request.text;
    EXPECT_EQ(saidBeforeDefinition, 1u) << "the refusals come before any question";
    std::vector<std::string> printed;
    for (const OnceCase& c : kChecks) {
      const std::string named = std::string("F ") + c.last + " (check " + c.number + "): ";
      if (*c.why)
        EXPECT_NE(told.find(named + c.why), std::string::npos) << told;
      else
        EXPECT_EQ(told.find(named), std::string::npos) << told;
      if (!*c.why && (reprint || !*c.done)) printed.push_back(c.last);
    }
    const std::vector<std::string> pages = pdfPages(pdf);
    std::vector<std::string> onPages;
    for (const std::string& page : pages)
      for (const OnceCase& c : kChecks)
        if (page.find(std::string(c.last) + " Street") != std::string::npos) onPages.push_back(c.last);
    EXPECT_EQ(onPages, printed);
    for (const std::string& page : pages) {
      if (page.find("Dunn Street") != std::string::npos) {
        EXPECT_NE(page.find(today), std::string::npos) << page;
      }
    }
    if (std::string(face) == "PrintTaggedChecks") {
      ASSERT_EQ(pages.size(), 2u);
      const std::vector<LinePlace> places{{8500 - 7313, 125 + 2958}, {8500 - 7313, 125 + 9885}};
      expectMicrLines(pdfPage(pdf, 1, 300), 300, placedMicrLine("1003", "071000013", "123456"), places, 1);
      expectMicrLines(pdfPage(pdf, 2, 300), 300, placedMicrLine("1001", "071000013", "654321"), places, 1);
    }
    EXPECT_EQ(rows({"LastName", "Done", "CheckDate"}),
              (Rows{"Ames|Y|" + std::to_string(kMarch1), "Bell||" + std::to_string(kMarch10),
                    "Cole||" + std::to_string(kMarch10), "Dunn|Y|" + std::to_string(date::today()),
                    "Eddy|Y|" + std::to_string(kMarch10)}));
  }
}

// A run whose every check is refused says why and asks nothing.
TEST_F(ChecksOnce, ARunWhoseEveryCheckIsRefusedAsksNothing) {
  const auto pointers = addTable();
  tag(ChecksToPrintTagTable, {pointers[1], pointers[2]});
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "These checks were not printed:");
  call(script, "PrintTaggedChecks");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(script.messages().size(), 1u);
  EXPECT_TRUE(script.printerDialogs().empty());
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Ames|Y", "Bell|", "Cole|", "Dunn|", "Eddy|"}));
}

// Numbers as a bank's sorter reads them, on one account: "05001" is the
// printed 5001; two waiting checks of one number printing in one run are
// both refused, each offered a number of its own; a check tagged alone
// prints beside an untagged one of its number (the bank sees one); a check
// for nothing is refused; every fault of a check is named, the check once.
TEST_F(ChecksOnce, NumbersAsTheBankReadsThemEachClashItsOwnFreeNumberAndEveryFaultOnce) {
  struct Case {
    const char *last, *number, *transit, *amount, *done;
    bool tagged;
  };
  const Case cases[] = {
      {"Ames", "5001", "071000013", "5.00", "Y", false},
      {"Bell", "05001", "071000013", "5.00", "", true},
      {"Cole", "1005", "071000013", "5.00", "", true},
      {"Dunn", "1005", "071000013", "5.00", "", true},
      {"Eddy", "04417", "071000013", "5.00", "", true},
      {"Fox", "4417", "071000013", "5.00", "", true},
      {"Gray", "7001", "071000013", "5.00", "", true},
      {"Hale", "7001", "071000013", "5.00", "", false},
      {"Ives", "", "", "0", "", true},
  };
  std::vector<int64_t> tagged;
  const auto pointers = addRecords(CHECKS, std::vector<Case>(std::begin(cases), std::end(cases)), [](const Case& c) {
    CHECKS.FirstName = "F";
    CHECKS.LastName = c.last;
    CHECKS.CheckName = std::string("F ") + c.last;
    CHECKS.CheckNumber = c.number;
    CHECKS.Transit = c.transit;
    CHECKS.AccountNumber = "905-12";
    CHECKS.Amount.setText(c.amount);
    CHECKS.Done = c.done;
  });
  for (size_t i = 0; i < pointers.size(); ++i)
    if (cases[i].tagged) tagged.push_back(pointers[i]);
  tag(ChecksToPrintTagTable, tagged);
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "These checks were not printed:");
  choose(script, false);
  call(script, "PrintTaggedChecks");
  ASSERT_TRUE(script.finished()) << script.leftOver();
  const std::string told = script.messages().at(0).request.text;
  const std::string in = " in the check form (Post Checks To Print, Open)";
  const std::string taken = ": its check number is already on another check of its account, ";
  const std::string mend = ": give it another Check Number" + in;
  for (const std::string& said :
       {"F Bell (check 05001)" + taken + "F Ames (check 5001), printed" + mend + " (5002 is free)",
        "F Cole (check 1005)" + taken + "F Dunn (check 1005), printing in this run" + mend + " (1006 is free)",
        "F Dunn (check 1005)" + taken + "F Cole (check 1005), printing in this run" + mend + " (1007 is free)",
        "F Eddy (check 04417)" + taken + "F Fox (check 4417), printing in this run" + mend + " (4418 is free)",
        "F Fox (check 4417)" + taken + "F Eddy (check 04417), printing in this run" + mend + " (4419 is free)",
        "F Ives: its transit number is not nine digits; correct the Transit" + in +
            "; and it has no check number: type its Check Number" + in + "; and its amount is $0.00: type its Amount" +
            in}) {
    EXPECT_NE(told.find(said), std::string::npos) << said << "\n---\n" << told;
  }
  for (const char* who : {"F Bell", "F Cole", "F Dunn", "F Eddy", "F Fox", "F Ives"}) {
    size_t named = 0;
    for (size_t at = told.find(std::string("\n") + who); at != std::string::npos;
         at = told.find(std::string("\n") + who, at + 1))
      ++named;
    EXPECT_EQ(named, 1u) << who << " named once: " << told;
  }
  EXPECT_EQ(told.find("Gray"), std::string::npos) << told;
  EXPECT_EQ(pageTexts().size(), 1u);
  EXPECT_EQ(rows({"LastName", "Done"}),
            (Rows{"Ames|Y", "Bell|", "Cole|", "Dunn|", "Eddy|", "Fox|", "Gray|Y", "Hale|", "Ives|"}));
}

// A reprint of a printed check with no date takes the day it prints and
// keeps it; a printed check for $0.00 is no check to print again.
TEST_F(ChecksOnce, AReprintOfAnUndatedCheckIsDatedAndStoredAndNoneIsForNothing) {
  const auto pointers = addRecords(CHECKS, std::vector<int>{1, 2}, [](int i) {
    CHECKS.FirstName = "F";
    CHECKS.LastName = i == 1 ? "Ames" : "Bell";
    CHECKS.CheckName = "F Ames";
    CHECKS.Address = "Ames Street";
    CHECKS.CheckNumber = std::to_string(1000 + i);
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "123456";
    CHECKS.Amount.setText(i == 1 ? "5.00" : "0");
    CHECKS.Done = "Y";
  });
  tag(PrintedChecksTagTable, pointers);
  const std::string pdf = path("reprint.pdf");
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "F Bell (check 1002): its amount is $0.00: type its Amount");
  choose(script, false, 1, pdf);
  call(script, "ReprintTaggedChecks");
  ASSERT_TRUE(script.finished()) << script.leftOver();
  const std::vector<std::string> pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("Customer authorization obtained " + picture::format(date::today(), "@D1")),
            std::string::npos)
      << pages[0];
  EXPECT_EQ(rows({"LastName", "Done", "CheckDate"}), (Rows{"Ames|Y|" + std::to_string(date::today()), "Bell|Y|0"}));
}

// ---- Monthly drafts ----

class DraftsOnce : public ChecksOnce {
 protected:
  // Drafts with five left, last drawn on the day given.
  std::vector<int64_t> addDrafts(const std::vector<std::pair<std::string, int32_t>>& drafts) {
    return addRecords(CHECKS, drafts, [](const std::pair<std::string, int32_t>& d) {
      CHECKS.FirstName = "F";
      CHECKS.LastName = d.first;
      CHECKS.CheckName = "F " + d.first;
      CHECKS.Address = d.first + " Street";
      CHECKS.DraftDay = "5";
      CHECKS.DraftsLeft = "5";
      CHECKS.CheckNumber = "900";
      CHECKS.CheckDate = d.second;
      CHECKS.Amount.setText("25.00");
      CHECKS.Transit = "071000013";
      CHECKS.AccountNumber = "123456";
    });
  }
  // Prints the tagged drafts to `pdf` from `start`, the drafts drawn this
  // month answered `again`; what each page of the file names.
  std::vector<std::string> draw(const std::string& start, const std::string& pdf, int again,
                                const char* refused = nullptr) {
    Script script;
    noteMessagesBeforeDefinition(script);
    if (refused) script.on("").answerMessage(ui::ButtonOk, refused);
    script.on("").answerMessage(again, "These drafts were drawn this month already:");
    choose(script, false, 1, pdf);
    globals().LastCheckNumber = start;
    call(script, "PrintTaggedDrafts");
    EXPECT_TRUE(script.finished()) << script.leftOver();
    EXPECT_EQ(saidBeforeDefinition, refused ? 2u : 1u) << "named before anything else is asked";
    for (const ui::headless::Message& m : script.messages())
      if (m.request.text.find("drawn this month already") != std::string::npos) {
        EXPECT_EQ(m.request.defaultButton, ui::ButtonNo);
        asked.push_back(m.request.text);
      }
    std::vector<std::string> names;
    for (const std::string& page : pdfPages(pdf))
      for (const char* last : {"Gray", "Hale", "Ives"})
        if (page.find(std::string(last) + " Street") != std::string::npos) names.push_back(last);
    return names;
  }
  std::vector<std::string> asked;
};

// From 9999999999 the first draft takes it and the next, past ten digits,
// is refused with the reason before anything is asked; the starting number
// is left blank, never cut. A draft drawn this month already (by its last
// draft date) is named and drawn again only when the user says so: a second
// run in the month draws nothing twice unless told to.
TEST_F(DraftsOnce, AMonthIsDrawnOnceAndNoDraftNumberPassesTenDigits) {
  const int32_t march2 = date::fromMDY(3, 2, 2024), february15 = date::fromMDY(2, 15, 2024);
  tag(DraftsTagTable, addDrafts({{"Gray", march2}, {"Hale", february15}, {"Ives", february15}}));
  const std::vector<LinePlace> places{{8500 - 7313, 125 + 2958}, {8500 - 7313, 125 + 9885}};

  const std::string first = path("first.pdf");
  EXPECT_EQ(draw("9999999999", first, ui::ButtonNo,
                 "F Ives: its check number 10000000000 would be longer than the 10 digits a check number holds"),
            (std::vector<std::string>{"Hale"}));
  expectMicrLines(pdfPage(first, 1, 300), 300, placedMicrLine("9999999999", "071000013", "123456"), places, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("F Gray, last drawn 03/02/2024"), std::string::npos) << asked[0];
  EXPECT_EQ(asked[0].find("Hale"), std::string::npos) << asked[0];
  EXPECT_EQ(std::string(text::trim(globals().LastCheckNumber.text())), "");
  const std::string today = std::to_string(date::today()), before = std::to_string(february15);
  EXPECT_EQ(rows({"LastName", "CheckNumber", "CheckDate", "X2"}),
            (Rows{"Gray|900|" + std::to_string(march2) + "|5", "Hale|9999999999|" + today + "|4",
                  "Ives|900|" + before + "|5"}));

  // The month run again: Gray and Hale are named and left; Ives is drawn.
  const std::string second = path("second.pdf");
  EXPECT_EQ(draw("5001", second, ui::ButtonNo), (std::vector<std::string>{"Ives"}));
  expectMicrLines(pdfPage(second, 1, 300), 300, placedMicrLine("5001", "071000013", "123456"), places, 1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("F Gray"), std::string::npos) << asked[1];
  EXPECT_NE(asked[1].find("F Hale, last drawn 03/15/2024"), std::string::npos) << asked[1];
  EXPECT_EQ(rows({"LastName", "X2"}), (Rows{"Gray|5", "Hale|4", "Ives|4"}));

  // Told to, the run draws them again.
  EXPECT_EQ(draw("6001", path("third.pdf"), ui::ButtonYes), (std::vector<std::string>{"Gray", "Hale", "Ives"}));
  EXPECT_EQ(rows({"LastName", "CheckNumber", "X2"}), (Rows{"Gray|6001|4", "Hale|6002|3", "Ives|6003|3"}));
}

// A draft passes over a number its account holds (a printed check, a
// blank check, a draft drawn before: the bank would see it twice), and the
// run says which once it ends. Drawn again from 9999999998 after the user
// said so, the draft past ten digits is said at once, before anything else
// is asked; from 9999999999 no draft takes the number one has.
TEST_F(DraftsOnce, ADraftPassesOverANumberItsAccountHoldsAndSaysWhich) {
  const int32_t february15 = date::fromMDY(2, 15, 2024);
  tag(DraftsTagTable, addDrafts({{"Gray", february15}, {"Hale", february15}, {"Ives", february15}}));
  addRecords(CHECKS, std::vector<int>{1}, [](int) {
    CHECKS.FirstName = "F";
    CHECKS.LastName = "Ames";
    CHECKS.CheckName = "F Ames";
    CHECKS.CheckNumber = "5002";
    CHECKS.Transit = "071000013";
    CHECKS.AccountNumber = "123456";
    CHECKS.Amount.setText("5.00");
    CHECKS.Done = "Y";
  });
  addRecords(BLANK, std::vector<int>{1}, [](int) {
    BLANK.FirstName = "B";
    BLANK.LastName = "Lee";
    BLANK.CheckNumber = "05004";
    BLANK.Transit = "071000013";
    BLANK.AccountNumber = "12-34-56";
  });
  Script script;
  choose(script, false, 1, path("drafts.pdf"));
  script.on("").answerMessage(ui::ButtonOk,
                              "These drafts passed over numbers their accounts hold:\nF Hale, draft 5003: 5002 is on F "
                              "Ames (check 5002), printed\nF Ives, draft 5005: 5004 is on B Lee (check 05004), a blank "
                              "check");
  globals().LastCheckNumber = "5001";
  call(script, "PrintTaggedDrafts");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(rows({"LastName", "CheckNumber"}), (Rows{"Gray|5001", "Hale|5003", "Ives|5005", "Ames|5002"}));
  EXPECT_EQ(std::string(text::trim(globals().LastCheckNumber.text())), "5006");

  // Drawn this month now: drawn again from 9999999998, Ives's number would
  // pass ten digits, said as soon as the user says to draw them again.
  Script again;
  noteMessagesBeforeDefinition(again);
  again.on("").answerMessage(ui::ButtonYes, "These drafts were drawn this month already:");
  again.on("").answerMessage(ui::ButtonOk,
                             "F Ives: its check number 10000000000 would be longer than the 10 digits a check "
                             "number holds");
  choose(again, false, 1, path("again.pdf"));
  globals().LastCheckNumber = "9999999998";
  call(again, "PrintTaggedDrafts");
  EXPECT_TRUE(again.finished()) << again.leftOver();
  EXPECT_EQ(saidBeforeDefinition, 2u) << "said before the definition is asked";
  EXPECT_EQ(rows({"LastName", "CheckNumber"}), (Rows{"Gray|9999999998", "Hale|9999999999", "Ives|5005", "Ames|5002"}));

  // From 9999999999 every draft meets Hale's: none is drawn.
  Script third;
  third.on("").answerMessage(ui::ButtonOk,
                             "F Gray: its check number 10000000000 would be longer than the 10 digits a check "
                             "number holds");
  globals().LastCheckNumber = "9999999999";
  call(third, "PrintTaggedDrafts");
  EXPECT_TRUE(third.finished()) << third.leftOver();
  EXPECT_TRUE(third.printerDialogs().empty());
  EXPECT_EQ(rows({"LastName", "CheckNumber"}), (Rows{"Gray|9999999998", "Hale|9999999999", "Ives|5005", "Ames|5002"}));
}

// ---- The check form ----

// Select Client takes the client's stored number, which a printed check of
// the same account holds: OK says so and offers the next free number (Yes
// takes it); No leaves the form open on the number. Where typed, a transit
// without an account number is said and not saved.
TEST_F(ChecksOnce, TheFormSaysANumberTheAccountHoldsWithTheNextFreeOneAndABlankAccount) {
  addTable();
  addRecords(MAIL, std::vector<int>{1}, [](int) {
    MAIL.FirstName = "F";
    MAIL.LastName = "Ames";
    MAIL.Transit = "071000013";
    MAIL.AccountNumber = "123456";
    MAIL.CheckNumber = "1001";
  });
  Script script;
  script.on("PostChecks").press(checksList::Insert).press(checksList::Insert).press(checksList::Close);
  script.on("UpdateChecks")
      .press(checkForm::SelectClient)
      .press(checkForm::OK)
      .answerMessage(ui::ButtonNo,
                     "Check number 1001 is already on another check of this account: F Ames (check "
                     "1001), printed.")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, checkForm::CHE_CheckNumber), "1001"); })
      .press(checkForm::OK)
      .answerMessage(ui::ButtonYes, "Give this check the next free number, 1002?")
      // The second check: a transit without an account number.
      .type(checkForm::CHE_Transit, "071000013")
      .type(checkForm::CHE_CheckNumber, "2001")
      .press(checkForm::OK)
      .answerMessage(ui::ButtonOk, "The check has a transit number but no account number.")
      .type(checkForm::CHE_AccountNumber, "777")
      .press(checkForm::OK);
  script.on("SelectClient").press(win::SelectClient::Select);
  call(script, "PostChecks");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  const Rows stored = rows({"LastName", "CheckNumber", "AccountNumber"});
  ASSERT_EQ(stored.size(), 7u);
  EXPECT_EQ(stored[5], "Ames|1002|123456");  // Cole's 1002 is on no account
  EXPECT_EQ(stored[6], "|2001|777");
}

// A printed check's amount changes only when the user confirms it: the
// default keeps the check as printed.
TEST_F(ChecksOnce, APrintedChecksAmountChangesOnlyWhenConfirmed) {
  const auto pointers = addTable();
  for (int answer : {ui::ButtonNo, ui::ButtonYes}) {
    SCOPED_TRACE(answer);
    AcquireFile(CHECKS);
    ASSERT_EQ(CHECKS.getByPointer(pointers[0]), 0);
    Script script;
    auto& form = script.on("UpdateChecks")
                     .type(checkForm::CHE_Amount, "999.99")
                     .press(checkForm::OK)
                     .answerMessage(answer, "This check has been printed");
    if (answer == ui::ButtonNo) form.press(checkForm::Cancel).answerMessageIfAsked(ui::ButtonNo);
    call(script, "UpdateChecks", Request::Change);
    ReleaseFile(CHECKS);
    EXPECT_TRUE(script.finished()) << script.leftOver();
    const Rows stored = rows({"LastName", "Amount"});
    EXPECT_EQ(stored[0], answer == ui::ButtonNo ? "Ames|5.00" : "Ames|999.99");
    for (const ui::headless::Message& m : script.messages()) {
      if (m.request.text.find("has been printed") != std::string::npos) {
        EXPECT_EQ(m.request.defaultButton, ui::ButtonNo);
      }
    }
  }
}

// Station B types a new amount into a check station A is printing: refused
// while A holds it; after A's run, B's OK is told the check was printed
// meanwhile and the form shows it as stored, naming what B typed; B's next
// OK stores nothing over the printed check.
TEST_F(ChecksOnce, ACheckPrintedAtAnotherStationKeepsWhatItPrinted) {
  if (!isSecondStation()) {
    addChecks({{.first = "Al", .last = "Ames", .amount = "125.50", .number = "1001", .id = 1}});
    tag(ChecksToPrintTagTable, {1});
  }
  onTwoStations(
      dir_,
      [&] {
        AcquireFile(CHECKS);
        CHECKS.watch();  // as the checks list reads the check it opens
        ASSERT_EQ(CHECKS.getByPointer(1), 0);
        Script script;
        script.on("UpdateChecks")
            .type(checkForm::CHE_Amount, "999.99")
            .check([this](ui::Window&) {
              tellOtherStation(dir_, "typed");
              ASSERT_TRUE(heardFromOtherStation(dir_, "holding"));
            })
            .press(checkForm::OK)
            .answerMessage(ui::ButtonOk, "cannot be changed until that printing has ended")
            .check([this](ui::Window&) {
              tellOtherStation(dir_, "refused");
              ASSERT_TRUE(heardFromOtherStation(dir_, "printed"));
            })
            .press(checkForm::OK)
            .answerMessage(ui::ButtonOk, "This record was changed by another station.")
            .answerMessage(ui::ButtonOk, "This check was printed at another station meanwhile")
            .check([](ui::Window& w) {
              EXPECT_EQ(shown(w, checkForm::CHE_Amount), "$***125.50");
              EXPECT_EQ(shown(w, checkForm::CHE_Done), "1");  // ticked
            })
            .press(checkForm::OK);
        call(script, "UpdateChecks", Request::Change);
        ReleaseFile(CHECKS);
        EXPECT_TRUE(script.finished()) << script.leftOver();
        std::string told;
        for (const ui::headless::Message& m : script.messages()) told += m.request.text + "\n";
        EXPECT_NE(told.find("What you had typed was not saved:\nPay Exactly: 999.99"), std::string::npos) << told;
        EXPECT_EQ(rows({"LastName", "Amount", "Done"}), Rows{"Ames|125.50|Y"});
      },
      [](const std::filesystem::path& shared) {
        ASSERT_TRUE(heardFromOtherStation(shared, "typed"));
        Script script;
        choose(script, true);
        script.on("PrintPreview")
            .check([&](ui::Window&) {
              tellOtherStation(shared, "holding");
              EXPECT_TRUE(heardFromOtherStation(shared, "refused"));
            })
            .press(win::PrintPreview::PrintButton);
        script.on("PrintPreview/PrintWindow").press(win::PrintPreview::PrintWindow::PrintOk);
        script.on("ReportPreviewKit").press(win::ReportPreviewKit::KitOk);
        expectOk(ui::headless::run(
            script, [&] { CallProcedure("PrintTaggedChecks"); }, false));
        EXPECT_EQ(rows({"LastName", "Amount", "Done"}), Rows{"Ames|125.50|Y"});
        tellOtherStation(shared, "printed");
      });
}

}  // namespace
}  // namespace tolve::testing
