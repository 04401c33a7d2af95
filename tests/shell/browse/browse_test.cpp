// The browse skeleton on the test browse over names with duplicate first
// names: orders, locators, paging, the thumb, tagging that stays on its very
// record, show-tagged-only, the select browse and the popup of an empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/data/server/server_engine.h"
#include "platform/values/text.h"
#include "shell/registry/procedure_registry.h"
#include "shell/writes/record_writes.h"
#include "test_browse.h"
#include "tests/support/data_folder.h"
#include "windows/TestBrowse.h"

namespace tolve::testing {
namespace {

using ui::Event;
using ui::headless::Script;
using Names = std::vector<std::string>;

namespace ctl = win::TestBrowse;

const Names kByFirstName = {"Carton Ames", "Chase Brown", "Dana Cole",  "Ella Dunn",  "Frank Evans", "Kyle Hill",
                            "Kyle Fox",    "Kyle Gray",   "Lena Irwin", "Mona Jones", "Nora King",   "Omar Lee",
                            "Paul Moss",   "Rita Nash",   "Sam Price",  "Sam Oakes",  "Tom Quinn",   "Tray Reed"};
const Names kByLastName = {"Carton Ames", "Chase Brown", "Dana Cole",  "Ella Dunn",  "Frank Evans", "Kyle Fox",
                           "Kyle Gray",   "Kyle Hill",   "Lena Irwin", "Mona Jones", "Nora King",   "Omar Lee",
                           "Paul Moss",   "Rita Nash",   "Sam Oakes",  "Sam Price",  "Tom Quinn",   "Tray Reed"};

Names slice(const Names& all, size_t from, size_t count) {
  return Names(all.begin() + static_cast<long>(from),
               all.begin() + static_cast<long>(std::min(all.size(), from + count)));
}

class BrowseSkeleton : public BrowseTest {
 protected:
  void SetUp() override {
    BrowseTest::SetUp();
    pointers = addNames(fixtureNames());
    registerProcedure<TestBrowse>(registry, "TestBrowse");
    // A procedure that closes at once: leaving the browse and coming back.
    registerProbe(registry, "Elsewhere", "WINDOW \"Elsewhere\" AT(,,100,40)\nEND\n", [](Probe& p) {
      p.handle = [](Probe& self) {
        if (ui::CurrentEvent() == Event::OpenWindow) self.closeWithResponse(Response::Completed);
        return ui::AfterEvent::CarryOutDefault;
      };
    });
  }
  int64_t pointerOf(const std::string& first, const std::string& last) {
    const auto names = fixtureNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].first == first && names[i].second == last) return pointers[i];
    return 0;
  }
  // Runs the test browse with the script's steps for it, then closes it.
  void run(Script& script, Request request = Request::None) {
    script.on("TestBrowse").close();
    auto outcome = ui::headless::run(script, [request] {
      globals().ProcedureRequest = request;
      CallProcedure("TestBrowse");
    });
    expectOk(outcome);
  }
  // Another station deletes a record of MAIL.
  void deleteByAnotherStation(int64_t pointer) {
    storedRows("MAIL.TPS", "DELETE FROM {table} WHERE rec = " + std::to_string(pointer));
  }
  std::vector<int64_t> pointers;
};

TEST_F(BrowseSkeleton, EachOrderListsInItsKeyOrder) {
  // Walking down row by row through each order gives the key's order, equal
  // first names in file order.
  Names walked[2];
  Script script;
  auto& s = script.on("TestBrowse");
  for (int order = 0; order < 2; ++order) {
    if (order == 1) s.selectTab(ctl::Sheet, 2).scroll(ctl::List, Event::ScrollTop);
    Names* out = &walked[order];
    for (size_t i = 0; i < kByFirstName.size(); ++i) {
      s.check([out](ui::Window& w) { out->push_back(highlightedName(w)); });
      s.scroll(ctl::List, Event::ScrollDown);
    }
  }
  Names firstPage;
  s.check([&](ui::Window& w) { firstPage = shownNames(w); });
  run(script);
  EXPECT_EQ(walked[0], kByFirstName);
  EXPECT_EQ(walked[1], kByLastName);
  EXPECT_EQ(firstPage, slice(kByLastName, 13, 5));  // at the end the last page stays
}

TEST_F(BrowseSkeleton, ChangingTheTabLocatesTheHighlightedKeyValue) {
  Names page;
  std::string highlighted;
  Script script;
  // Highlight Kyle Gray (the third Kyle) in first-name order, then go to last names.
  script.on("TestBrowse")
      .key(ctl::List, ui::KeyA + ('K' - 'A'), 'K')
      .scroll(ctl::List, Event::ScrollDown)
      .scroll(ctl::List, Event::ScrollDown)
      .selectTab(ctl::Sheet, 2)
      .check([&](ui::Window& w) {
        page = shownNames(w);
        highlighted = highlightedName(w);
      });
  run(script);
  EXPECT_EQ(page, slice(kByLastName, 6, 5));
  EXPECT_EQ(highlighted, "Kyle Gray");
}

