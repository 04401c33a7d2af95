// The search-form skeleton on the headless backend through the test search
// form: tagging every match and the browse showing them, stepping through the
// matches one at a time, Cancel in the progress window, the criteria and their
// match types, and "&Edit This" in both variants.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/keys.h"
#include "test_search.h"
#include "windows/S_QBE_RSC.h"
#include "windows/TestSearch.h"
#include "windows/TestSearchBrowse.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using Names = std::vector<std::string>;

namespace match_type = win::S_QBE_RSC;
namespace qbe_action = win::S_QBE_RSC::P14_WINDOW;
namespace qbe_limits = win::S_QBE_RSC::P21_WINDOW;

class SearchForms : public SearchTest {
 protected:
  static std::vector<Name> kyles() {
    return {{"Tom", "Quinn"}, {"Kyle", "Hill"},   {"Carton", "Ames"}, {"Kylie", "Moss"}, {"Kyle", "Fox"},
            {"Dana", "Cole"}, {"Skyler", "Dunn"}, {"Kyle", "Gray"},   {"Lena", "Evans"}, {"Ella", "Brown"}};
  }
  // The glyph created left of a criteria control; in sight only while it
  // shows a match type, so that an empty one covers nothing.
  static std::string glyphOf(ui::Window& w, int control) {
    const ui::ControlPosition at = ui::GetControlPosition(w, control);
    for (const ui::Control& c : w.controls())
      if (!c.separator && c.number > win::TestSearch::Cancel && ui::GetControlPosition(w, c.number).x == at.x - 11 &&
          ui::GetControlPosition(w, c.number).y == at.y) {
        std::string sign = w.property(c.number, ui::PropText);
        EXPECT_EQ(w.isVisible(c.number), !sign.empty()) << "the glyph of control " << control;
        return sign;
      }
    return "<no glyph>";
  }
  static std::string shownName(ui::Window& w) {
    return shownText(w, win::TestSearch::MAI_FirstName) + " " + shownText(w, win::TestSearch::MAI_LastName);
  }
};

TEST_F(SearchForms, SelectTagsEveryMatchAndTheBrowseThenShowsExactlyThem) {
  addNames(kyles());
  Script script;
  Names listed;
  script.on("TestSearchBrowse")
      .press(win::TestSearchBrowse::Search)
      .check([&](ui::Window& w) {
        ui::ListSource* s = w.listSource(win::TestSearchBrowse::List);
        for (int r = 1; s && r <= s->rows(); ++r)
          listed.push_back(std::string(text::trim(s->cell(r, 2))) + " " + std::string(text::trim(s->cell(r, 3))));
      })
      .press(win::TestSearchBrowse::Close);
  script.on(kSearchWindow).type(win::TestSearch::MAI_FirstName, "kyl").press(win::TestSearch::BeginSearch);
  script.on(kActionWindow).press(qbe_action::Select);
  expectOk(ui::headless::run(script, [] { CallProcedure("TestSearchBrowse"); }));
  // "Begins with" (the default of a text field), in the first-name key; Skyler does not begin with it.
  EXPECT_EQ(listed, (Names{"Kyle Hill", "Kyle Fox", "Kyle Gray", "Kylie Moss"}));
  EXPECT_EQ(taggedNames(), (Names{"Kyle Hill", "Kylie Moss", "Kyle Fox", "Kyle Gray"}));
}

TEST_F(SearchForms, SelectAndUnselectEndWithMinusTheirNumber) {
  std::vector<Name> names = kyles();
  for (size_t i = 0; i < names.size(); ++i) names[i].level = i % 3 == 1 ? 3 : 1;  // the three Kyles
  const std::vector<int64_t> p = addNames(names);
  SetTag_(NamesTagTable, p[0], "Tom");

  // Level is no key: the whole file in record order. Tags exist: the old ones may stay.
  Script select;
  select.on(kSearchWindow)
      .type(win::TestSearch::MAI_Level, "3")
      .press(win::TestSearch::BeginSearch)
      .answerMessage(ui::ButtonNo, "Clear old selections first?");
  select.on(kActionWindow)
      .check([](ui::Window& w) { EXPECT_TRUE(w.isVisible(qbe_action::Unselect)); })
      .press(qbe_action::Select);
  EXPECT_EQ(search(select), TaggedResponse(3));
  EXPECT_EQ(taggedNames(), (Names{"Tom Quinn", "Kyle Hill", "Kyle Fox", "Kyle Gray"}));

  // Unselect without a keyed criterion walks the tagged records alone.
  Script unselect;
  unselect.on(kSearchWindow).type(win::TestSearch::MAI_Level, "3").press(win::TestSearch::BeginSearch);
  unselect.on(kActionWindow).press(qbe_action::Unselect);
  EXPECT_EQ(search(unselect), TaggedResponse(3));
  EXPECT_EQ(taggedNames(), Names{"Tom Quinn"});

  // Yes clears the set before the new run.
  Script fresh;
  fresh.on(kSearchWindow)
      .type(win::TestSearch::MAI_FirstName, "kyle")
      .press(win::TestSearch::BeginSearch)
      .answerMessage(ui::ButtonYes, "Clear old selections");
  fresh.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(fresh), TaggedResponse(3));
  EXPECT_EQ(taggedNames(), (Names{"Kyle Hill", "Kyle Fox", "Kyle Gray"}));
}

