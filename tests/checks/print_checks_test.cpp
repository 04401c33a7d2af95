// Printing the tagged checks on the fake printer: which checks, in what
// order, posted only once their pages reached the printer, and what is told
// when nothing or not everything could be printed; the face read back from a
// PDF file and measured at 300 dots per inch; two stations printing at once.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "app/start_windows.h"
#include "platform/report/render.h"
#include "platform/values/picture.h"
#include "print_fixture.h"
#include "tests/support/pdf_text.h"
#include "page_measure.h"
#include "tests/support/server_schema.h"
#include "windows/MainMenu.h"
#include "windows/PrintPreview.h"
#include "windows/StockProgress.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace progress = win::StockProgress;

class PrintChecks : public PrintOnStockTest {
 protected:
  static void tag(const std::vector<int64_t>& pointers) { PrintOnStockTest::tag(ChecksToPrintTagTable, pointers); }
  // The last names on the fake printer's pages, job by job.
  Rows printedNames() const {
    Rows out;
    for (const std::string& text : pageTexts())
      for (const char* last : {"Ames", "Berg", "Cole", "Dunn", "Eck"})
        if (text.find(last) != std::string::npos) out.push_back(last);
    return out;
  }
  std::vector<int64_t> addFive() {
    auto p = addChecks({{.first = "Cy", .last = "Cole", .amount = "30.00", .number = "103", .id = 1},
                        {.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 2},
                        {.first = "Dee", .last = "Dunn", .amount = "40.00", .done = "Y", .id = 3},
                        {.first = "Bo", .last = "Berg", .amount = "20.00", .number = "102", .id = 4},
                        {.first = "Ed", .last = "Eck", .amount = "50.00", .id = 5}});
    return p;
  }
};

TEST_F(PrintChecks, TaggedUnprintedChecksPrintInLastNameOrderAndArePostedOnceAfterTheJob) {
  auto p = addFive();
  // Drafts left: 3 goes to 2, 1 to 0, a blank stays.
  {
    AcquireFile(CHECKS);
    for (auto [pointer, left] : {std::pair{p[0], "3"}, std::pair{p[1], "1"}}) {
      ASSERT_EQ(CHECKS.getByPointer(pointer), 0);
      CHECKS.DraftsLeft = left;
      ASSERT_EQ(CHECKS.put(), 0);
    }
    ReleaseFile(CHECKS);
  }
  tag({p[0], p[1], p[2], p[3]});  // Eck is not tagged; Dunn is printed already
  Script script;
  choose(script, false, 2);
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.copies, 2);
  EXPECT_EQ(printedNames(), (Rows{"Ames", "Berg", "Cole"}));
  EXPECT_EQ(rows({"LastName", "Done", "X2", "CkSign", "ANSign"}),
            (Rows{"Cole|Y|2|C|A", "Ames|Y|0|C|A", "Dunn|Y|||", "Berg|Y||C|A", "Eck||||"}));
  // The face: the business after "Pay To The Order Of", the amount filled, the number three times.
  const std::string face = report::pageText(printer->jobs[0].pages[0]);
  EXPECT_NE(face.find("Prairie Goods Co"), std::string::npos);
  EXPECT_NE(face.find("$****10.00"), std::string::npos);
  size_t times = 0;
  for (size_t at = face.find("101"); at != std::string::npos; at = face.find("101", at + 1)) ++times;
  EXPECT_EQ(times, 3u + 2u);  // three numbers and the two MICR lines
}