TEST_F(BrowseSkeleton, LocatorsFindWhatWasTyped) {
  struct Step {
    const char* keys;  // typed on the list; '\b' is Backspace
    const char* top;   // the first row afterwards
    const char* highlighted;
  };
  const Step steps[] = {
      {"K", "Kyle Hill", "Kyle Hill"},
      {"y", "Kyle Hill", "Kyle Hill"},
      {"s", "Lena Irwin", "Lena Irwin"},
      {"\b", "Kyle Hill", "Kyle Hill"},
      // Down to an empty locator: the start.
      {"\b\b", "Carton Ames", "Carton Ames"},
      {"\b", "Carton Ames", "Carton Ames"},  // Backspace on an empty locator does nothing
      {"SM", "Rita Nash", "Tom Quinn"},      // few follow: the page ends with the last record
      {"\b", "Rita Nash", "Sam Price"},
      {"\bZz", "Rita Nash", "Tray Reed"},  // past the last key: the last page
  };
  Names tops, highlighted;
  Script script;
  auto& s = script.on("TestBrowse");
  for (const Step& step : steps) {
    for (const char* c = step.keys; *c; ++c) {
      if (*c == '\b')
        s.key(ctl::List, ui::KeyBackspace);
      else
        s.key(ctl::List, ui::keyCodeOf(*c), *c);
    }
    s.check([&](ui::Window& w) {
      tops.push_back(shownName(w, 1));
      highlighted.push_back(highlightedName(w));
    });
  }
  // Scrolling clears the locator: S alone, not "ZzS".
  s.scroll(ctl::List, Event::ScrollTop).key(ctl::List, ui::keyCodeOf('S'), 'S').check([&](ui::Window& w) {
    highlighted.push_back(highlightedName(w));
  });
  // The step locator and the locator entry of the last-name order: K finds
  // King, K again steps on to Lee and so back to King, the only K; M finds Moss.
  s.selectTab(ctl::Sheet, 2).scroll(ctl::List, Event::ScrollTop);
  for (const char* c : {"K", "K", "M"})
    s.key(ctl::List, ui::keyCodeOf(*c), *c).check([&](ui::Window& w) { highlighted.push_back(highlightedName(w)); });
  s.type(ctl::MAI_LastName, "Nash").check([&](ui::Window& w) {
    highlighted.push_back(highlightedName(w));
    tops.push_back(shownName(w, 1));
  });
  s.type(ctl::MAI_LastName, "").check([&](ui::Window& w) { highlighted.push_back(highlightedName(w)); });
  run(script);
  Names wantTops, wantHighlighted;
  for (const Step& step : steps) {
    wantTops.push_back(step.top);
    wantHighlighted.push_back(step.highlighted);
  }
  wantTops.push_back("Rita Nash");
  for (const char* n : {"Sam Price", "Nora King", "Nora King", "Paul Moss", "Rita Nash", "Rita Nash"})
    wantHighlighted.push_back(n);
  EXPECT_EQ(tops, wantTops);
  EXPECT_EQ(highlighted, wantHighlighted);
}

TEST_F(BrowseSkeleton, PageDownThenPageUpReturnsTheSamePage) {
  Names before, down, back, nearStart;
  int rowNearStart = 0;
  Script script;
  script.on("TestBrowse")
      .scroll(ctl::List, Event::PageDown)
      .check([&](ui::Window& w) { before = shownNames(w); })
      .scroll(ctl::List, Event::PageDown)
      .check([&](ui::Window& w) { down = shownNames(w); })
      .scroll(ctl::List, Event::PageUp)
      .check([&](ui::Window& w) { back = shownNames(w); })
      .scroll(ctl::List, Event::ScrollTop)
      .scroll(ctl::List, Event::ScrollDown)
      .scroll(ctl::List, Event::ScrollDown)
      .scroll(ctl::List, Event::PageUp)  // nothing before the first page: the highlight goes to row 1
      .check([&](ui::Window& w) {
        nearStart = shownNames(w);
        rowNearStart = selectedRow(w);
      });
  run(script);
  EXPECT_EQ(before, slice(kByFirstName, 5, 5));
  EXPECT_EQ(down, slice(kByFirstName, 10, 5));
  EXPECT_EQ(back, before);
  EXPECT_EQ(nearStart, slice(kByFirstName, 0, 5));
  EXPECT_EQ(rowNearStart, 1);
}