TEST_F(SearchForms, AKeyedCriterionReadsOnlyItsRangeOfTheKey) {
  std::vector<Name> names;
  for (int i = 250; i >= 1; --i) names.push_back({"N" + std::to_string(i), "X"});
  addNames(names);
  Script script;
  script.on(kSearchWindow).type(win::TestSearch::MAI_FirstName, "n12").press(win::TestSearch::BeginSearch);
  script.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(script), TaggedResponse(11));  // N12 and N120 to N129
  EXPECT_EQ(TestSearch::lastRead, 12);            // up to N13, where the scan ends
}

TEST_F(SearchForms, DropListsAndNotesMatchInAnyLetterCase) {
  addNames({{"A", "One", 0, 0, 0, "Call back in MAY", "home phone"},
            {"B", "Two", 0, 0, 0, "may be", "Work Phone"},
            {"C", "Three", 0, 0, 0, "nothing", "Home Phone"},
            {"D", "Four", 0, 0, 0, "mayday", "HOME PHONE"}});
  Script script;
  script.on(kSearchWindow)
      .selectRow(win::TestSearch::MAI_Phone1, 1)
      .type(win::TestSearch::MAI_Notes3, "May")
      .press(win::TestSearch::BeginSearch);
  script.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(script), TaggedResponse(2));
  EXPECT_EQ(taggedNames(), (Names{"A One", "D Four"}));
}

TEST_F(SearchForms, OneAtATimeStepsThroughTheMatchesAndStopsAtTheLast) {
  addNames(kyles());
  Script script;
  Names seen;
  auto see = [&](ui::Window& w) { seen.push_back(shownName(w)); };
  script.on(kSearchWindow)
      .type(win::TestSearch::MAI_FirstName, "kyle")
      .press(win::TestSearch::BeginSearch)
      .check(see)
      .check([](ui::Window& w) {
        EXPECT_EQ(w.property(win::TestSearch::SearchType, ui::PropText), "&Edit This");
        EXPECT_EQ(w.property(win::TestSearch::BeginSearch, ui::PropText), "&Find Next");
        EXPECT_EQ(w.propertyInt(win::TestSearch::MAI_FirstName, ui::PropReadOnly), 1);
      })
      .press(win::TestSearch::BeginSearch)
      .check(see)
      .press(win::TestSearch::BeginSearch)
      .check(see)
      .press(win::TestSearch::BeginSearch)
      .answerMessage(ui::ButtonOk, "There are no more matching records!")
      .check([](ui::Window& w) {
        // Back to the criteria, in upper case, editable.
        EXPECT_EQ(shownText(w, win::TestSearch::MAI_FirstName), "KYLE");
        EXPECT_EQ(w.property(win::TestSearch::BeginSearch, ui::PropText), "&Begin Search");
        EXPECT_EQ(w.propertyInt(win::TestSearch::MAI_FirstName, ui::PropReadOnly), 0);
      })
      // Closing while a found record is shown goes back to the criteria, not out.
      .press(win::TestSearch::BeginSearch)
      .close()
      .check([](ui::Window& w) {
        EXPECT_EQ(shownText(w, win::TestSearch::MAI_FirstName), "KYLE");
        EXPECT_EQ(w.property(win::TestSearch::SearchType, ui::PropText), "&Search Type");
      })
      .press(win::TestSearch::Cancel);
  script.on(kActionWindow).press(qbe_action::Edit).press(qbe_action::Edit);
  EXPECT_EQ(search(script), Response::Cancelled);
  EXPECT_EQ(seen, (Names{"Kyle Hill", "Kyle Fox", "Kyle Gray"}));
  EXPECT_TRUE(taggedNames().empty());
}

