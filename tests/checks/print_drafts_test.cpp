// Printing the tagged drafts: numbered from the starting number typed in the
// drafts list, posted only once their pages reached the printer (the number
// typed kept otherwise), what is told when a draft could not be printed or
// saved, the draft face on the fake printer and in a PDF file with its MICR
// line, and two stations printing at once.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <functional>
#include <regex>
#include <set>
#include <thread>
#include <variant>

#include "platform/data/sqlite/collation/collation.h"
#include "platform/report/render.h"
#include "shell/claims/claims.h"
#include "print_fixture.h"
#include "tests/support/pdf_text.h"
#include "windows/EnterCheckNumber.h"
#include "windows/MonthlyDrafts.h"
#include "windows/PostMonthlyDrafts.h"
#include "windows/PrintChecksAllsForm.h"
#include "windows/PrintPreview.h"
#include "windows/SelectClient.h"
#include "windows/ReportPreviewKit.h"
#include "windows/StockProgress.h"
#include "windows/PostChecks.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace draftsList = win::MonthlyDrafts;
namespace startNumber = win::EnterCheckNumber;

namespace printing = win::PrintPreview::PrintWindow;

namespace progress = win::StockProgress;

struct Draft {
  std::string first, last, left;
  std::string transit = "071000013";
};

class PrintDrafts : public PrintOnStockTest {
 protected:
  std::vector<int64_t> addDrafts(const std::vector<Draft>& drafts) {
    return addRecords(CHECKS, drafts, [](const Draft& d) {
      CHECKS.FirstName = d.first;
      CHECKS.LastName = d.last;
      CHECKS.CheckName = d.first + " " + d.last;
      CHECKS.DraftDay = "5";
      CHECKS.DraftsLeft = d.left;
      CHECKS.CheckNumber = "900";
      CHECKS.CheckDate = date::fromMDY(2, 15, 2024);
      CHECKS.Amount.setText("25.00");
      CHECKS.Transit = d.transit;
      CHECKS.AccountNumber = "123456";
      CHECKS.Phone = "(309) 555-1234";
    });
  }
  // Cole, Ames and Berg with 3, 1 and "03" drafts left.
  std::vector<int64_t> addThree() {
    return addDrafts({{"Cy", "Cole", "3"}, {"Al", "Ames", "1"}, {"Bo", "Berg", "03"}});
  }
  static void tag(const std::vector<int64_t>& pointers) { PrintOnStockTest::tag(DraftsTagTable, pointers); }
  // Runs the report from `start` as the drafts list's "Continue" would.
  void print(Script& script, const std::string& start) {
    globals().LastCheckNumber = start;
    call(script, "PrintTaggedDrafts");
  }
  static std::string lastCheckNumber() { return std::string(text::trimRight(globals().LastCheckNumber.text())); }
  // Each page's last name and the number printed on it.
  Rows printed() const {
    Rows out;
    for (const std::string& text : pageTexts()) {
      std::string row;
      for (const char* last : {"Ames", "Berg", "Cole"})
        if (text.find(last) != std::string::npos) row = last;
      std::smatch m;
      if (std::regex_search(text, m, std::regex("C([0-9]+)C A071000013A +123456C"))) row += " " + m[1].str();
      out.push_back(row);
    }
    return out;
  }
};