// On the server each step of a warm list costs one exchange: a page down, a
// thumb drag, a key typed on the list (a locate), each the second time; the
// page's tags come in it, right.
TEST_F(BrowseSkeleton, EachStepOfAWarmListIsOneExchangeWithTheServer) {
  if (!onServer()) GTEST_SKIP() << "the server's own: its exchanges";
  SetTag_(NamesTagTable, pointerOf("Kyle", "Fox"), "Kyle");
  SetTag_(NamesTagTable, pointerOf("Kyle", "Hill"), "Kyle");
  Names marks;
  std::vector<std::pair<std::string, uint64_t>> costs;
  uint64_t before = 0;
  auto mark = [&](ui::Window&) { before = data::server::exchanges(); };
  auto cost = [&](const char* step) {
    return [&costs, &before, step](ui::Window&) { costs.emplace_back(step, data::server::exchanges() - before); };
  };
  Script script;
  auto& s = script.on("TestBrowse");
  for (int round = 0; round < 2; ++round) {
    s.scroll(ctl::List, Event::ScrollTop).check(mark).scroll(ctl::List, Event::PageDown).check(cost("page down"));
    s.check(mark).dragThumb(ctl::List, 50).check(cost("thumb"));
    s.check(mark).typeKeys(ctl::List, "K").check(cost("locate"));
    s.check([&](ui::Window& w) {
       marks.clear();
       for (int r = 1; r <= w.listSource(ctl::List)->rows(); ++r)
         if (w.listSource(ctl::List)->cell(r, 1) == "X") marks.push_back(shownName(w, r));
     }).key(ctl::List, ui::KeyBackspace);
  }
  run(script);
  ASSERT_EQ(costs.size(), 6u);
  for (size_t i = 3; i < costs.size(); ++i) EXPECT_EQ(costs[i].second, 1u) << costs[i].first;
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, (Names{"Kyle Fox", "Kyle Hill"}));
}

TEST_F(BrowseSkeleton, TheThumbOfAnOrderWithoutStopsFollowsTheEnds) {
  // The last-name order has no stops: 50 inside, 0 and 100 at the ends.
  struct Move {
    Event event;
    long thumb;
  };
  const Move moves[] = {{Event::ScrollBottom, 100}, {Event::ScrollDown, 100}, {Event::PageUp, 50},
                        {Event::ScrollTop, 0},      {Event::ScrollUp, 0},     {Event::PageDown, 50}};
  std::vector<long> thumbs;
  Script script;
  auto& s = script.on("TestBrowse").selectTab(ctl::Sheet, 2);
  for (const Move& m : moves)
    s.scroll(ctl::List, m.event).check([&](ui::Window& w) {
      thumbs.push_back(w.propertyInt(ctl::List, ui::PropVScrollPos));
    });
  run(script);
  ASSERT_EQ(thumbs.size(), std::size(moves));
  for (size_t i = 0; i < thumbs.size(); ++i) EXPECT_EQ(thumbs[i], moves[i].thumb) << i;
}

TEST_F(BrowseSkeleton, FewerRecordsThanRowsShowNoScrollBar) {
  AcquireFile(MAIL);
  MAIL.empty();
  ReleaseFile(MAIL);
  addNames({{"Anna", "Ames"}, {"Bert", "Brown"}, {"Carl", "Cole"}});
  long vscroll = -1, thumb = -1;
  int row = 0;
  Script script;
  script.on("TestBrowse").selectTab(ctl::Sheet, 2).scroll(ctl::List, Event::PageDown).check([&](ui::Window& w) {
    vscroll = w.propertyInt(ctl::List, ui::PropVScroll);
    thumb = w.propertyInt(ctl::List, ui::PropVScrollPos);
    row = selectedRow(w);
  });
  run(script);
  EXPECT_EQ(vscroll, 0);
  EXPECT_EQ(thumb, 0);
  EXPECT_EQ(row, 3);
}

TEST_F(BrowseSkeleton, ThumbDragsLandOnTheirStops) {
  struct Drag {
    int position;
    const char* highlighted;
    const char* top;
    long thumb;  // shown afterwards
  };
  const Drag drags[] = {
      {2, "Chase Brown", "Chase Brown", 3},   // stop 2 "CFMJ"; "Chase" lies under stop 3
      {50, "Kyle Hill", "Kyle Hill", 51},     // stop 50 "KTYP"; "Kyle" lies under stop 51
      {99, "Tom Quinn", "Rita Nash", 100},    // stop 99 "TMEL": the last page, Tom highlighted
      {100, "Tray Reed", "Rita Nash", -1},    // the bottom
      {1, "Carton Ames", "Carton Ames", -1},  // the top
  };
  std::vector<std::string> highlighted, tops;
  std::vector<long> thumbs;
  Script script;
  auto& s = script.on("TestBrowse");
  for (const Drag& d : drags)
    s.dragThumb(ctl::List, d.position).check([&](ui::Window& w) {
      highlighted.push_back(highlightedName(w));
      tops.push_back(shownName(w, 1));
      thumbs.push_back(w.propertyInt(ctl::List, ui::PropVScrollPos));
    });
  run(script);
  ASSERT_EQ(highlighted.size(), std::size(drags));
  for (size_t i = 0; i < std::size(drags); ++i) {
    SCOPED_TRACE(drags[i].position);
    EXPECT_EQ(highlighted[i], drags[i].highlighted);
    EXPECT_EQ(tops[i], drags[i].top);
    if (drags[i].thumb >= 0) {
      EXPECT_EQ(thumbs[i], drags[i].thumb);
    }
  }
}