TEST_F(SearchForms, CancelInTheProgressWindowKeepsWhatWasTagged) {
  std::vector<Name> names;
  for (int i = 1; i <= 250; ++i)
    names.push_back({"N" + std::to_string(i), "L", 0, 0, i % 5 == 0 ? 5 : (i > 150 && i % 10 == 3 ? 7 : 1)});
  addNames(names);

  // The first pause comes after 99 records: their 19 matches stay tagged.
  Script script;
  script.on(kSearchWindow).type(win::TestSearch::MAI_DraftDay, "5").press(win::TestSearch::BeginSearch);
  script.on(kActionWindow).press(qbe_action::Select);
  script.on(kProgress).press(win::TestSearch::P1_PROGRESSWINDOW::ProgressCancel);
  EXPECT_EQ(search(script), TaggedResponse(19));
  EXPECT_EQ(taggedNames().size(), 19u);
  EXPECT_EQ(CountTags(NamesTagTable), 19);

  // Stopped before the first match: no matches, and the criteria stay.
  Script early;
  early.on(kSearchWindow)
      .type(win::TestSearch::MAI_DraftDay, "7")
      .press(win::TestSearch::BeginSearch)
      .answerMessage(ui::ButtonNo, "Clear old selections first?")
      .answerMessage(ui::ButtonOk, "There are no matching records!")
      .check([](ui::Window& w) { EXPECT_EQ(shownText(w, win::TestSearch::MAI_DraftDay), "7"); })
      .press(win::TestSearch::Cancel);
  early.on(kActionWindow).press(qbe_action::Select);
  early.on(kProgress).press(win::TestSearch::P1_PROGRESSWINDOW::ProgressCancel);
  EXPECT_EQ(search(early), Response::Cancelled);
  EXPECT_EQ(CountTags(NamesTagTable), 19);
}

TEST_F(SearchForms, CriteriaNeedAValueAndDatesTheirMatchTypeFirst) {
  addNames({{"A", "One", date::fromMDY(12, 31, 2022)},
            {"B", "Two", date::fromMDY(2, 1, 2023)},
            {"C", "Three", date::fromMDY(8, 9, 2023)},
            {"D", "Four", date::fromMDY(1, 1, 2024)}});
  Script script;
  script
      .on(kSearchWindow)
      // A date typed before its match type is chosen is erased.
      .type(win::TestSearch::MAI_Date, "05/06/2023")
      .check([](ui::Window& w) { EXPECT_EQ(shownText(w, win::TestSearch::MAI_Date), ""); })
      .press(win::TestSearch::BeginSearch)
      .answerMessage(ui::ButtonOk, "You must specify at least one search field!")
      // A match type needs a criteria control chosen first.
      .focus(win::TestSearch::BeginSearch)
      .press(win::TestSearch::SearchType)
      .answerMessage(ui::ButtonOk, "You must select a data field first!")
      // The match type first (a right click on the control), then the date.
      .click(win::TestSearch::MAI_Date, ui::KeyMouseRightClick)
      .check([](ui::Window& w) { EXPECT_EQ(glyphOf(w, win::TestSearch::MAI_Date), "y"); })
      .type(win::TestSearch::MAI_Date, "05/06/2023")
      .check([](ui::Window& w) { EXPECT_EQ(shownText(w, win::TestSearch::MAI_Date), "05/06/23"); })
      .press(win::TestSearch::BeginSearch);
  script.on(kMatchTypeWindow).press(match_type::MatchType15).press(match_type::OK);
  script.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(script), TaggedResponse(2));
  EXPECT_EQ(taggedNames(), (Names{"B Two", "C Three"}));
}

TEST_F(SearchForms, BeginsWithOnANumberUsesTheValueTypedWhenTheSearchBegins) {
  std::vector<Name> names;
  for (int level : {1200, 1250, 1299, 1300, 12, 0}) names.push_back({"L" + std::to_string(level), "X", 0, level});
  addNames(names);
  // The type is chosen while the value is still 0; 1200 is typed afterwards.
  Script script;
  script.on(kSearchWindow)
      .click(win::TestSearch::MAI_Level, ui::KeyMouseRightClick)
      .type(win::TestSearch::MAI_Level, "1200")
      .press(win::TestSearch::BeginSearch);
  script.on(kMatchTypeWindow).press(match_type::MatchType9).press(match_type::OK);
  script.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(script), TaggedResponse(3));
  EXPECT_EQ(taggedNames(), (Names{"L1200 X", "L1250 X", "L1299 X"}));
}