TEST_F(PrintDrafts, TaggedDraftsPrintNumberedFromTheStartTypedAndArePostedOnceAfterTheJob) {
  struct Case {
    const char* typed;
    Rows pages;
    const char* next;
  };
  // Leading zeros typed stay on the first draft only.
  const Case cases[] = {{"1001", {"Ames 1001", "Berg 1002", "Cole 1003"}, "1004"},
                        {"0099", {"Ames 0099", "Berg 100", "Cole 101"}, "102"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    AcquireFile(CHECKS);
    ASSERT_EQ(CHECKS.empty(), 0);
    ReleaseFile(CHECKS);
    printer->jobs.clear();
    addThree();
    globals().LastCheckNumber = "";
    // Tagged in the drafts list, printed in two copies from the number typed.
    Script script;
    script.on("MonthlyDrafts").press(draftsList::TagAll).press(draftsList::PrintTagged).press(draftsList::Close);
    script.on("EnterCheckNumber").type(startNumber::Glo_LastCheckNumber, c.typed).press(startNumber::Continue);
    choose(script, false, 2, {}, "EnterCheckNumber");
    call(script, "MonthlyDrafts");
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].settings.copies, 2);
    EXPECT_EQ(printed(), c.pages);
    // Each written once, whatever the copies: Ames' last draft drops out.
    const std::string n1 = c.pages[0].substr(5), n2 = c.pages[1].substr(5), n3 = c.pages[2].substr(5);
    const std::string today = std::to_string(date::fromMDY(3, 15, 2024));
    EXPECT_EQ(rows({"LastName", "CheckNumber", "CheckDate", "X2"}),
              (Rows{"Cole|" + n3 + "|" + today + "|2", "Ames|" + n1 + "|" + today + "|0",
                    "Berg|" + n2 + "|" + today + "|2"}));
    EXPECT_NE(pageTexts()[0].find("03/15/24"), std::string::npos);
    // The next opening offers the number after the last draft printed.
    Script again;
    again.on("EnterCheckNumber")
        .check([&c](ui::Window& w) { EXPECT_EQ(shown(w, startNumber::Glo_LastCheckNumber), c.next); })
        .press(startNumber::Cancel);
    call(again, "EnterCheckNumber");
  }
}

// A client with drafts gets a monthly draft ("Post Monthly Draft") and a
// check ("Select Client") through the check form. The draft prints from the
// drafts list alone: the checks list and its total leave it out, and neither
// style nor "Print Taged Checks" prints it, before or after its own printing;
// the check prints as a check.
TEST_F(PrintDrafts, ADraftPrintsOnlyFromTheDraftsListAndItsClientsCheckPrintsAsACheck) {
  addDraftClient();
  {
    Script script;
    script.on("PostChecks").press(checksList::Insert).press(checksList::Insert);
    script.on("UpdateChecks").press(checkForm::PostMonthlyDraft).press(checkForm::OK);
    script.on("PostMonthlyDrafts").press(win::PostMonthlyDrafts::Select);
    script.on("UpdateChecks").press(checkForm::SelectClient).press(checkForm::OK);
    script.on("SelectClient").press(win::SelectClient::Select);
    script.on("PostChecks")
        .check([](ui::Window& w) {
          EXPECT_EQ(listed(w), Rows{"Nina Smith"});
          EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$40.00");
        })
        .press(checksList::Close);
    call(script, "PostChecks");
  }
  ASSERT_EQ(rows({"X1", "X2", "Done"}), (Rows{"5|12|", "||"}));
  // The draft printed from its list.
  {
    Script script;
    script.on("MonthlyDrafts").press(draftsList::TagAll).press(draftsList::PrintTagged).press(draftsList::Close);
    script.on("EnterCheckNumber").type(startNumber::Glo_LastCheckNumber, "7001").press(startNumber::Continue);
    choose(script, false, 1, {}, "EnterCheckNumber");
    call(script, "MonthlyDrafts");
  }
  ASSERT_EQ(firstOnEachPage("C[0-9]+C"), Rows{"C7001C"});
  // Each way of printing the checks, the check unprinted again before each.
  using Start = std::function<void(Script&)>;
  const std::pair<const char*, Start> ways[] = {
      {"Style 1",
       [](Script& s) {
         s.on("PostChecks").press(checksList::PrintAll).press(checksList::Close);
         s.on("PrintChecksAllsForm").press(win::PrintChecksAllsForm::Style1);
         choose(s, false, 1, {}, "PrintChecksAllsForm");
       }},
      {"Style 2",
       [](Script& s) {
         s.on("PostChecks").press(checksList::PrintAll).press(checksList::Close);
         s.on("PrintChecksAllsForm").press(win::PrintChecksAllsForm::Style2);
         choose(s, false, 1, {}, "PrintChecksAllsForm");
       }},
      {"Print Taged Checks",
       [](Script& s) {
         s.on("PostChecks").press(checksList::TagAll).press(checksList::PrintTagged);
         choose(s, false, 1, {}, "PostChecks");
         s.on("PostChecks").press(checksList::Close);
       }},
  };
  for (const auto& [way, start] : ways) {
    SCOPED_TRACE(way);
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;)
      if (!CHECKS.isDraft()) {
        CHECKS.Done = "";
        ASSERT_EQ(CHECKS.put(), 0);
      }
    ReleaseFile(CHECKS);
    printer->jobs.clear();
    Script script;
    start(script);
    call(script, "PostChecks");
    EXPECT_EQ(firstOnEachPage("C[0-9]+C"), Rows{"C1001C"});
    EXPECT_EQ(rows({"X1", "X2", "Done", "CheckNumber"}), (Rows{"5|11||7001", "||Y|1001"}));
  }
}