// Last names another tool wrote in letters the program cannot hold (Polish,
// Hungarian, Greek, Cyrillic): the run reads each check once and ends, the
// names printed with their nearest letters in that order, each check posted,
// and the names left as the other tool wrote them.
// Every face that prints the holder's address, to a PDF file read back: the
// city line of each check carries its state and its ZIP+4 whole, on the
// check and on each copy, for states of every width.
TEST_F(PrintChecks, EveryAddressReadsBackWholeFromThePdf) {
  struct Place {
    const char *last, *city, *state, *zip;
  };
  const Place places[] = {
      {"Ames", "Cheyenne", "WY", "82001-1234"},    {"Bell", "Charleston", "WV", "25301-1234"},
      {"Cole", "Albuquerque", "NM", "87101-1234"}, {"Dunn", "Minneapolis", "MN", "55401-1234"},
      {"Eddy", "Saint Louis", "MO", "63101-1234"}, {"Fox", "Manchester", "NH", "03101-1234"},
  };
  std::vector<int> which(std::size(places));
  for (size_t i = 0; i < which.size(); ++i) which[i] = static_cast<int>(i);
  auto fill = [&](auto& file, int i) {
    file.FirstName = "Pat";
    file.LastName = places[i].last;
    file.CheckName = std::string("Pat ") + places[i].last;
    file.Address = "1 Main St";
    file.City = places[i].city;
    file.State = places[i].state;
    file.Zip = places[i].zip;
    file.CheckNumber = std::to_string(1001 + i);
    file.Transit = "071000013";
    file.AccountNumber = "12-345";
  };
  addRecords(BLANK, which, [&](int i) {
    fill(BLANK, i);
    BLANK.CheckNumber = std::to_string(2001 + i);  // an account takes each number once
  });
  struct Face {
    const char *report, *labelHeight;
    size_t linesPerCheck;
  };
  for (const Face& face : {Face{"PrintTaggedChecks", "10.427", 3}, Face{"PrintChecksStyle2", "3.458", 1},
                           Face{"PrintBlankChecks3Up", "3.5", 1}}) {
    SCOPED_TRACE(face.report);
    AcquireFile(CHECKS);
    for (CHECKS.setRecordOrder(); CHECKS.next() == 0;) ASSERT_EQ(CHECKS.erase(), 0);
    ReleaseFile(CHECKS);
    tag(addRecords(CHECKS, which, [&](int i) {
      fill(CHECKS, i);
      CHECKS.Amount.setText("12.34");
    }));
    definition.labelHeight = face.labelHeight;
    const std::string pdf = path(std::string(face.report) + ".pdf");
    Script script;
    choose(script, false, 1, pdf);
    call(script, face.report);
    const std::string text = PdfText(pdf);
    ASSERT_FALSE(text.empty()) << pdf;
    for (const Place& p : places) {
      const std::regex whole(std::string(p.city) + " *, *" + p.state + " +" + p.zip + "( |\n)");
      const auto lines = std::distance(std::sregex_iterator(text.begin(), text.end(), whole), std::sregex_iterator());
      EXPECT_EQ(static_cast<size_t>(lines), face.linesPerCheck) << p.city << ", " << p.state << " " << p.zip << "\n"
                                                                << text;
    }
  }
}

TEST_F(PrintChecks, NamesInLettersOutsideTheCodePagePrintOnceEachAndTheRunEnds) {
  auto p = addFive();
  const struct {
    int64_t rec;
    const char* stored;
    const char* printed;
  } foreign[] = {{p[0], "\xc5\x81ukasz", "Lukasz"},
                 {p[1], "Sz\xc5\x91ke", "Szoke"},
                 {p[3], "\xce\xa0\xce\xb1\xcf\x80\xce\xb1\xce\xb4\xce\xac\xce\xba\xce\xb7\xcf\x82", "Papadakis"},
                 {p[4], "\xd0\x96\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2", "Zhukov"}};
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(p[4]), 0);
  CHECKS.CheckNumber = "104";
  ASSERT_EQ(CHECKS.put(), 0);
  for (const auto& f : foreign)
    storedRows(CHECKS, "UPDATE {table} SET " + CHECKS.column(CHECKS.LastName) + "='" + f.stored +
                           "' WHERE rec=" + std::to_string(f.rec));
  ReleaseFile(CHECKS);
  tag({p[0], p[1], p[3], p[4]});
  Script script;
  choose(script, false);
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  // Each check once, in the order of the names as read (Lukasz, Papadakis,
  // Szoke, Zhukov); the face names the client of the names list.
  EXPECT_EQ(printedNames(), (Rows{"Cole", "Berg", "Ames", "Eck"}));
  EXPECT_EQ(rows({"LastName"}), (Rows{"Lukasz", "Szoke", "Dunn", "Papadakis", "Zhukov"}));
  AcquireFile(CHECKS);
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.printed);
    EXPECT_EQ(storedRows(CHECKS, "SELECT " + CHECKS.column(CHECKS.LastName) + " || '|' || " +
                                     CHECKS.column(CHECKS.Done) + " FROM {table} WHERE rec=" + std::to_string(f.rec)),
              Rows{std::string(f.stored) + "|Y"});
  }
  ReleaseFile(CHECKS);
}