TEST_F(BrowseSkeleton, ATagStaysOnItsVeryRecordAmongEqualKeys) {
  std::string afterTag, afterReturn;
  Names marks;
  Script script;
  // Kyle Fox is the second of three Kyles.
  script.on("TestBrowse")
      .key(ctl::List, ui::keyCodeOf('K'), 'K')
      .scroll(ctl::List, Event::ScrollDown)
      .press(ctl::Tag)
      .check([&](ui::Window& w) { afterTag = highlightedName(w); })
      .scroll(ctl::List, Event::ScrollUp)
      .press(ctl::Call)
      .check([&](ui::Window& w) {
        afterReturn = highlightedName(w);
        for (int r = 1; r <= w.listSource(ctl::List)->rows(); ++r)
          if (w.listSource(ctl::List)->cell(r, 1) == "X") marks.push_back(shownName(w, r));
      });
  run(script);
  EXPECT_EQ(afterTag, "Kyle Gray");    // the highlight moved down one row
  EXPECT_EQ(afterReturn, "Kyle Fox");  // back on the very record, not the first Kyle
  EXPECT_EQ(marks, Names{"Kyle Fox"});
  EXPECT_TRUE(IsTagged(NamesTagTable, pointerOf("Kyle", "Fox")));
  EXPECT_FALSE(IsTagged(NamesTagTable, pointerOf("Kyle", "Hill")));
  EXPECT_FALSE(IsTagged(NamesTagTable, pointerOf("Kyle", "Gray")));
  EXPECT_EQ(CountTags(NamesTagTable), 1);
}

TEST_F(BrowseSkeleton, ARecordDeletedByAnotherStationIsNeverTaggedInItsPlace) {
  Names after;
  Script script;
  script.on("TestBrowse")
      .key(ctl::List, ui::keyCodeOf('K'), 'K')
      .scroll(ctl::List, Event::ScrollDown)  // Kyle Fox
      .check([&](ui::Window&) { deleteByAnotherStation(pointerOf("Kyle", "Fox")); })
      .press(ctl::Tag)
      .answerMessage(ui::ButtonOk, "The highlighted record is no longer in the file")
      .check([&](ui::Window& w) { after = shownNames(w); });
  run(script);
  EXPECT_EQ(CountTags(NamesTagTable), 0);
  EXPECT_EQ(std::count(after.begin(), after.end(), "Kyle Fox"), 0);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "Kyle Gray");  // its neighbour
}

// Another station renamed the highlighted record: the list finds it again at
// its new place in the order, and the highlight stays on it.
TEST_F(BrowseSkeleton, ARecordAnotherStationMovedKeepsTheHighlight) {
  std::string before, after;
  Script script;
  script.on("TestBrowse")
      .key(ctl::List, ui::keyCodeOf('K'), 'K')
      .scroll(ctl::List, Event::ScrollDown)  // Kyle Fox
      .check([&](ui::Window& w) { before = highlightedName(w); })
      .check([&](ui::Window&) {
        storedRows("MAIL.TPS", "UPDATE {table} SET " + MAIL.column(MAIL.FirstName) +
                                   " = 'Ava' WHERE rec = " + std::to_string(pointerOf("Kyle", "Fox")));
      })
      .press(ctl::Call)  // away and back: the list is read again
      .check([&](ui::Window& w) { after = highlightedName(w); });
  run(script);
  EXPECT_EQ(before, "Kyle Fox");
  EXPECT_EQ(after, "Ava Fox");
}

// A list whose tag set was empty still shows the tags another station sets
// since, at its next page fill.
TEST_F(BrowseSkeleton, TagsAnotherStationSetShowAtTheNextPageFill) {
  SetTag_(NamesTagTable, pointerOf("Dana", "Cole"), "Dana");  // the tag file exists, the set then empty
  ClrTag_(NamesTagTable, pointerOf("Dana", "Cole"));
  auto marked = [](ui::Window& w, Names& out) {
    ui::ListSource* s = w.listSource(ctl::List);
    for (int r = 1; r <= s->rows(); ++r)
      if (s->cell(r, 1) == "X") out.push_back(shownName(w, r));
  };
  Names before, after;
  Script script;
  script.on("TestBrowse")
      .check([&](ui::Window& w) { marked(w, before); })
      .check([&](ui::Window&) {
        storedRows("TagFile_.TPS", "INSERT INTO {table}(\"F_USR\", \"F_TBL\", \"F_PTR\", \"F_VAL\") VALUES(0, " +
                                       std::to_string(NamesTagTable) + ", " +
                                       std::to_string(pointerOf("Dana", "Cole")) + ", 'Dana')");
      })
      .scroll(ctl::List, Event::PageDown)
      .scroll(ctl::List, Event::PageUp)
      .check([&](ui::Window& w) { marked(w, after); });
  run(script);
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(after, Names{"Dana Cole"});
}