TEST_F(PrintDrafts, NothingIsWrittenAndTheNumberTypedIsKeptWhenThePagesNeverReachThePrinter) {
  const auto p = addThree();
  tag(p);
  const Rows before = rows({"LastName", "CheckNumber", "CheckDate", "X2"});
  {
    SCOPED_TRACE("preview closed unprinted");
    Script script;
    choose(script, true);
    script.on("PrintPreview").press(win::PrintPreview::ExitButton);
    print(script, "1001");
  }
  {
    SCOPED_TRACE("printer dialog cancelled");
    Script script;
    script.on("").answerPrinter(std::nullopt);
    print(script, "1001");
  }
  {
    SCOPED_TRACE("cancelled while the pages are made");
    Script script;
    choose(script, false);
    script.on("PrintTaggedDrafts")
        .press(progress::Progress_Cancel)
        .answerMessage(ui::ButtonYes, "Are you sure you want to CANCEL this Report?");
    print(script, "1001");
  }
  {
    SCOPED_TRACE("the job fails");
    printer->failAfterPages = 1;
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "could not be printed");
    print(script, "1001");
    printer->failAfterPages = -1;
  }
  EXPECT_EQ(rows({"LastName", "CheckNumber", "CheckDate", "X2"}), before);
  EXPECT_EQ(lastCheckNumber(), "1001");
}

TEST_F(PrintDrafts, OnlyThePagesPrintedFromThePreviewArePostedAndTheNextNumberFollowsTheLastOfThem) {
  const auto p = addThree();
  tag(p);
  Script script;
  choose(script, true);
  script.on("PrintPreview").press(win::PrintPreview::PrintButton);
  script.on("PrintPreview/PrintWindow")
      .press(printing::RangePages)
      .type(printing::Print_From, "2")
      .type(printing::Print_To, "2")
      .press(printing::PrintOk);
  script.on("ReportPreviewKit").press(win::ReportPreviewKit::KitOk);
  print(script, "1001");
  EXPECT_EQ(printed(), Rows{"Berg 1002"});
  EXPECT_EQ(rows({"LastName", "CheckNumber", "X2"}), (Rows{"Cole|900|3", "Ames|900|1", "Berg|1002|2"}));
  EXPECT_EQ(lastCheckNumber(), "1003");
}

TEST_F(PrintDrafts, DraftsThatCannotBePrintedAreSkippedOrNamed) {
  // No drafts left, a count that is no number, a transit the bank cannot
  // read (its number goes to the next draft), and a number past ten digits.
  const auto p = addDrafts({{"Zed", "Zero", "0"},
                            {"Ned", "Neg", "-2"},
                            {"Wes", "Word", "abc"},
                            {"Tia", "Abbot", "4", "0710013"},
                            {"Al", "Ames", "2"},
                            {"Bo", "Berg", "2"}});
  tag(p);
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "These drafts were not printed:");
  choose(script, false);
  print(script, "9999999999");
  const auto& told = script.messages().front().request.text;
  EXPECT_NE(told.find("Tia Abbot: its transit number is not nine digits"), std::string::npos) << told;
  EXPECT_NE(told.find("Bo Berg: its check number 10000000000 would be longer than the 10 digits"), std::string::npos)
      << told;
  EXPECT_EQ(told.find("Zero"), std::string::npos);
  EXPECT_EQ(printed(), Rows{"Ames 9999999999"});
  EXPECT_EQ(rows({"LastName", "CheckNumber", "X2"}),
            (Rows{"Zero|900|0", "Neg|900|-2", "Word|900|abc", "Abbot|900|4", "Ames|9999999999|1", "Berg|900|2"}));
}