// Every check and draft is payable to the business: without its name none
// prints, and the user is told where to set it before anything is asked.
TEST_F(PrintChecks, NoCheckOrDraftPrintsWithoutTheBusinessName) {
  auto p = addFive();
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(p[0]), 0);
  CHECKS.DraftDay = "5";
  CHECKS.DraftsLeft = "3";
  ASSERT_EQ(CHECKS.put(), 0);
  ReleaseFile(CHECKS);
  tag({p[0], p[1]});
  PrintOnStockTest::tag(PrintedChecksTagTable, {p[2]});
  PrintOnStockTest::tag(DraftsTagTable, {p[0]});
  globals().LastCheckNumber = "500";
  globals().CheckPayeeName = "";
  bool definitionAsked = false;
  registry.registerProcedure("BrowseDynaLbls", [&] { definitionAsked = true; });
  for (const char* report :
       {"PrintTaggedChecks", "PrintChecksStyle1", "PrintChecksStyle2", "ReprintTaggedChecks", "PrintTaggedDrafts"}) {
    SCOPED_TRACE(report);
    Script script;
    script.on("").answerMessage(ui::ButtonOk, "BusinessName=");
    call(script, report);
    EXPECT_EQ(response(), Response::Cancelled);
    ASSERT_EQ(script.messages().size(), 1u);
    const ui::MessageRequest& m = script.messages()[0].request;
    EXPECT_EQ(m.caption, "Business Name Not Set");
    EXPECT_NE(m.text.find(ini::resolve("tolve.INI").string()), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("[Settings]"), std::string::npos) << m.text;
  }
  EXPECT_FALSE(definitionAsked);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(rows({"LastName", "Done", "X2"}), (Rows{"Cole||3", "Ames||", "Dunn|Y|", "Berg||", "Eck||"}));
}

// A check an import stored marked "N" is waiting to be printed: it is listed
// and counted, and "Print Taged Checks" prints it with the others and marks
// it printed; the list and its total then go to nothing.
TEST_F(PrintChecks, ACheckMarkedNIsListedCountedAndPrintedWithTheTaggedChecks) {
  addChecks({{.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 1},
             {.first = "Bo", .last = "Berg", .amount = "20.00", .done = "N", .number = "102", .id = 2},
             {.first = "Dee", .last = "Dunn", .amount = "40.00", .done = "Y", .number = "104", .id = 3}});
  Script script;
  script.on("PostChecks")
      .check([](ui::Window& w) {
        EXPECT_EQ(listed(w), (Rows{"Al Ames", "Bo Berg"}));
        EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$30.00");
      })
      .press(checksList::TagAll)
      .press(checksList::PrintTagged);
  choose(script, false, 1, {}, "PostChecks");
  script.on("PostChecks")
      .check([](ui::Window& w) {
        EXPECT_EQ(listed(w), Rows{});
        EXPECT_EQ(shown(w, checksList::Loc_ChecksToPrintTotal), "$0.00");
      })
      .press(checksList::Close);
  call(script, "PostChecks");
  EXPECT_EQ(printedNames(), (Rows{"Ames", "Berg"}));
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Ames|Y", "Berg|Y", "Dunn|Y"}));
}