// ... nor changed or deleted: the user is told it is gone, and the list shows
// the file as it is now.
TEST_F(BrowseSkeleton, ARecordDeletedByAnotherStationIsNeverChangedOrDeletedInItsPlace) {
  // The update form a real browse calls: it writes or deletes the buffer's record.
  int formCalls = 0;
  registry.registerProcedure("TestUpdate", [&] {
    const Request request = globals().ProcedureRequest.value();
    globals().ProcedureRequest = Request::None;
    ++formCalls;
    MAIL.CompanyName = "Written";
    const WriteResult rc = request == Request::Delete ? DeleteMAILRecord() : PutMAILRecord();
    globals().ProcedureResponse = rc == WriteResult::Done ? Response::Completed : Response::Cancelled;
  });
  struct Case {
    int button;
    const char* victim;     // the Kyle highlighted and deleted by the other station
    int scrolls;            // rows down from the first Kyle (Hill, Fox, Gray in file order)
    const char* neighbour;  // highlighted afterwards
  };
  const Case cases[] = {{.button = ctl::Change, .victim = "Fox", .scrolls = 1, .neighbour = "Kyle Gray"},
                        {.button = ctl::Delete, .victim = "Gray", .scrolls = 1, .neighbour = "Lena Irwin"}};
  size_t gone = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.victim);
    std::string highlighted;
    Script script;
    auto& steps = script.on("TestBrowse").key(ctl::List, ui::keyCodeOf('K'), 'K');
    for (int i = 0; i < c.scrolls; ++i) steps.scroll(ctl::List, Event::ScrollDown);
    steps.check([&](ui::Window& w) { EXPECT_EQ(highlightedName(w), std::string("Kyle ") + c.victim); })
        .check([&](ui::Window&) { deleteByAnotherStation(pointerOf("Kyle", c.victim)); })
        .press(c.button)
        .answerMessage(ui::ButtonOk, "The highlighted record is no longer in the file")
        .check([&](ui::Window& w) { highlighted = highlightedName(w); });
    run(script);
    ++gone;
    EXPECT_EQ(formCalls, 0);
    EXPECT_EQ(highlighted, c.neighbour);
    // Every other name is there as it was.
    const std::vector<std::string> rows = stationRows<MailFile>({"FirstName", "LastName", "CompanyName"});
    EXPECT_EQ(rows.size(), fixtureNames().size() - gone);
    for (const std::string& row : rows) EXPECT_EQ(row.find("Written"), std::string::npos) << row;
  }
}

TEST_F(BrowseSkeleton, ShowTaggedListsOnlyTaggedRecords) {
  SetTag_(NamesTagTable, pointerOf("Chase", "Brown"), "Chase");
  SetTag_(NamesTagTable, pointerOf("Kyle", "Gray"), "Kyle");
  SetTag_(NamesTagTable, pointerOf("Tray", "Reed"), "Tray");
  SetTag_(GenealogyTagTable, pointerOf("Dana", "Cole"), "Dana");  // another set
  Names onlyTagged, afterUntag, all;
  std::string buttonText;
  Script script;
  script.on("TestBrowse")
      .press(ctl::ShowTagged)
      .check([&](ui::Window& w) {
        onlyTagged = shownNames(w);
        buttonText = w.property(ctl::ShowTagged, ui::PropText);
      })
      .selectRow(ctl::List, 2)
      .press(ctl::Untag)  // untagged: gone from the list at the refresh that follows
      .check([&](ui::Window& w) { afterUntag = shownNames(w); })
      .press(ctl::ShowTagged)
      .scroll(ctl::List, Event::ScrollTop)
      .check([&](ui::Window& w) { all = shownNames(w); });
  run(script);
  EXPECT_EQ(onlyTagged, (Names{"Chase Brown", "Kyle Gray", "Tray Reed"}));
  EXPECT_EQ(buttonText, "Sho&w All");
  EXPECT_EQ(afterUntag, (Names{"Chase Brown", "Tray Reed"}));
  EXPECT_EQ(all, slice(kByFirstName, 0, 5));
}

TEST_F(BrowseSkeleton, ASearchThatTaggedRecordsShowsTheTaggedOnes) {
  // The search form tags two names and ends with minus the number it tagged.
  registry.registerProcedure("TestSearch", [this] {
    globals().ProcedureRequest = Request::None;
    SetTag_(NamesTagTable, pointerOf("Mona", "Jones"), "Mona");
    SetTag_(NamesTagTable, pointerOf("Sam", "Oakes"), "Sam");
    globals().ProcedureResponse = TaggedResponse(2);
  });
  Names shown;
  std::string buttonText;
  Script script;
  script.on("TestBrowse").press(ctl::Search).check([&](ui::Window& w) {
    shown = shownNames(w);
    buttonText = w.property(ctl::ShowTagged, ui::PropText);
  });
  run(script);
  EXPECT_EQ(shown, (Names{"Mona Jones", "Sam Oakes"}));
  EXPECT_EQ(buttonText, "Sho&w All");
}