TEST_F(PrintDrafts, AFailedWriteBackIsNamedOnceAfterTheRunAndItsNumberIsNotGivenAgain) {
  const auto p = addThree();
  tag(p);
  // Another station's file refuses Berg's draft.
  refuseWritesOf("Berg");
  Script script;
  choose(script, false);
  script.on("").answerMessage(ui::ButtonOk, "Bo Berg, draft 1002");
  print(script, "1001");
  EXPECT_EQ(printed(), (Rows{"Ames 1001", "Berg 1002", "Cole 1003"}));
  // The preview question, then one message after the run naming Berg alone.
  ASSERT_EQ(script.messages().size(), 2u);
  const std::string told = script.messages()[1].request.text;
  EXPECT_NE(told.find("were not saved"), std::string::npos);
  EXPECT_EQ(told.find("Ames"), std::string::npos);
  EXPECT_EQ(rows({"LastName", "CheckNumber", "X2"}), (Rows{"Cole|1003|2", "Ames|1001|0", "Berg|900|03"}));
  EXPECT_EQ(lastCheckNumber(), "1004");
}

// The draft face is the check face with a few fields of its own places.
TEST_F(PrintDrafts, TheDraftFaceMovesItsOwnFieldsAndKeepsTheRestOfTheCheckFace) {
  const auto p = addDrafts({{"Al", "Ames", "2"}});
  globals().CheckPayeeName = "Prairie Goods And Sundries Company Ltd";  // 38 characters
  tag(p);
  Script script;
  choose(script, false);
  print(script, "1001");
  ASSERT_EQ(printer->jobs.size(), 1u);
  ASSERT_EQ(printer->jobs[0].pages.size(), 1u);
  const report::Page& page = printer->jobs[0].pages[0];
  struct Run {
    int x, y, width;
    std::string text;
  };
  std::vector<Run> runs;
  std::vector<report::LineItem> lines;
  for (const report::PageItem& item : page.items) {
    if (const auto* t = std::get_if<report::TextRun>(&item)) runs.push_back({t->x, t->y, t->width, t->text});
    if (const auto* l = std::get_if<report::LineItem>(&item)) lines.push_back(*l);
  }
  auto at = [&runs](int x, int y) {
    for (const Run& r : runs)
      if (r.x == x + 250 && r.y == y + 125) return r;  // the definition's margins
    return Run{0, 0, 0, "<nothing at " + std::to_string(x) + "," + std::to_string(y) + ">"};
  };
  EXPECT_EQ(at(4260, 7948).text, "NON-NEGOTIABLE");
  EXPECT_EQ(at(5156, 2000).width, 2323);                             // "SIGNATURE NOT REQUIRED"
  EXPECT_EQ(text::trimRight(at(2229, 7927).text), "309-555-1234");   // the payee copy's phone
  EXPECT_EQ(text::trimRight(at(1219, 813).text), "(309) 555-1234");  // the check's, as typed
  EXPECT_EQ(text::trimRight(at(1021, 8302).text), "Prairie Goods And Sundries Com");
  EXPECT_EQ(text::trimRight(at(1313, 4729).text), "Prairie Goods And Sundries Company Ltd");
  EXPECT_EQ(at(7000, 323).text.substr(0, 4), "1001");  // the check's number, as on the check face
  std::set<std::pair<int, int>> lineStarts;
  for (const report::LineItem& l : lines) lineStarts.insert({l.x1 - 250, l.y1 - 125});
  EXPECT_TRUE(lineStarts.count({10, 3375}));  // the cut line
  EXPECT_TRUE(lineStarts.count({73, 6865}));
  EXPECT_TRUE(lineStarts.count({42, 240}));  // as on the check face
}

// The MICR line in the PDF file, rendered by another program at 300 dots per
// inch: the new number between on-us symbols, at the check face's positions and pitch.
TEST_F(PrintDrafts, ThePdfCarriesEachDraftsNewNumberInItsMicrLine) {
  const auto p = addDrafts({{"Al", "Ames", "2"}, {"Bo", "Berg", "5"}});
  tag(p);
  const std::string pdf = path("drafts.pdf");
  Script script;
  choose(script, false, 1, pdf);
  print(script, "0417");
  EXPECT_EQ(response(), Response::Completed);
  const std::string text = PdfText(pdf);
  size_t numbers = 0;
  for (size_t at = text.find("0417"); at != std::string::npos; at = text.find("0417", at + 1)) ++numbers;
  EXPECT_EQ(numbers, 3u) << text;  // on the three parts; the MICR lines are drawn
  // From position 56 on the check 8.5 inches wide (7.3125 inches, to the thousandth, from
  // its right edge), on the check and the payee copy.
  const std::vector<LinePlace> places{{8500 - 7313, 125 + 2958}, {8500 - 7313, 125 + 9885}};
  {
    SCOPED_TRACE("page 1");
    expectMicrLines(pdfPage(pdf, 1, 300), 300, placedMicrLine("0417", "071000013", "123456"), places, 1);
  }
  {
    SCOPED_TRACE("page 2");
    expectMicrLines(pdfPage(pdf, 2, 300), 300, placedMicrLine("418", "071000013", "123456"), places, 1);
  }
}