// The sessions of the server one station holds, as the server counts them:
// with the main window open, the names list open from it, a check print's
// preview open from the checks list, and after it. A file not in use holds
// none: the station's own session (its liveness and turns), those of the
// transactions under way and a few idle ones are all it keeps.
TEST_F(PrintChecks, AStationHoldsFewSessionsOfTheServer) {
  if (!onServer()) GTEST_SKIP() << "the server's own: its sessions";
  addChecks({{.first = "Al", .last = "Ames", .amount = "10.00", .number = "101", .id = 1},
             {.first = "Bo", .last = "Berg", .amount = "20.00", .number = "102", .id = 2}});
  // This station's sessions told apart from every other test program's by their name.
  const std::string name = "tolve-sessions-" + std::to_string(::getpid());
  ASSERT_EQ(data::useServer(data::serverConnection() + " application_name=" + name, data::serverSchema()), 0);
  std::map<std::string, int> held;
  auto count = [&](const char* when) {
    return [&held, &name, when](ui::Window&) {
      const std::vector<std::string> n =
          queryTestServer("SELECT count(*) FROM pg_stat_activity WHERE application_name='" + name + "'");
      held[when] = n.empty() ? -1 : std::stoi(n[0]);
    };
  };
  RegisterStartWindows(registry);
  Script script;
  script.on("MainMenu")
      .check(count("main window"))
      .press(win::MainMenu::ToolNames)
      .press(win::MainMenu::ToolPostChecks)
      .check(count("after the print"))
      .press(win::MainMenu::Close);
  script.on("BrowseMAIL").check(count("names list")).close();
  script.on("PostChecks").press(checksList::TagAll).press(checksList::PrintTagged);
  choose(script, true, 1, {}, "PostChecks");
  script.on("PrintPreview").check(count("print preview")).press(win::PrintPreview::ExitButton);
  script.on("PostChecks").press(checksList::Close);
  call(script, "MainMenu");
  const std::map<std::string, int> most = {
      {"main window", 2}, {"names list", 3}, {"print preview", 3}, {"after the print", 3}};
  for (const auto& [when, bound] : most) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(held.contains(when));
    EXPECT_GE(held[when], 1);
    EXPECT_LE(held[when], bound);
  }
  for (const auto& [when, n] : held) RecordProperty("sessions with the " + when, n);
}

TEST_F(PrintChecks, NothingChangesWhenThePagesNeverReachThePrinter) {
  auto p = addFive();
  tag({p[0], p[1]});
  {
    SCOPED_TRACE("preview closed unprinted");
    Script script;
    choose(script, true);
    script.on("PrintPreview").press(win::PrintPreview::ExitButton);
    call(script, "PrintTaggedChecks");
  }
  {
    SCOPED_TRACE("printer dialog cancelled");
    Script script;
    script.on("").answerPrinter(std::nullopt);
    call(script, "PrintTaggedChecks");
  }
  {
    SCOPED_TRACE("the job fails");
    printer->failAfterPages = 0;
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "could not be printed");
    call(script, "PrintTaggedChecks");
    printer->failAfterPages = -1;
  }
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|", "Ames|", "Dunn|Y", "Berg|", "Eck|"}));
}

TEST_F(PrintChecks, NothingToPrintAndChecksTheBankCouldNotReadAreTold) {
  auto p = addFive();
  {
    Script script;  // said before the definition, the printer or the preview is asked
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    call(script, "PrintTaggedChecks");
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(script.printerDialogs().empty());
  }
  // Ames' transit is short: the others print, Ames is named and stays unprinted.
  AcquireFile(CHECKS);
  ASSERT_EQ(CHECKS.getByPointer(p[1]), 0);
  CHECKS.Transit = "0710013";
  ASSERT_EQ(CHECKS.put(), 0);
  ReleaseFile(CHECKS);
  tag({p[0], p[1]});
  Script script;  // the refusals are said before anything is asked
  script.on("").answerMessage(ui::ButtonOk, "Al Ames (check 101): its transit number is not nine digits");
  choose(script, false);
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(printedNames(), Rows{"Cole"});
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|Y", "Ames|", "Dunn|Y", "Berg|", "Eck|"}));
}

