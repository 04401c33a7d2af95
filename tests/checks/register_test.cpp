// The check register end to end: printed checks only, in six orders, tagging
// and showing the tagged ones, the check form's change and delete; the check
// search and the draft-day search; the two register reports on the fake printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "checks_fixture.h"
#include "tests/support/pdf_text.h"
#include "platform/report/fake_printer.h"
#include "platform/report/page.h"
#include "platform/report/printer.h"
#include "platform/values/picture.h"
#include "shell/dictionary/stored_counts.h"
#include "tests/support/gui_app.h"
#include "windows/PrintedChecks.h"
#include "windows/S_QBE_RSC.h"
#include "windows/SearchChecks.h"
#include "windows/SearchChecks1.h"
#include "windows/MonthlyDrafts.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
namespace reg = win::PrintedChecks;
namespace find = win::SearchChecks;
namespace day = win::SearchChecks1;

namespace monthly_drafts = win::MonthlyDrafts;
namespace report_destination = win::ReportDestination;
namespace s_qbe_rsc = win::S_QBE_RSC;
namespace qbe_action = win::S_QBE_RSC::P14_WINDOW;

// Windows that S_QBE_RSC opens are scripted under its name, a slash and the window's label, while
// a plain procedure name such as "SearchChecks" is enough elsewhere in these tests.
const std::string kMatchType = "S_QBE_RSC/P1$WINDOW";
const std::string kAction = "S_QBE_RSC/P14$WINDOW";
const std::string kUpperLimit = "S_QBE_RSC/P21$WINDOW";

// One check to store. The tests fill it with designated initializers, which C++ accepts only in
// declaration order, so moving a field here breaks their entries. Done starts as "Y", so an entry
// counts as printed unless it says otherwise.
struct Entry {
  std::string first, done = "Y";
  int id = 0;
  int32_t date = 0;
  std::string number = {}, amount = "10.00", company = {}, city = {}, phone = {}, draftDay = {}, left = {};
  // Unset and empty differ: unset stores "Pay Ann" for Ann, while an explicit "" stores a blank
  // pay-to, which the register test needs to reach the fallback payee.
  std::optional<std::string> payTo = {};  // "Pay " and the first name unless given
};