TEST_F(BrowseSkeleton, NextTaggedFindsTheVeryRecordsInOnePass) {
  SetTag_(NamesTagTable, pointerOf("Kyle", "Fox"), "Kyle");
  SetTag_(NamesTagTable, pointerOf("Tom", "Quinn"), "Tom");
  Names found;
  Script script;
  auto& s = script.on("TestBrowse");
  for (int i = 0; i < 2; ++i)
    s.press(ctl::NextTagged).check([&](ui::Window& w) { found.push_back(highlightedName(w)); });
  s.press(ctl::NextTagged).answerMessage(ui::ButtonOk, "There are no more tagged records!");
  s.check([&](ui::Window& w) { found.push_back(highlightedName(w)); });
  s.press(ctl::PreviousTagged).check([&](ui::Window& w) { found.push_back(highlightedName(w)); });
  run(script);
  EXPECT_EQ(found, (Names{"Kyle Fox", "Tom Quinn", "Tom Quinn", "Kyle Fox"}));
}

TEST_F(BrowseSkeleton, TagAllAndUntagAllFollowTheView) {
  long tagged = 0, untagged = -1;
  Names marks;
  Script script;
  script.on("TestBrowse")
      .press(ctl::TagAll)
      .check([&](ui::Window& w) {
        tagged = CountTags(NamesTagTable);
        for (int r = 1; r <= w.listSource(ctl::List)->rows(); ++r) marks.push_back(w.listSource(ctl::List)->cell(r, 1));
      })
      .press(ctl::UntagAll)
      .check([&](ui::Window&) { untagged = CountTags(NamesTagTable); });
  run(script);
  EXPECT_EQ(tagged, 18);
  EXPECT_EQ(marks, Names(5, "X"));
  EXPECT_EQ(untagged, 0);
}

// The list over a range of the first-name order: the Kyles.
class TestBrowseOfKyles : public TestBrowse {
 public:
  TestBrowseOfKyles() {
    list().order(1).filter.predicate = [] { return text::trimRight(MAIL.FirstName.text()) == "Kyle"; };
  }
};

// Tag all, then untag all, take exactly the list's records: the whole file
// (straight from it; one statement each on a server) or a range (walked).
// A tag of a record no longer there and another set's tag stay; the count
// follows.
TEST_F(BrowseSkeleton, TagAllAndUntagAllTakeExactlyTheListsRecords) {
  const int64_t gone = pointers.back() + 1000;
  const int64_t tom = pointerOf("Tom", "Quinn");
  auto tagSet = [] {
    std::set<int64_t> out;
    for (int64_t p = FirstTagged(NamesTagTable); p != 0; p = NextTagged(NamesTagTable)) out.insert(p);
    return out;
  };
  for (const bool range : {false, true}) {
    SCOPED_TRACE(range ? "a range" : "the whole file");
    if (range) registerProcedure<TestBrowseOfKyles>(registry, "TestBrowse");
    SetTag_(NamesTagTable, gone, "Gone");
    SetTag_(GenealogyTagTable, tom, "Other set");
    std::set<int64_t> tagged, untagged;
    long taggedCount = -1, untaggedCount = -1;
    Script script;
    script.on("TestBrowse")
        .press(ctl::TagAll)
        .check([&](ui::Window&) {
          tagged = tagSet();
          taggedCount = CountTags(NamesTagTable);
        })
        .press(ctl::UntagAll)
        .check([&](ui::Window&) {
          untagged = tagSet();
          untaggedCount = CountTags(NamesTagTable);
        });
    run(script);
    std::set<int64_t> expected = {gone};
    for (const auto& [first, last] : fixtureNames())
      if (!range || first == "Kyle") expected.insert(pointerOf(first, last));
    EXPECT_EQ(tagged, expected);
    EXPECT_EQ(taggedCount, static_cast<long>(expected.size()));
    EXPECT_EQ(untagged, std::set<int64_t>{gone});
    EXPECT_EQ(untaggedCount, 1);
    EXPECT_TRUE(IsTagged(GenealogyTagTable, tom));
  }
}

TEST_F(BrowseSkeleton, AnAddedRecordIsTheHighlightedTopRow) {
  registry.registerProcedure("TestUpdate", [] {
    const Request request = globals().ProcedureRequest.value();
    globals().ProcedureRequest = Request::None;
    if (request == Request::Insert) {
      MAIL.FirstName = "Kyle";
      MAIL.LastName = "Zeta";
      MAIL.add();
      globals().ProcedureResponse = Response::Completed;
    } else {
      globals().ProcedureResponse = Response::Cancelled;
    }
  });
  std::string added, afterCancel;
  Names page;
  Script script;
  script.on("TestBrowse")
      .press(ctl::Insert)
      .check([&](ui::Window& w) {
        added = highlightedName(w);
        page = shownNames(w);
      })
      .press(ctl::Change)  // cancelled: the page stays
      .check([&](ui::Window& w) { afterCancel = highlightedName(w); });
  run(script);
  EXPECT_EQ(added, "Kyle Zeta");
  EXPECT_EQ(page[0], "Kyle Zeta");
  EXPECT_EQ(afterCancel, "Kyle Zeta");
}