// Another station's connection to a data file: with the keys' collation, as
// the program's connections have it (a write to a field an index of the file
// holds or takes its records by needs it).
sqlite3* stationConnection(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, data::collateStoredText);
  return db;
}

// Another run held the drafts when this one started, then printed them,
// lowered their counts and ended while this run was still going: this run
// must not take them up again.
TEST_F(PrintDrafts, DraftsAnotherRunHeldAtTheStartAreNotPrintedAgainOnceThatRunEnds) {
  std::vector<Draft> many;
  for (int i = 1; i <= 60; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "L%03d", i);
    many.push_back({"F", last, "5"});
  }
  const auto p = addDrafts(many);
  tag(p);
  // The other run holds all but the first.
  auto other = std::make_unique<RecordClaims>(CHECKS);
  for (size_t i = 1; i < p.size(); ++i) ASSERT_TRUE(other->claim(p[i]));
  Script script;
  choose(script, false);
  script.on("PrintTaggedDrafts").check([&other, &p](ui::Window&) {
    storedRows("CHECKS.TPS", "UPDATE {table} SET " + CHECKS.column(CHECKS.DraftsLeft) + " = '4' WHERE rec <> " +
                                 std::to_string(p[0]));
    other.reset();
  });
  print(script, "1001");
  EXPECT_EQ(firstOnEachPage("L[0-9]{3}"), Rows{"L001"});
  for (const std::string& row : rows({"X2"})) EXPECT_EQ(row, "4");
}