class Register : public ChecksTest {
 protected:
  void SetUp() override {
    ensureGuiApp();
    ChecksTest::SetUp();
    printer = report::FakePrinter::install();
  }
  // The printer target is reached through a shared instance, so it is reset here to keep one
  // test's fake printer from serving the next.
  void TearDown() override {
    ChecksTest::TearDown();
    report::PrinterTarget::instance().reset();
  }
  // Stores the entries as CHECKS records and returns their record pointers in entry order, so p[0]
  // belongs to the first entry. The tag sets hold these pointers, not the check ids.
  std::vector<int64_t> add(const std::vector<Entry>& entries) {
    return addRecords(CHECKS, entries, [](const Entry& e) {
      CHECKS.FirstName = e.first;
      CHECKS.LastName = "L" + e.first;
      CHECKS.Done = e.done;
      CHECKS.CheckID.setNumber(Decimal(e.id));
      CHECKS.CheckDate = e.date;
      CHECKS.CheckNumber = e.number;
      CHECKS.Amount.setText(e.amount);
      // An empty company becomes "Co " and the first name, so this helper cannot store a blank
      // company.
      CHECKS.CompanyName = e.company.empty() ? "Co " + e.first : e.company;
      CHECKS.City = e.city;
      CHECKS.Phone = e.phone;
      CHECKS.PayTo = e.payTo.value_or("Pay " + e.first);
      CHECKS.CheckMemo = "Memo " + e.first;
      CHECKS.CheckName = "Name " + e.first;
      CHECKS.DraftDay = e.draftDay;
      CHECKS.DraftsLeft = e.left;
    });
  }
  // Reads only the rows the list holds at that moment, so front() and back() are the ends of the
  // visible page in the thumb test. Column 2 is the first name; column 1 holds the tag mark. A
  // window without the list gives an empty result.
  static Rows firstNames(ui::Window& w) {
    Rows out;
    ui::ListSource* s = w.listSource(reg::List);
    for (int r = 1; s && r <= s->rows(); ++r) out.push_back(std::string(text::trim(s->cell(r, 2))));
    return out;
  }
  // The first names of the records tagged in a set.
  static Rows tagged(int table) {
    Rows out;
    AcquireFile(CHECKS);
    // A pointer of 0 ends the walk. A tag whose record cannot be read is passed over, so a deleted
    // check adds no name.
    for (int64_t p = FirstTagged(table); p != 0; p = NextTagged(table))
      if (CHECKS.getByPointer(p) == 0) out.push_back(std::string(text::trim(CHECKS.FirstName.value())));
    ReleaseFile(CHECKS);
    // Sorted by name, so the tests compare which checks are tagged and not the order in which the
    // tags were set.
    std::sort(out.begin(), out.end());
    return out;
  }
  void tag(int table, const std::vector<int64_t>& pointers) {
    AcquireFile(TagFile_);
    for (int64_t p : pointers) SetTag_(table, p, "x");
    ReleaseFile(TagFile_);
  }
  // The texts printed at one left edge of the detail, page after page.
  // The texts of the registers' lines (below the headings) starting at x.
  Rows column(int x) const {
    // An item counts only if its x is exactly 250 plus the given offset and its y is 875 or more,
    // so column(2021) reads the runs at 2271. Jobs, pages and items are taken in stored order, so
    // the result also shows the order of the lines. Only trailing blanks are cut; leading ones
    // stay in the comparison.
    Rows out;
    for (const auto& job : printer->jobs)
      for (const report::Page& p : job.pages)
        for (const report::PageItem& item : p.items)
          if (const auto* run = std::get_if<report::TextRun>(&item); run && run->x == 250 + x && run->y >= 875)
            out.push_back(std::string(text::trimRight(run->text)));
    return out;
  }
  // Shares its name with the namespace alias day. Before "::" C++ looks only for namespaces and
  // types, so day::CHE_X1 still means the search window, while day(1, 2) calls this function and
  // gives January 2, 2024 as text.
  static std::string day(int m, int d) { return picture::format(int64_t{date::fromMDY(m, d, 2024)}, "@D1"); }
  std::shared_ptr<report::FakePrinter> printer;
};

// ---- The register ----

TEST_F(Register, OnlyPrintedChecksAreListedInEachOfTheSixOrders) {
  // Ids, numbers and names all run Al, Bo, Cy. The dates run Bo, Cy, Al and the companies Cy
  // (Acme), Bo (Mid), Al (Zeta), which gives tabs 4 and 6 orders of their own. The two checks
  // whose Done is not "Y" have low numbers and the earliest date, so they would show near the top
  // if they were let in.
  add({{.first = "Cy", .id = 3, .date = date::fromMDY(1, 2, 2024), .number = "300", .company = "Acme"},
       {.first = "Al", .id = 1, .date = date::fromMDY(1, 3, 2024), .number = "100", .company = "Zeta"},
       {.first = "Unprinted", .done = "", .id = 4, .date = date::fromMDY(1, 1, 2024), .number = "050"},
       {.first = "Other", .done = "N", .id = 5, .date = date::fromMDY(1, 1, 2024), .number = "060"},
       {.first = "Bo", .id = 2, .date = date::fromMDY(1, 1, 2024), .number = "200", .company = "Mid"}});
  // Indexed by tab - 1, since the sheet's tabs count from 1.
  const Rows byTab[] = {{"Al", "Bo", "Cy"}, {"Al", "Bo", "Cy"}, {"Al", "Bo", "Cy"},
                        {"Bo", "Cy", "Al"}, {"Al", "Bo", "Cy"}, {"Cy", "Bo", "Al"}};
  // Steps are only recorded here and run inside call(), so lambdas may hold references to locals
  // as long as call() happens in the same scope.
  Script script;
  auto& list = script.on("PrintedChecks");
  for (int tab = 1; tab <= 6; ++tab)
    list.selectTab(reg::Sheet, tab).check([&byTab, tab](ui::Window& w) {
      EXPECT_EQ(firstNames(w), byTab[tab - 1]) << "tab " << tab;
    });
  // The register adds nothing: the Insert key does nothing.
  list.key(reg::List, ui::KeyInsert).press(reg::Close);
  call(script, "PrintedChecks");
  // One opened window means the register alone: the Insert key brought up no check form.
  EXPECT_EQ(script.opened().size(), 1u);
}