// ---- The select browse ----------------------------------------------------------

TEST_F(BrowseSkeleton, SelectReturnsTheChosenRecordOrCancels) {
  struct Case {
    const char* how;
    Response response;
  };
  const Case cases[] = {{"button", Response::Completed},
                        {"double click", Response::Completed},
                        {"popup", Response::Completed},
                        {"close", Response::Cancelled}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::string opened;
    int openedRow = 0;
    Script script;
    auto& s = script.on("TestBrowse");
    s.check([&](ui::Window& w) {
      opened = highlightedName(w);
      openedRow = selectedRow(w);
    });
    s.scroll(ctl::List, Event::ScrollDown);  // Lena Irwin
    const std::string how = c.how;
    if (how == "button")
      s.press(ctl::Select);
    else if (how == "double click")
      s.doubleClickRow(ctl::List, 2);
    else if (how == "popup")
      s.rightClickRow(ctl::List, 2).answerPopup("&Select");
    else
      s.press(ctl::Close);
    Response response = Response::None;
    std::string buffer;
    int64_t pointer = 0;
    auto outcome = ui::headless::run(script, [&] {
      // The caller's record: Kyle Gray, the last of three Kyles.
      AcquireFile(MAIL);
      MAIL.getByPointer(pointerOf("Kyle", "Gray"));
      globals().ProcedureRequest = Request::Select;
      CallProcedure("TestBrowse");
      response = globals().ProcedureResponse.value();
      buffer = std::string(text::trimRight(MAIL.FirstName.text())) + " " +
               std::string(text::trimRight(MAIL.LastName.text()));
      pointer = MAIL.recordPointer();
      ReleaseFile(MAIL);
    });
    expectOk(outcome);
    EXPECT_EQ(opened, "Kyle Gray");
    EXPECT_EQ(openedRow, 1);
    EXPECT_EQ(response, c.response);
    EXPECT_EQ(buffer, "Lena Irwin");
    EXPECT_EQ(pointer, pointerOf("Lena", "Irwin"));
  }
}

// A page reads only what the list shows and keeps; a record taken from the
// list (open, select) is read whole, with the fields the list never shows,
// never another record's values left in the buffer by an earlier read.
TEST_F(BrowseSkeleton, ATakenRecordIsWhole) {
  // Every name gets a city and notes of its own, which the list does not show.
  AcquireFile(MAIL);
  for (size_t i = 0; i < pointers.size(); ++i) {
    ASSERT_EQ(MAIL.getByPointer(pointers[i]), 0);
    MAIL.City = "City" + std::to_string(i);
    MAIL.Notes3 = "notes of " + std::to_string(i);
    ASSERT_EQ(MAIL.put(), 0);
  }
  ReleaseFile(MAIL);
  auto cityOf = [&](const std::string& first, const std::string& last) {
    const auto names = fixtureNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].first == first && names[i].second == last) return "City" + std::to_string(i);
    return std::string();
  };
  // The update form sees the buffer as it is handed over.
  std::string formCity, formNotes, formName;
  registry.registerProcedure("TestUpdate", [&] {
    globals().ProcedureRequest = Request::None;
    formName =
        std::string(text::trimRight(MAIL.FirstName.text())) + " " + std::string(text::trimRight(MAIL.LastName.text()));
    formCity = std::string(text::trimRight(MAIL.City.text()));
    formNotes = std::string(text::trimRight(MAIL.Notes3.text()));
    globals().ProcedureResponse = Response::Cancelled;
  });
  Script script;
  script.on("TestBrowse")
      .key(ctl::List, ui::keyCodeOf('O'), 'O')
      .check([&](ui::Window& w) { EXPECT_EQ(highlightedName(w), "Omar Lee"); })
      .press(ctl::Change)
      .scroll(ctl::List, Event::PageUp)
      .key(ctl::List, ui::keyCodeOf('S'), 'S')
      .press(ctl::Select);
  std::string selected, selectedCity, selectedNotes;
  auto outcome = ui::headless::run(script, [&] {
    AcquireFile(MAIL);
    MAIL.getByPointer(pointerOf("Tray", "Reed"));  // the caller's record, whole
    globals().ProcedureRequest = Request::Select;
    CallProcedure("TestBrowse");
    selected =
        std::string(text::trimRight(MAIL.FirstName.text())) + " " + std::string(text::trimRight(MAIL.LastName.text()));
    selectedCity = std::string(text::trimRight(MAIL.City.text()));
    selectedNotes = std::string(text::trimRight(MAIL.Notes3.text()));
    ReleaseFile(MAIL);
  });
  expectOk(outcome);
  EXPECT_EQ(formName, "Omar Lee");
  EXPECT_EQ(formCity, cityOf("Omar", "Lee"));
  EXPECT_EQ(formNotes, "notes of " + cityOf("Omar", "Lee").substr(4));
  EXPECT_EQ(selected, "Sam Price");
  EXPECT_EQ(selectedCity, cityOf("Sam", "Price"));
  EXPECT_EQ(selectedNotes, "notes of " + cityOf("Sam", "Price").substr(4));
}