TEST_F(SearchForms, RangeTakesItsUpperLimitAndCancellingKeepsTheType) {
  addNames(kyles());
  Script script;
  script.on(kSearchWindow)
      .type(win::TestSearch::MAI_LastName, "b")
      .check([](ui::Window& w) { EXPECT_EQ(glyphOf(w, win::TestSearch::MAI_LastName), "\xAE"); })
      .press(win::TestSearch::SearchType)  // the upper-limit window cancelled: still "Begins with"
      .check([](ui::Window& w) { EXPECT_EQ(glyphOf(w, win::TestSearch::MAI_LastName), "\xAE"); })
      .press(win::TestSearch::SearchType)
      .check([](ui::Window& w) { EXPECT_EQ(glyphOf(w, win::TestSearch::MAI_LastName), "\xAB"); })
      .press(win::TestSearch::BeginSearch);
  script.on(kMatchTypeWindow)
      .press(match_type::MatchType8)
      .press(match_type::OK)
      .press(match_type::MatchType7)
      .press(match_type::OK);
  // The limit typed in lower case counts as upper case.
  script.on(kUpperLimitWindow).press(qbe_limits::Cancel).type(qbe_limits::QBE_Upper, "d").press(qbe_limits::OK);
  script.on(kActionWindow).press(qbe_action::Select);
  EXPECT_EQ(search(script), TaggedResponse(3));
  EXPECT_EQ(taggedNames(), (Names{"Dana Cole", "Skyler Dunn", "Ella Brown"}));
}

TEST_F(SearchForms, EditThisInPlaceEndsWithTheRecordReadAgainUnderWatch) {
  TestSearch::variant = SearchForm::Variant::EditsInPlace;
  const std::vector<int64_t> p = addNames(kyles());
  AcquireFile(MAIL);  // the calling browse keeps the file open
  auto changeElsewhere = [&](const char* last) {
    MailFile station;
    ASSERT_EQ(station.open(), 0);
    ASSERT_EQ(station.getByPointer(p[1]), 0);
    station.LastName = last;
    ASSERT_EQ(station.put(), 0);
    station.close();
  };
  Script script;
  script.on(kSearchWindow)
      .type(win::TestSearch::MAI_FirstName, "kyle")
      .press(win::TestSearch::BeginSearch)
      .check([&](ui::Window& w) {
        EXPECT_EQ(shownName(w), "Kyle Hill");
        changeElsewhere("Hillman");
      })
      .press(win::TestSearch::SearchType);
  script.on(kActionWindow).press(qbe_action::Edit);
  EXPECT_EQ(search(script), Response::EditFound);
  EXPECT_EQ(MAIL.recordPointer(), p[1]);
  EXPECT_EQ(MAIL.LastName.trimmed(), "Hillman");  // as it is now, not as it was found

  // The caller calls the form again: an ordinary form without the search buttons.
  Script form;
  form.on(kSearchWindow)
      .check([](ui::Window& w) {
        EXPECT_FALSE(w.isVisible(win::TestSearch::SearchType));
        EXPECT_FALSE(w.isVisible(win::TestSearch::BeginSearch));
        EXPECT_EQ(shownText(w, win::TestSearch::MAI_LastName), "Hillman");
      })
      .press(win::TestSearch::Cancel);
  globals().ProcedureRequest = Request::Change;
  expectOk(ui::headless::run(form, [] { CallProcedure("TestSearch"); }));

  // Another station's change after the offer is caught at the write.
  changeElsewhere("Hilton");
  MAIL.LastName = "Mine";
  EXPECT_EQ(MAIL.put(), data::kRecordChanged);
  ReleaseFile(MAIL);
}

TEST_F(SearchForms, HandingOverCallsTheUpdateFormWithTheFoundRecord) {
  addNames(kyles());
  std::vector<std::pair<Request, std::string>> calls;
  registry.registerProcedure("TestUpdate", [&] {
    calls.emplace_back(globals().ProcedureRequest.value(), std::string(MAIL.LastName.trimmed()));
    globals().ProcedureRequest = Request::None;
    globals().ProcedureResponse = Response::Completed;
  });
  Script script;
  script.on(kSearchWindow)
      .type(win::TestSearch::MAI_FirstName, "kyle")
      .press(win::TestSearch::BeginSearch)
      .press(win::TestSearch::BeginSearch)
      .press(win::TestSearch::SearchType);
  script.on(kActionWindow).press(qbe_action::Edit);
  EXPECT_EQ(search(script), Response::Cancelled);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], std::make_pair(Request::Change, std::string("Fox")));

  // Any other request goes straight to the update form, and its answer is the search form's.
  Script none;
  globals().ProcedureRequest = Request::Insert;
  expectOk(ui::headless::run(none, [] { CallProcedure("TestSearch"); }));
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Completed);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, Request::Insert);
  EXPECT_TRUE(std::find(none.opened().begin(), none.opened().end(), kSearchWindow) == none.opened().end());
}

}  // namespace
}  // namespace tolve::testing