TEST_F(Register, TagsShowTaggedAndNeverOutliveTheWindow) {
  // The highlight starts on Al and moves down after each tag or untag: Tag marks Al, Untag passes
  // over Bo, Tag marks Cy. That leaves Al and Cy tagged.
  add({{.first = "Al", .id = 1}, {.first = "Bo", .id = 2}, {.first = "Cy", .id = 3}});
  Script script;
  script.on("PrintedChecks")
      .press(reg::Tag)  // Al, the highlight moves to Bo
      .press(reg::Untag)
      .press(reg::Tag)  // Cy
      .press(reg::ShowTagged)
      .check([](ui::Window& w) {
        EXPECT_EQ(firstNames(w), (Rows{"Al", "Cy"}));
        EXPECT_EQ(ui::GetProperty(w, reg::ShowTagged, ui::PropText), "Sho&w All");
      })
      .press(reg::ShowTagged)
      .check([](ui::Window& w) {
        // Showing all again keeps the marks: Al, in row 1, still has its "X".
        EXPECT_EQ(firstNames(w), (Rows{"Al", "Bo", "Cy"}));
        EXPECT_EQ(std::string(text::trim(w.listSource(reg::List)->cell(1, 1))), "X");
      })
      .press(reg::Close);
  call(script, "PrintedChecks");
  // Closing the window leaves the tags in the file, so they can still be read here. It is the next
  // opening that drops them, which the second script shows.
  EXPECT_EQ(tagged(PrintedChecksTagTable), (Rows{"Al", "Cy"}));

  // Nothing is tagged in this run, so an empty list under Show Tagged proves that Al and Cy were
  // cleared when the window opened.
  Script again;
  again.on("PrintedChecks")
      .press(reg::ShowTagged)
      .check([](ui::Window& w) { EXPECT_TRUE(firstNames(w).empty()); })
      .press(reg::Close);
  call(again, "PrintedChecks");
  EXPECT_EQ(CountTags(PrintedChecksTagTable), 0);
}

// Forty printed checks named Aa..Zz: the thumb's ends show the first and the
// last page, its middle the page at the stop halfway between the names.
TEST_F(Register, TheThumbMovesBetweenStopsSpreadOverTheNames) {
  std::vector<Entry> entries;
  for (int i = 0; i < 40; ++i) {
    // Integer division spreads 40 names over 26 letters: i = 0 gives 'A', i = 20 gives 'N' and i =
    // 39 gives 1014 / 40 = 25, 'Z'. The second letter is i % 26, so the last name is "Zn" and no
    // two names are equal.
    const char c = static_cast<char>('A' + i * 26 / 40);
    entries.push_back({.first = std::string(1, c) + static_cast<char>('a' + i % 26), .id = i + 1});
  }
  entries.push_back({.first = "Unprinted", .done = "", .id = 99});
  add(entries);
  Script script;
  script.on("PrintedChecks")
      .dragThumb(reg::List, 100)
      .check([](ui::Window& w) { EXPECT_EQ(firstNames(w).back(), "Zn"); })
      .dragThumb(reg::List, 50)
      .check([](ui::Window& w) {
        // As text, "Lr" lies between "L" and "N" but "Nu" sorts after "N", so the page must start
        // with a name in L or M.
        const std::string top = firstNames(w).front();
        EXPECT_GE(top, "L");
        EXPECT_LE(top, "N");
      })
      .dragThumb(reg::List, 1)
      .check([](ui::Window& w) { EXPECT_EQ(firstNames(w).front(), "Aa"); })
      .press(reg::Close);
  call(script, "PrintedChecks");
}