TEST_F(BrowseSkeleton, OutsideSelectModeTheSelectButtonIsDisabledAndThePopupGreysIt) {
  bool disabled = false;
  Script script;
  script.on("TestBrowse")
      .check([&](ui::Window& w) { disabled = w.propertyInt(ctl::Select, ui::PropDisabled) != 0; })
      .rightClickRow(ctl::List, 1)
      .answerPopup(0);
  run(script);
  EXPECT_TRUE(disabled);
  ASSERT_EQ(script.popups().size(), 1u);
  Names items;
  for (const ui::PopupItem& i : script.popups()[0].items)
    items.push_back(i.separator ? "-" : i.text + (i.enabled ? "" : "~"));
  EXPECT_EQ(items, (Names{"&Add", "&Open", "&Delete", "-", "&Select~"}));
}

TEST_F(BrowseSkeleton, AnEmptyFileShowsAnEmptyListAndOffersOnlyAdd) {
  AcquireFile(MAIL);
  MAIL.empty();
  ReleaseFile(MAIL);
  int rows = -1;
  long thumb = -1;
  bool changeDisabled = false, selectDisabled = false;
  Script script;
  script.on("TestBrowse")
      .check([&](ui::Window& w) {
        rows = w.listSource(ctl::List)->rows();
        thumb = w.propertyInt(ctl::List, ui::PropVScrollPos);
        changeDisabled = w.propertyInt(ctl::Change, ui::PropDisabled) != 0;
        selectDisabled = w.propertyInt(ctl::Select, ui::PropDisabled) != 0;
      })
      .rightClickList(ctl::List)
      .answerPopup(0);
  run(script, Request::Select);
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(thumb, 0);
  EXPECT_TRUE(changeDisabled);
  EXPECT_TRUE(selectDisabled);  // nothing to choose from
  ASSERT_EQ(script.popups().size(), 1u);
  Names items;
  for (const ui::PopupItem& i : script.popups()[0].items)
    items.push_back(i.separator ? "-" : i.text + (i.enabled ? "" : "~"));
  EXPECT_EQ(items, (Names{"&Add", "&Open~", "&Delete~", "-", "&Select~"}));
}

// The test browse states none of its buttons: each binds from its label. A
// procedure that keeps one out states only that.
class TestBrowseWithoutInsert : public TestBrowse {
 public:
  TestBrowseWithoutInsert() { list().buttons.insert = BrowseList::Buttons::kNone; }
};

TEST_F(BrowseSkeleton, StandardButtonsBindFromTheirLabelsUnlessTheProcedureKeepsOneOut) {
  for (bool withInsert : {true, false}) {
    SCOPED_TRACE(withInsert);
    if (withInsert)
      registerProcedure<TestBrowse>(registry, "TestBrowse");
    else
      registerProcedure<TestBrowseWithoutInsert>(registry, "TestBrowse");
    Script script;
    script.on("TestBrowse").rightClickRow(ctl::List, 1).answerPopup(0);
    run(script, Request::Select);
    ASSERT_EQ(script.popups().size(), 1u);
    Names items;
    for (const ui::PopupItem& i : script.popups()[0].items) items.push_back(i.separator ? "-" : i.text);
    EXPECT_EQ(items, withInsert ? (Names{"&Add", "&Open", "&Delete", "-", "&Select"})
                                : (Names{"&Open", "&Delete", "-", "&Select"}));
  }
}

// A column added in the procedure alone would shift every later heading: the
// browse does not open, says why, and gives its files back.
class TestBrowseWithAColumnMore : public TestBrowse {
 public:
  TestBrowseWithAColumnMore() { list().addColumn(MAIL.City); }
};

TEST_F(BrowseSkeleton, AColumnItsStructureDoesNotDeclareKeepsTheListFromOpening) {
  registerProcedure<TestBrowseWithAColumnMore>(registry, "TestBrowse");
  Script script;
  const auto outcome = ui::headless::run(script, [] { CallProcedure("TestBrowse"); });
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.failure.find("TestBrowse: the list ?List has 4 columns in its structure, 5 in its procedure"),
            std::string::npos)
      << outcome.failure;
  EXPECT_EQ(globals().FileUseCount["MAIL"].value(), 0);
  EXPECT_EQ(ui::InnermostWindow(), nullptr);
}

}  // namespace
}  // namespace tolve::testing