TEST_F(PrintChecks, AFailedWriteBackIsNamedOnceAfterTheRunAndTheCheckStaysUnprinted) {
  auto p = addFive();
  tag({p[0], p[1], p[3]});
  // Another station's file refuses to mark Berg's check printed.
  refuseWritesOf("Berg");
  Script script;
  choose(script, false);
  script.on("").answerMessage(ui::ButtonOk, "Bo Berg (check 102)");
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(printedNames(), (Rows{"Ames", "Berg", "Cole"}));
  // The preview question, then one message after the run naming Berg alone.
  ASSERT_EQ(script.messages().size(), 2u);
  const std::string told = script.messages()[1].request.text;
  EXPECT_NE(told.find("not marked printed"), std::string::npos);
  EXPECT_EQ(told.find("Ames"), std::string::npos);
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|Y", "Ames|Y", "Dunn|Y", "Berg|", "Eck|"}));
}

TEST_F(PrintChecks, TheMailingCopyShowsTheAddressOfEachChecksOwnPayee) {
  auto p = addFive();
  addRecords(PAYEE, std::vector<int>{1}, [](int) {
    PAYEE.PayTo = "Smith Bakery";
    PAYEE.Address = "12 Oak Street";
    PAYEE.CityStateZip = "Peoria, IL 61602";
  });
  // Ames pays the bakery, Berg a payee not on file, Cole no one.
  AcquireFile(CHECKS);
  for (auto [pointer, payTo] : {std::pair{p[1], "smith bakery"}, std::pair{p[3], "Jones Hardware"}}) {
    ASSERT_EQ(CHECKS.getByPointer(pointer), 0);
    CHECKS.PayTo = payTo;
    ASSERT_EQ(CHECKS.put(), 0);
  }
  ReleaseFile(CHECKS);
  tag({p[0], p[1], p[3]});
  Script script;
  choose(script, false);
  call(script, "PrintTaggedChecks");
  ASSERT_EQ(printer->jobs.size(), 1u);
  ASSERT_EQ(printer->jobs[0].pages.size(), 3u);
  for (size_t page = 0; page < 3; ++page) {
    const std::string text = report::pageText(printer->jobs[0].pages[page]);
    SCOPED_TRACE(page);
    EXPECT_EQ(text.find("12 Oak Street") != std::string::npos, page == 0);
    EXPECT_EQ(text.find("Peoria, IL 61602") != std::string::npos, page == 0);
  }
}

TEST_F(PrintChecks, PaperThePrinterLacksEndsTheRunBeforeAnythingPrints) {
  auto p = addFive();
  tag({p[0], p[1]});
  definition.paper = "5    8.5x14";
  printer->papers = {1, 9, 256};
  // Said as soon as the printer is chosen, before the preview question, with
  // the papers the printer takes.
  Script script;
  ui::PrinterChoice laser;
  laser.printer = "Fake Laser";
  script.on("").answerPrinter(laser).answerMessage(
      ui::ButtonOk,
      "Does not support paper type: Test Labels: paper 8.5 x 14 in\n\nFake Laser takes 8.5x11 and A4 paper.");
  call(script, "PrintTaggedChecks");
  EXPECT_TRUE(script.finished()) << script.leftOver();
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_EQ(rows({"LastName", "Done"}), (Rows{"Cole|", "Ames|", "Dunn|Y", "Berg|", "Eck|"}));
}