TEST_F(Register, ACheckSavedUnprintedLeavesAndADeletedOneIsGone) {
  // Al is highlighted first, so Change opens Al's check. Once it is saved as not printed the list
  // holds Bo and Cy, and row 2 is then Cy, the first one deleted.
  add({{.first = "Al", .id = 1}, {.first = "Bo", .id = 2}, {.first = "Cy", .id = 3}});
  Script script;
  script.on("PrintedChecks")
      .press(reg::Change)
      .check([](ui::Window& w) {
        EXPECT_EQ(firstNames(w), (Rows{"Bo", "Cy"}));
      })
      .selectRow(reg::List, 2)
      .press(reg::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .check([](ui::Window& w) { EXPECT_EQ(firstNames(w), Rows{"Bo"}); })
      .press(reg::Delete)
      .answerMessage(ui::ButtonOk, "confirm deletion")
      .check([](ui::Window& w) {
        // With no row left there is nothing to change or tag, so both buttons must be disabled.
        EXPECT_TRUE(firstNames(w).empty());
        EXPECT_TRUE(w.propertyInt(reg::Change, ui::PropDisabled) != 0);
        EXPECT_TRUE(w.propertyInt(reg::Tag, ui::PropDisabled) != 0);
      })
      .press(reg::Close);
  // Pressing the Done box turns Al's "Y" off before saving. This script is added after the
  // register's, but it runs when Change opens the form.
  script.on("UpdateChecks").press(checkForm::CHE_Done).press(checkForm::OK);
  call(script, "PrintedChecks");
  // Al is still on file with a blank Done; only the deleted checks are gone.
  EXPECT_EQ(rows({"FirstName", "Done"}), Rows{"Al|"});
}

// ---- The check search ----

// The search tags only what the register lists: a check not yet printed
// that matches (waiting, or a monthly draft) is left untagged.
TEST_F(Register, SearchTagsTheMatchesTheRegisterShows) {
  // Ann, Andy and Anita begin with "an"; Amy and Bob do not. Above 100.00 are Ann at 150.00 and
  // Anita at 100.01, while Andy at exactly 100.00 falls out. Anita is not printed, so Ann alone
  // remains.
  add({{.first = "Ann", .id = 1, .amount = "150.00"},
       {.first = "Andy", .id = 2, .amount = "100.00"},
       {.first = "Anita", .done = "", .id = 3, .amount = "100.01"},
       {.first = "Bob", .id = 4, .amount = "500.00"},
       {.first = "Amy", .id = 5, .amount = "250.00"}});
  Script script;
  script.on("PrintedChecks")
      .press(reg::Search)
      .check([](ui::Window& w) {
        EXPECT_EQ(firstNames(w), (Rows{"Ann"}));
        EXPECT_EQ(ui::GetProperty(w, reg::ShowTagged, ui::PropText), "Sho&w All");
      })
      .press(reg::Close);
  script.on("SearchChecks")
      .check([](ui::Window& w) {
        // Every entry keeps its prompt while searching.
        for (int prompt :
             {find::CheckNumberPrompt, find::AmountPrompt, find::MonthlyAmountPrompt, find::CheckMemoPrompt})
          EXPECT_TRUE(w.isVisible(prompt)) << prompt;
      })
      .type(find::CHE_FirstName, "an")
      .click(find::CHE_Amount, ui::KeyMouseRightClick)
      .type(find::CHE_Amount, "100.00")
      .press(find::BeginSearch);
  // Answers the window opened by the right click on the amount, which comes before the amount is
  // typed. The first name keeps its default match type.
  script.on(kMatchType).press(s_qbe_rsc::MatchType3).press(s_qbe_rsc::OK);
  // Select tags all the matches in one go; the next test chooses Edit to step through them
  // instead.
  script.on(kAction).press(qbe_action::Select);
  call(script, "PrintedChecks");
  EXPECT_EQ(tagged(PrintedChecksTagTable), (Rows{"Ann"}));
}

TEST_F(Register, OneAtATimeStepsThroughTheMatchesToTheEnd) {
  // Andy is entered last but must be shown first, so the steps follow the names and not the order
  // of entry. Bob does not match and is never shown.
  add({{.first = "Ann", .id = 1}, {.first = "Bob", .id = 2}, {.first = "Andy", .id = 3}});
  Script script;
  script.on("SearchChecks")
      .type(find::CHE_FirstName, "an")
      .press(find::BeginSearch)
      .check([](ui::Window& w) {
        // During stepping the window shows the found record, and the same Begin Search button
        // moves on to the next match.
        EXPECT_EQ(shown(w, find::CHE_FirstName), "Andy");
        EXPECT_EQ(ui::GetProperty(w, find::SearchType, ui::PropText), "&Edit This");
      })
      .press(find::BeginSearch)
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, find::CHE_FirstName), "Ann"); })
      .press(find::BeginSearch)
      .answerMessage(ui::ButtonOk, "There are no more matching records!")
      .check([](ui::Window& w) {
        // After the last match the window goes back to entering criteria, with the typed "an"
        // restored in capitals and the button's caption reset.
        EXPECT_EQ(shown(w, find::CHE_FirstName), "AN");
        EXPECT_EQ(ui::GetProperty(w, find::BeginSearch, ui::PropText), "&Begin Search");
      })
      .press(find::Cancel);
  script.on(kAction).press(qbe_action::Edit);
  call(script, "SearchChecks", Request::Search);
  EXPECT_EQ(response(), Response::Cancelled);
  // Stepping through matches tags nothing, unlike Select.
  EXPECT_EQ(CountTags(PrintedChecksTagTable), 0);
}

