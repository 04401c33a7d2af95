/*
 * Gives the search tests a form, a browse and a fixture that work on the one shared MAIL file and
 * the names tag set. A test fills MAIL with addNames, scripts the windows by name, and runs the
 * form through the procedure registry, with request and response passing through the globals. What
 * a run did is then read back from the tags, the response or the form's static members. SetUp must
 * have registered both procedures and cleared old tags before a run.
 */
#pragma once
// The test search form over the names (tests/resources/windows/TestSearch.win),
// built on the skeleton as a real search form would be, a small browse that
// calls it (TestSearchBrowse), and the fixture that fills MAIL.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"
#include "tests/support/shell/probe.h"
#include "windows/TestSearch.h"
#include "windows/TestSearchBrowse.h"

namespace tolve::testing {

// These names are the keys a script uses to attach its steps to a window.
inline const std::string kSearchWindow = "TestSearch";
inline const std::string kProgress = "TestSearch/P1$PROGRESSWINDOW";
inline const std::string kMatchTypeWindow = "S_QBE_RSC/P1$WINDOW";
inline const std::string kActionWindow = "S_QBE_RSC/P14$WINDOW";
inline const std::string kUpperLimitWindow = "S_QBE_RSC/P21$WINDOW";

class TestSearch : public SearchForm {
 public:
  // Read by the constructor, so a test must set it before the form is called. SetUp puts it back,
  // which keeps one test's choice out of the next.
  static inline Variant variant = Variant::HandsOver;
  TestSearch() : SearchForm("TestSearch", MAIL, variant) {
    setButtons(win::TestSearch::OK, win::TestSearch::Cancel, win::TestSearch::SearchType, win::TestSearch::BeginSearch);
    setFirstField(win::TestSearch::MAI_FirstName);
    criterion(win::TestSearch::MAI_FirstName, SearchFieldKind::String);
    criterion(win::TestSearch::MAI_LastName, SearchFieldKind::String);
    criterion(win::TestSearch::MAI_Date, SearchFieldKind::Date);
    criterion(win::TestSearch::MAI_Level, SearchFieldKind::Picture);
    criterion(win::TestSearch::MAI_DraftDay, SearchFieldKind::Number);
    criterion(win::TestSearch::MAI_Phone1, SearchFieldKind::Option);
    criterion(win::TestSearch::MAI_Notes3, SearchFieldKind::Text);
    // Only these three criteria have a key to narrow the scan; a search on Level or another field
    // alone reads the file in record order.
    searchPriority(win::TestSearch::MAI_FirstName, MAIL.KeyFirstName);
    searchPriority(win::TestSearch::MAI_Date, MAIL.KeyDate);
    searchPriority(win::TestSearch::MAI_LastName, MAIL.KeyLastName);
    setTagging(NamesTagTable, MAIL.FirstName);
    // SetUp does not register this procedure, so a test that hands a record over must register its
    // own.
    setUpdateForm("TestUpdate");
  }
  // The records the last search read.
  static inline int64_t lastRead = 0;

 protected:
  // The count is copied to a static member because tests call the form by name and hold no object
  // to ask.
  void CloseDownProcedure() override { lastRead = recordsRead(); }
};

class TestSearchBrowse : public Browse {
 public:
  TestSearchBrowse() : Browse("TestSearchBrowse", MAIL, win::TestSearchBrowse::List) {
    BrowseList& b = list();
    b.addOrder(&MAIL.KeyFirstName);
    b.addTagColumn();
    b.addColumn(MAIL.FirstName);
    b.addColumn(MAIL.LastName);
    b.setTagging(NamesTagTable, MAIL.FirstName);
    b.searchForm = "TestSearch";
  }
};

// Everything has a default, so tests list values by position and stop early; reordering the
// members would silently change their data.
struct Name {
  std::string first = {}, last = {};
  int32_t date = 0;
  int level = 0;
  int draftDay = 0;
  std::string notes = {};
  std::string phone = {};
};

class SearchTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ClearTaggingData();
    TestSearch::variant = SearchForm::Variant::HandsOver;
    registerProcedure<TestSearch>(registry, "TestSearch");
    registerProcedure<TestSearchBrowse>(registry, "TestSearchBrowse");
  }
  void TearDown() override {
    ClearTaggingData();
    ShellTest::TearDown();
  }

  // Adds the names to MAIL; returns their record pointers.
  std::vector<int64_t> addNames(const std::vector<Name>& names) {
    return addRecords(MAIL, names, [](const Name& n) {
      MAIL.FirstName = n.first;
      MAIL.LastName = n.last;
      MAIL.Date = n.date;
      MAIL.Level = n.level;
      MAIL.DraftDay = Decimal(n.draftDay);
      MAIL.Notes3 = n.notes;
      MAIL.Phone1 = n.phone;
    });
  }

  // Runs the search form with Request::Search under the script; the response.
  static Response search(ui::headless::Script& script) {
    // The form takes its request from the globals, so this must be set before the run.
    globals().ProcedureRequest = Request::Search;
    expectOk(ui::headless::run(script, [] { CallProcedure("TestSearch"); }));
    return globals().ProcedureResponse.value();
  }

  // "First Last" of the tagged names of the names set, in pointer order.
  static std::vector<std::string> taggedNames() {
    std::vector<std::string> out;
    // Opens the file for itself, so it also works after the form has closed.
    AcquireFile(MAIL);
    MAIL.setRecordOrder();
    while (MAIL.next() == 0)
      if (IsTagged(NamesTagTable, MAIL.recordPointer()))
        out.push_back(std::string(MAIL.FirstName.trimmed()) + " " + std::string(MAIL.LastName.trimmed()));
    ReleaseFile(MAIL);
    return out;
  }
};

// The text a control of a window shows, without surrounding spaces.
inline std::string shownText(ui::Window& w, int control) {
  // A missing control gives a visible text instead of an empty one, so a test expecting an empty
  // field cannot pass by mistake.
  const ui::Control* c = w.control(control);
  return c ? std::string(text::trim(c->shown)) : "<no control>";
}

}  // namespace tolve::testing