// A check stock that would put the MICR line off its band, 3/16 inch above
// the check's bottom edge give or take 1/16, is refused with the reason and
// the smallest mend as soon as it is chosen: a sheet cut to one check (8.5 x
// 3.5 in) with a top margin of 0.3 in ends 0.042 inch under the line, above
// the cut line drawn under it. With no margin, or the margin suggested, it
// prints, as on three checks to a letter sheet.
TEST_F(PrintChecks, AStockThatPutsTheMicrLineOffItsBandIsRefused) {
  struct Case {
    const char *last, *number, *paper, *paperHeight, *top;
    const char* said;  // nothing: printed
  };
  const char* offBand =
      "On Test Labels: custom paper 8.5 x 3.5 in, the MICR line of check 1 on the sheet would stand 0.042 in above "
      "the check's bottom edge (the paper's edge); a bank's sorter reads it only 3/16 inch above it, give or take "
      "1/16.\nSet the definition's top margin to 0.217 in, or choose another definition.";
  definition.labelHeight = "3.5";
  // The refused check prints with the next.
  for (const Case& c : {Case{"Ames", "101", "256  Custom", "3.5", "0.3", offBand},
                        Case{"Berg", "102", "256  Custom", "3.5", "0", nullptr},
                        Case{"Cole", "103", "256  Custom", "3.5", "0.217", nullptr},
                        Case{"Dunn", "104", "1    8.5x11", "11", "0.125", nullptr}}) {
    SCOPED_TRACE(std::string(c.paper) + " top " + c.top);
    printer->jobs.clear();
    addChecks({{.first = "Al", .last = c.last, .amount = "10.00", .number = c.number}});
    definition.paper = c.paper;
    definition.paperHeight = c.paperHeight;
    definition.top = c.top;
    Script script;
    if (c.said) {
      script.on("").answerMessage(ui::ButtonOk, c.said);
    } else {
      choose(script, false);
    }
    call(script, "PrintChecksStyle2");
    EXPECT_EQ(printer->jobs.size(), c.said ? 0u : 1u);
    if (c.said) {
      EXPECT_TRUE(script.printerDialogs().empty()) << "refused before the printer is asked";
    }
    EXPECT_EQ(rows({"LastName", "Done"}).back(), std::string(c.last) + (c.said ? "|" : "|Y"));
  }
}

TEST_F(PrintChecks, ACancelledDirectPrintPrintsAndMarksThePagesMadeSoFarAndOnlyThose) {
  std::vector<Check> many;
  for (int i = 1; i <= 60; ++i) {
    char last[16];
    std::snprintf(last, sizeof last, "L%03d", i);
    many.push_back({.first = "F", .last = last, .amount = "1.00", .number = std::to_string(1000 + i), .id = i});
  }
  tag(addChecks(many));
  Script script;
  choose(script, false);
  // Cancelled once the first slice of 25 checks is made.
  script.on("PrintTaggedChecks")
      .wait(2)
      .press(progress::Progress_Cancel)
      .answerMessage(ui::ButtonYes, "Are you sure you want to CANCEL this Report?");
  call(script, "PrintTaggedChecks");
  // Whether the pages made so far go out is the report skeleton's choice;
  // either way what is marked printed is exactly what was printed.
  ASSERT_LE(printer->jobs.size(), 1u);
  const size_t printed = printer->jobs.empty() ? 0 : printer->jobs[0].pages.size();
  EXPECT_LT(printed, 60u);
  const Rows names = firstOnEachPage("L[0-9]{3}");
  std::set<std::string> onPages(names.begin(), names.end()), marked;
  for (const std::string& row : rows({"LastName", "Done"}))
    if (row.ends_with("|Y")) marked.insert(row.substr(0, 4));
  EXPECT_EQ(onPages.size(), printed);
  EXPECT_EQ(marked, onPages);
}

// ---- The face on paper ----

TEST_F(PrintChecks, TheFacePrintedToAPdfFileCarriesTheBusinessTheAmountAndTheNumber) {
  addChecks({{.first = "Al", .last = "Ames", .amount = "1234.56", .number = "4417", .id = 1}});
  tag({1});
  const std::string pdf = path("checks.pdf");
  Script script;
  choose(script, false, 1, pdf);
  call(script, "PrintTaggedChecks");
  EXPECT_EQ(response(), Response::Completed);
  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty()) << "pdftotext read nothing from " << pdf;
  EXPECT_TRUE(std::regex_search(text, std::regex("Pay To The\\s*\\n\\s*Order Of +Prairie Goods Co"))) << text;
  const std::string amount = picture::format(Decimal::parse("1234.56").value(), "@n$*10.2");
  EXPECT_EQ(amount.find(' '), std::string::npos);
  size_t amounts = 0, numbers = 0;
  for (size_t at = text.find(amount); at != std::string::npos; at = text.find(amount, at + 1)) ++amounts;
  for (size_t at = text.find("4417"); at != std::string::npos; at = text.find("4417", at + 1)) ++numbers;
  EXPECT_EQ(amounts, 6u) << text;  // beside "Order Of" and "Pay Exactly" on each part
  EXPECT_EQ(numbers, 3u) << text;  // the MICR lines are drawn, not text
  EXPECT_EQ(rows({"LastName", "Done"}), Rows{"Ames|Y"});
}