// Each criterion alone, tagging: what it finds.
TEST_F(Register, CriteriaFindWhatTheyShould) {
  add({{.first = "Ann", .id = 1, .date = date::fromMDY(3, 1, 2023), .city = "Peoria", .phone = "5551234567"},
       {.first = "Bob", .id = 2, .date = date::fromMDY(6, 9, 2024), .city = "", .phone = "5559990000"},
       {.first = "Cy", .id = 3, .date = 0, .city = "Akron", .phone = "4441234567"}});
  struct Case {
    const char* what;
    int control;
    const char* typed;
    const char* type;  // the match type chosen first (nullptr: the default)
    Rows found;
  };
  // The year case finds Bob's June 2024 from a January date, as only the year counts. In the phone
  // prefix the closing zeros need not match, so 555-000-0000 finds each 555 number. Blank values
  // sort below everything: Bob's empty city is less than "B", and Cy's date of 0 is earlier than
  // 01/01/24.
  const Case cases[] = {
      {"a date's year", find::CHE_CheckDate, "01/01/24", "In this &year", {"Bob"}},
      {"a phone prefix", find::CHE_Phone, "555-000-0000", "&Begins with this", {"Ann", "Bob"}},
      {"a whole phone", find::CHE_Phone, "555-123-4567", "&Begins with this", {"Ann"}},
      {"less than finds a blank city", find::CHE_City, "B", "&Less than this", {"Akron", "Bob"}},
      {"less than finds a blank date", find::CHE_CheckDate, "01/01/24", "&Less than this", {"Ann", "Cy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcquireFile(TagFile_);
    // Each case starts from a fresh tag set; otherwise Bob, tagged by the phone prefix, would
    // still count when the whole phone should find only Ann.
    NewTag_(PrintedChecksTagTable);
    ReleaseFile(TagFile_);
    Script script;
    auto& w = script.on("SearchChecks");
    if (c.type) {
      // The match type is chosen before the value is typed, and its window is scripted only for
      // cases that open it.
      w.click(c.control, ui::KeyMouseRightClick);
      script.on(kMatchType).press(c.type).press(s_qbe_rsc::OK);
    }
    w.type(c.control, c.typed).press(find::BeginSearch);
    script.on(kAction).press(qbe_action::Select);
    call(script, "SearchChecks", Request::Search);
    Rows expected = c.found;
    // "Akron" stands for Cy, whose city it is.
    for (auto& e : expected)
      if (e == "Akron") e = "Cy";
    // Sorted after the renaming, because tagged() returns sorted names: "Akron", "Bob" becomes
    // "Cy", "Bob" and must end as "Bob", "Cy".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tagged(PrintedChecksTagTable), expected);
    // The response carries the number of tagged checks, which tells the caller that the search
    // selected records.
    EXPECT_EQ(response(), TaggedResponse(static_cast<int64_t>(expected.size())));
  }
  // No criterion at all.
  Script none;
  // An empty search is refused with a message and leaves the window open, so Cancel is still
  // needed to end it.
  none.on("SearchChecks")
      .press(find::BeginSearch)
      .answerMessage(ui::ButtonOk, "You must specify at least one search field!")
      .press(find::Cancel);
  call(none, "SearchChecks", Request::Search);
  EXPECT_EQ(response(), Response::Cancelled);
}

// ---- The draft-day search ----

TEST_F(Register, DraftDayRangeTagsTheDraftsInsideIt) {
  // Days are stored as text but must compare as numbers: " 5" lies within 1 to 15, though as text
  // it would not. Both limits count, so Ann at 1 and Bob at 15 are in, Cy at 16 is out, and Eve's
  // blank day does not match.
  add({{.first = "Ann", .id = 1, .draftDay = "1", .left = "3"},
       {.first = "Bob", .id = 2, .draftDay = "15", .left = "3"},
       {.first = "Cy", .id = 3, .draftDay = "16", .left = "3"},
       {.first = "Dee", .id = 4, .draftDay = " 5", .left = "3"},
       {.first = "Eve", .id = 5, .draftDay = "", .left = "3"}});
  Script script;
  script
      .on("SearchChecks1")
      // A day typed before its match type is erased.
      .type(day::CHE_X1, "15")
      .check([](ui::Window&) { EXPECT_TRUE(text::isBlank(CHECKS.DraftDay.value())); })
      .focus(day::CHE_X1)
      .press(day::SearchType)
      .type(day::CHE_X1, "1")
      .press(day::BeginSearch);
  // This match type is a range: the day typed in the search is its lower limit, and a further
  // window asks for the upper one.
  script.on(kMatchType).press(s_qbe_rsc::MatchType7).press(s_qbe_rsc::OK);
  script.on(kUpperLimit).type(win::S_QBE_RSC::P21_WINDOW::QBE_Upper, "15").press(win::S_QBE_RSC::P21_WINDOW::OK);
  script.on(kAction).press(qbe_action::Select);
  call(script, "SearchChecks1", Request::Search);
  EXPECT_EQ(response(), TaggedResponse(3));
  EXPECT_EQ(tagged(DraftsTagTable), (Rows{"Ann", "Bob", "Dee"}));
}

TEST_F(Register, EditThisReopensAsAFormWhereTheSearchStood) {
  // Added once for both rounds. The untouched round runs first and must leave "05" as it is,
  // because the second round starts from the same record.
  add({{.first = "Ann", .id = 1, .draftDay = "05", .left = "3"},
       {.first = "Bob", .id = 2, .draftDay = "9", .left = "3"}});
  // Untouched: nothing is written, not even "05" as "5".
  for (const char* typed : {"", "7"}) {
    SCOPED_TRACE(typed);
    Script script;
    script.on("MonthlyDrafts").press(monthly_drafts::Search).press(monthly_drafts::Close);
    // The first script for this window plays the search and the second, further down, plays the
    // form it reopens as. The window is moved to 40, 30 so that the form can be checked for taking
    // over that position.
    script.on("SearchChecks1")
        .focus(day::CHE_X1)
        .press(day::SearchType)
        .type(day::CHE_X1, "5")
        .press(day::BeginSearch)
        .move(40, 30)
        .press(day::SearchType);
    // Typing "5" finds the stored "05", so this match compares the day as a number.
    script.on(kMatchType).press(s_qbe_rsc::MatchType1).press(s_qbe_rsc::OK);
    script.on(kAction).press(qbe_action::Edit);
    auto& form = script.on("SearchChecks1");
    form.check([](ui::Window& w) {
      EXPECT_EQ(w.propertyInt(0, ui::PropXPos), 40);
      EXPECT_EQ(w.propertyInt(0, ui::PropYPos), 30);
      EXPECT_EQ(w.propertyInt(day::BeginSearch, ui::PropHide), 1);
    });
    // With an empty string the form is only confirmed by OK, which tests that saving without an
    // edit leaves the stored text alone.
    if (*typed) form.type(day::CHE_X1, typed);
    form.press(day::OK);
    call(script, "MonthlyDrafts");
    EXPECT_EQ(rows({"FirstName", "X1"}), (Rows{*typed ? "Ann|7" : "Ann|05", "Bob|9"}));
  }
}

// ---- The register reports ----

TEST_F(Register, CheckRegisterListsTaggedPrintedChecksByDateUndatedFirst) {
  globals().CheckPayeeName = "Prairie Goods Co";
  const auto p =
      add({{.first = "Late", .id = 1, .date = date::fromMDY(3, 9, 2024), .number = "103", .amount = "1234.50"},
           {.first = "Early", .id = 2, .date = date::fromMDY(1, 2, 2024), .number = "101", .payTo = ""},
           {.first = "Undated", .id = 3, .date = 0, .number = "100"},
           {.first = "Unprinted", .done = "", .id = 4, .date = date::fromMDY(1, 1, 2024)},
           {.first = "Untagged", .id = 5, .date = date::fromMDY(2, 1, 2024)}});
  // Tags all but the last check. "Unprinted" is tagged but not printed and "Untagged" is printed
  // but not tagged, so each tests one of the two conditions for being listed.
  tag(PrintedChecksTagTable, {p[0], p[1], p[2], p[3]});
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(defaultPrinter());
  call(script, "PrintCheckRegister");
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  // Who was paid: the pay-to name, else the business the check was written to.
  EXPECT_EQ(column(2021), (Rows{"Pay Undated", "Prairie Goods Co", "Pay Late"}));
  EXPECT_EQ(column(135), (Rows{day(1, 2), day(3, 9)}));  // no date prints nothing
  EXPECT_EQ(column(4208), (Rows{"Memo Undated", "Memo Early", "Memo Late"}));
  // Asterisks fill the gap after the dollar sign to a fixed width: "$****10.00" and "$*1,234.50"
  // are both ten characters long.
  EXPECT_EQ(column(7127), (Rows{"$****10.00", "$****10.00", "$*1,234.50"}));
  const std::string page = report::pageText(printer->jobs[0].pages[0]);
  for (const char* heading : {"Check Register", "Date", "Check Number", "Pay To", "Memo", "Amount"})
    EXPECT_NE(page.find(heading), std::string::npos) << heading;
  EXPECT_EQ(rows({"Done"}), (Rows{"Y", "Y", "Y", "", "Y"}));  // nothing written
}

TEST_F(Register, DraftsRegisterGivesTwoLinesPerDraftWithDraftsLeft) {
  const auto p = add({{.first = "Ann", .id = 1, .date = date::fromMDY(2, 1, 2024), .draftDay = "05", .left = "1200"},
                      {.first = "Bob", .id = 2, .date = date::fromMDY(1, 1, 2024), .draftDay = "9", .left = "-1"},
                      {.first = "Cy", .id = 3, .date = date::fromMDY(1, 5, 2024), .draftDay = "9", .left = "0"},
                      {.first = "Dee", .id = 4, .date = 0, .draftDay = "1", .left = "2"}});
  // All four are tagged, so only Cy's zero drafts left can keep Cy off the report.
  tag(DraftsTagTable, p);
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(defaultPrinter());
  call(script, "PrintDraftsRegister");
  ASSERT_EQ(printer->jobs.size(), 1u);
  // The pay-to line comes first and the check's name below it, draft by draft in date order: Dee
  // without a date, Bob on January 1, Ann on February 1.
  EXPECT_EQ(column(2021), (Rows{"Pay Dee", "Name Dee", "Pay Bob", "Name Bob", "Pay Ann", "Name Ann"}));
  EXPECT_EQ(column(4417), (Rows{"1", "9", "05"}));
  // A negative count such as Bob's -1 is still listed. Ann's "1200" prints as "120", cut to three
  // characters, and her day in the column before keeps its stored zero.
  EXPECT_EQ(column(5313), (Rows{"2", "-1", "120"}));
  const std::string page = report::pageText(printer->jobs[0].pages[0]);
  EXPECT_NE(page.find("Drafts Left"), std::string::npos);
  // The drafts register has no memo column, which sets it apart from the check register.
  EXPECT_EQ(page.find("Memo"), std::string::npos);
}

TEST_F(Register, TheCheckRegisterToAPdfFileHoldsItsLinesInDateOrder) {
  // Fifty checks, entered out of date order, every one tagged: more than a page.
  std::vector<Entry> entries;
  for (int i = 0; i < 50; ++i) {
    // 17 and 50 share no factor, so each value from 0 to 49 comes up exactly once: i = 1 gives 17
    // and i = 3 gives 51 % 50 = 1.
    const int d = (i * 17) % 50;  // a shuffle of the days 0..49
    // The number in the name follows the date, from P100 without a date to P149 on the latest day.
    // Three digits throughout keep one name from being the start of another.
    entries.push_back(
        {.first = "P" + std::to_string(100 + d), .id = i + 1, .date = d == 0 ? 0 : date::fromMDY(1, 1, 2024) + d});
  }
  tag(PrintedChecksTagTable, add(entries));
  const std::string pdf = path("register.pdf");
  Script script;
  script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
  script.on("").answerPrinter(pdfFile(pdf));
  call(script, "PrintCheckRegister");
  EXPECT_EQ(response(), Response::Completed);
  const std::string text = PdfText(pdf);
  // Page breaks appear as form feeds in the extracted text, so this checks that the lines ran past
  // one page.
  EXPECT_GE(std::count(text.begin(), text.end(), '\f'), 2) << text;
  size_t at = 0;
  for (int d = 0; d < 50; ++d) {
    // Each search starts at the previous hit, so a check printed before its predecessor is not
    // found and the test fails. This proves the order as well as the presence of all fifty.
    const size_t next = text.find("Pay P" + std::to_string(100 + d), at);
    ASSERT_NE(next, std::string::npos) << "Pay P" << 100 + d << " after " << at << "\n" << text;
    at = next;
  }
}

TEST_F(Register, NothingTaggedGivesNoReportAndNoMessage) {
  // Ann is printed and has drafts left, so the missing tag is what keeps her off both reports.
  add({{.first = "Ann", .id = 1, .left = "3"}});
  for (const char* report : {"PrintCheckRegister", "PrintDraftsRegister"}) {
    SCOPED_TRACE(report);
    Script script;
    script.on("ReportDestination").press(report_destination::PrintReport).press(report_destination::OkButton);
    script.on("").answerPrinter(defaultPrinter());
    call(script, report);
    // The destination is accepted in the script, yet the report ends as cancelled because it has
    // no line to print, without a job or a message.
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(printer->jobs.empty());
    EXPECT_TRUE(script.messages().empty());
  }
}

}  // namespace
}  // namespace tolve::testing