// Another station's run held the last half of the drafts when this run
// began to claim them, and ended (printed them, lowered their counts, let
// them go) while this run was still claiming: the claims are seen as they
// stood at one moment, so those drafts stay that run's and this run prints
// only the first half. Claimed one by one, this run would take the rest up
// once they were let go and print them a second time.
TEST_F(PrintDrafts, ARunThatEndsWhileThisOneClaimsKeepsItsDraftsFromBeingPrintedAgain) {
  if (onServer())
    GTEST_SKIP() << "SQLite's own: another station's connections racing for the files' write lock between claims";
  constexpr size_t kDrafts = 80, kTheirs = 40;
  std::vector<Draft> many;
  Rows ours;
  for (size_t i = 1; i <= kDrafts; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "L%03zu", i);
    many.push_back({"F", last, "5"});
    if (i <= kDrafts - kTheirs) ours.push_back(last);
  }
  const auto p = addDrafts(many);
  tag(p);  // listed in pointer order: the other run's drafts come last
  RecordClaims other(CHECKS);
  for (size_t i = kDrafts - kTheirs; i < p.size(); ++i) ASSERT_TRUE(other.claim(p[i]));

  // The other station's connections. They try a lock every few microseconds,
  // so that they take it between two claims of this run, if there is such a
  // moment.
  auto open = [](const std::string& file) {
    sqlite3* db = stationConnection(file);
    sqlite3_busy_handler(
        db,
        [](void*, int tries) {
          std::this_thread::sleep_for(std::chrono::microseconds(20));
          return tries < 200000 ? 1 : 0;
        },
        nullptr);
    return db;
  };
  auto number = [](sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return n;
  };
  auto count = [&number](sqlite3* db) { return number(db, "SELECT count(*) FROM rec"); };
  sqlite3* claims = open(dataPath("CLAIMS.TPS").string());
  sqlite3* checks = open(dataPath("CHECKS.TPS").string());
  ASSERT_EQ(count(claims), static_cast<int64_t>(kTheirs));
  const std::string letGo =
      "DELETE FROM rec WHERE rec <= " + std::to_string(number(claims, "SELECT max(rec) FROM rec")) + "; COMMIT";
  const std::string posted = "UPDATE rec SET " + CHECKS.column(CHECKS.DraftsLeft) +
                             " = '4' WHERE rec >= " + std::to_string(p[kDrafts - kTheirs]);
  // Once this run's first claim shows, the other run ends: its drafts
  // posted and let go in one transaction of the claims file.
  bool ended = false;
  std::thread otherRun([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count(claims) == static_cast<int64_t>(kTheirs) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    ended = sqlite3_exec(claims, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(checks, posted.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(claims, letGo.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  });
  Script script;
  choose(script, false);
  print(script, "1001");
  otherRun.join();
  sqlite3_close(checks);
  sqlite3_close(claims);
  ASSERT_TRUE(ended);
  EXPECT_EQ(firstOnEachPage("L[0-9]{3}"), ours);
  for (const std::string& row : rows({"LastName", "X2"})) EXPECT_TRUE(row.ends_with("|4")) << row;
}

// Another station keeps the claims file locked past the wait: no draft can be
// claimed at once with the others, so the run says so and prints nothing.
TEST_F(PrintDrafts, DraftsThatCannotBeClaimedTogetherAreNotPrintedAndTheUserIsTold) {
  const auto p = addThree();
  tag(p);
  {
    RecordClaims made(CHECKS);
    ASSERT_TRUE(made.claim(p[0]));
  }  // the claims file exists, and holds nothing
  Script script;
  {
    StoredHold held("CLAIMS.TPS");
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "The drafts could not be reserved for printing.");
    print(script, "1001");
  }
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(pageTexts().empty());
  ASSERT_EQ(script.messages().size(), 2u);  // the preview question, then why nothing printed
  EXPECT_NE(script.messages()[1].request.text.find("Nothing was printed."), std::string::npos)
      << script.messages()[1].request.text;
  EXPECT_EQ(rows({"LastName", "CheckNumber", "X2"}), (Rows{"Cole|900|3", "Ames|900|1", "Berg|900|03"}));
  EXPECT_EQ(lastCheckNumber(), "1001");
}

TEST_F(PrintDrafts, TwoStationsPrintingTheSameTaggedDraftsAtOncePrintAndLowerEachOnce) {
  constexpr int kDrafts = 120;
  if (!isSecondStation()) {
    std::vector<Draft> many;
    for (int i = 1; i <= kDrafts; ++i) {
      char last[16];
      std::snprintf(last, sizeof last, "L%03d", i);
      many.push_back({"F", last, "5"});
    }
    tag(addDrafts(many));
  }
  const auto both = printOnTwoStations(dir_, [this] {
    Script script;
    // A run that starts once the other has drawn some is asked about those,
    // as its user would be; the default, No, leaves them to the other.
    script.on("").answerMessageIfAsked(ui::ButtonNo, "Drafts Drawn This Month");
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");  // when the other took them all
    globals().LastCheckNumber = "5001";
    expectOk(ui::headless::run(
        script, [] { CallProcedure("PrintTaggedDrafts"); }, false));
    return firstOnEachPage("L[0-9]{3}");
  });
  if (!both) return;
  // Runs that overlap share the drafts out, each printed once; a run that
  // starts after the other has drawn them leaves them for next month, as its
  // user answers. Only a run that draws them all again prints them twice; a
  // draft lowered once per print.
  const std::set<std::string> here(both->here.begin(), both->here.end());
  const std::set<std::string> there(both->there.begin(), both->there.end());
  std::vector<std::string> twice;
  std::set_intersection(here.begin(), here.end(), there.begin(), there.end(), std::back_inserter(twice));
  const bool shared = twice.empty() && here.size() + there.size() == kDrafts;
  const bool oneAfterTheOther = here.size() == kDrafts && there.size() == kDrafts;
  EXPECT_TRUE(shared || oneAfterTheOther)
      << both->here.size() << " here, " << both->there.size() << " there, " << twice.size() << " on both";
  EXPECT_EQ(both->here.size(), here.size()) << "a draft printed twice on one station";
  EXPECT_EQ(both->there.size(), there.size()) << "a draft printed twice on one station";
  for (const std::string& row : rows({"LastName", "X2"}))
    EXPECT_TRUE(row.ends_with(oneAfterTheOther ? "|3" : "|4")) << row;
}

}  // namespace
}  // namespace tolve::testing