// The MICR lines measured on the page at 300 dots per inch: each at its place
// on the check and the payee copy, its characters at their positions from the
// check's right edge, moved by the definition's shifts, to within 0.01 inch; eight characters to the inch within 2%;
// every character, symbols and blanks included, in its own cell.
TEST_F(PrintChecks, TheMicrLinesLieInTheirPlacesAtEightToTheInch) {
  definition.xAdj = "0.05";
  definition.yAdj = "-0.03";
  addChecks({{.first = "Al", .last = "Ames", .amount = "10.00", .number = "4417", .id = 1, .account = "12-345"}});
  tag({1});
  Script script;
  choose(script, false);
  call(script, "PrintTaggedChecks");
  ASSERT_EQ(printer->jobs.size(), 1u);
  ASSERT_EQ(printer->jobs[0].pages.size(), 1u);
  // From position 56 on the check 8.5 inches wide (7.3125 inches, to the thousandth, from its
  // right edge), on the check and the payee copy.
  const int x = 8500 - 7313 + 50, y = 125 - 30;
  expectMicrLines(report::renderImage(printer->jobs[0].pages[0], kDpi), kDpi,
                  placedMicrLine("4417", "071000013", "12D345"), {{x, y + 2958}, {x, y + 9885}});
}

// ---- Two stations ----

// The tagged checks, or (style 2) every unprinted one three to a page.
class TwoStations : public PrintChecks, public ::testing::WithParamInterface<const char*> {};

TEST_P(TwoStations, PrintingTheSameChecksAtOncePrintAndMarkEachOnce) {
  const std::string procedure = GetParam();
  if (procedure == "PrintChecksStyle2") definition.labelHeight = "3.458";
  constexpr int kChecks = 120;
  if (!isSecondStation()) {
    std::vector<Check> many;
    for (int i = 1; i <= kChecks; ++i) {
      char last[16];
      std::snprintf(last, sizeof last, "L%03d", i);
      many.push_back({.first = "F", .last = last, .amount = "1.00", .number = std::to_string(1000 + i), .id = i});
    }
    const auto pointers = addChecks(many);
    AcquireFile(CHECKS);
    for (int64_t p : pointers) {
      ASSERT_EQ(CHECKS.getByPointer(p), 0);
      CHECKS.DraftsLeft = "5";
      ASSERT_EQ(CHECKS.put(), 0);
    }
    ReleaseFile(CHECKS);
    tag(pointers);
  }
  // Prints the checks; the last names on its pages, each check once however
  // often its face names it.
  const auto both = printOnTwoStations(dir_, [this, procedure] {
    Script script;
    choose(script, false);
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");  // when the other took them all
    expectOk(ui::headless::run(
        script, [&] { CallProcedure(procedure); }, false));
    Rows names;
    const std::regex last("L[0-9]{3}");
    for (const std::string& text : pageTexts()) {
      std::set<std::string> onPage;
      for (auto m = std::sregex_iterator(text.begin(), text.end(), last); m != std::sregex_iterator(); ++m)
        onPage.insert(m->str());
      names.insert(names.end(), onPage.begin(), onPage.end());
    }
    return names;
  });
  if (!both) return;
  std::multiset<std::string> all(both->here.begin(), both->here.end());
  all.insert(both->there.begin(), both->there.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kChecks))
      << both->here.size() << " here, " << both->there.size() << " there";
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), static_cast<size_t>(kChecks));
  for (const std::string& row : rows({"LastName", "Done", "X2"})) EXPECT_TRUE(row.ends_with("|Y|4")) << row;
}

INSTANTIATE_TEST_SUITE_P(Faces, TwoStations, ::testing::Values("PrintTaggedChecks", "PrintChecksStyle2"));

}  // namespace
}  // namespace tolve::testing
