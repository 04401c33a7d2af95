// The zip codes end to end: the lookup in select mode handing city, state and
// zip to the names record, the lookup without a request, an empty file, and
// the maintenance browse with its form.
#include <gtest/gtest.h>

#include "platform/ui/keys.h"
#include "reference_fixture.h"
#include "windows/UpdateZip.h"
#include "windows/ZipCode.h"
#include "windows/ZipCode2.h"

namespace tolve::testing {
namespace {

namespace lookup = win::ZipCode;
namespace keep = win::ZipCode2;

namespace update_zip = win::UpdateZip;

struct Zip {
  std::string city, state, zip;
};

class ZipCodes : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    MAIL.City = "Old City";
    MAIL.State = "ZZ";
    MAIL.Zip = "99999";
  }
  static void add(const std::vector<Zip>& zips) {
    addRecords(ZIP, zips, [](const Zip& z) {
      ZIP.City = z.city;
      ZIP.State = z.state;
      ZIP.Zip = z.zip;
      ZIP.Population = 1000;
    });
  }
  static void addSome() {
    add({{"Peoria", "IL", "61602"},
         {"Boston", "MA", "02108"},
         {"Springfield", "IL", "62701"},
         {"Austin", "TX", "73301"},
         {"Albany", "NY", "12207"},
         {"Salem", "OR", "97301"}});
  }
  static Rows rows() { return stationRows<ZipFile>({"City", "State", "Zip", "Population"}); }
  static std::string names() { return MAIL.City.text() + "|" + MAIL.State.text() + "|" + MAIL.Zip.text(); }
};

TEST_F(ZipCodes, AZipFoundThroughEachTabsLocatorFillsTheNamesCityStateAndZipPadded) {
  addSome();
  struct Case {
    int tab, locator;
    const char* typed;
    std::string expected;
  };
  const Case cases[] = {
      {.tab = 1, .locator = lookup::ZIP_City, .typed = "Spr", .expected = "Springfield              |IL|62701       "},
      {.tab = 2, .locator = lookup::ZIP_State, .typed = "NY", .expected = "Albany                   |NY|12207       "},
      {.tab = 3, .locator = lookup::ZIP_Zip, .typed = "021", .expected = "Boston                   |MA|02108       "},
      {.tab = 3, .locator = lookup::ZIP_Zip, .typed = "9", .expected = "Salem                    |OR|97301       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MAIL.Zip = "99999";
    Script script;
    script.on("ZipCode")
        .selectTab(lookup::Sheet, c.tab)
        .type(c.locator, c.typed)
        .key(lookup::List, ui::KeyEnter);  // Enter presses "&Select"
    call(script, "ZipCode", Request::Select);
    EXPECT_EQ(response(), Response::Completed);
    EXPECT_EQ(names(), c.expected);
  }
  // A later lookup opens at the city chosen last.
  std::string at;
  Script again;
  again.on("ZipCode").check([&](ui::Window& w) { at = highlightedCell(w, lookup::List, 1); }).press(lookup::Close);
  call(again, "ZipCode", Request::Select);
  EXPECT_EQ(at, "Salem");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(names(), "Salem                    |OR|97301       ");
}

TEST_F(ZipCodes, ADoubleClickSelectsTheRowAndItsOwnValuesWhicheverTabShows) {
  addSome();
  Script script;
  script.on("ZipCode").selectTab(lookup::Sheet, 2).doubleClickRow(lookup::List, 3);  // IL, IL, MA
  call(script, "ZipCode", Request::Select);
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(names(), "Boston                   |MA|02108       ");
}

TEST_F(ZipCodes, WithoutARequestTheLookupOffersNoWayToSelect) {
  addSome();
  bool hidden = false;
  Script script;
  script.on("ZipCode")
      .check([&](ui::Window& w) { hidden = !w.isVisible(lookup::Select); })
      .doubleClickRow(lookup::List, 2)
      .key(lookup::List, ui::KeyEnter)
      .rightClickRow(lookup::List, 1)
      .answerPopup(0)
      .press(lookup::Close);
  call(script, "ZipCode");
  EXPECT_TRUE(hidden);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(names(), "Old City                 |ZZ|99999       ");
  ASSERT_EQ(script.popups().size(), 1u);
  ASSERT_EQ(script.popups()[0].items.size(), 1u);
  EXPECT_EQ(script.popups()[0].items[0].text, "&Select");
  EXPECT_FALSE(script.popups()[0].items[0].enabled);
}

TEST_F(ZipCodes, AnEmptyFileIsCreatedAndCopiesNothing) {
  bool selectOff = false, entryOff = false;
  Script script;
  script.on("ZipCode")
      .check([&](ui::Window& w) {
        selectOff = disabled(w, lookup::Select);
        entryOff = disabled(w, lookup::ZIP_Zip);  // it opens on the zip tab: the name holds a zip
      })
      .key(lookup::List, ui::KeyEnter)
      .press(lookup::Close);
  call(script, "ZipCode", Request::Select);
  EXPECT_TRUE(selectOff);
  EXPECT_TRUE(entryOff);
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(names(), "Old City                 |ZZ|99999       ");
  EXPECT_TRUE(storedFileExists("ZIP.TPS"));
}

TEST_F(ZipCodes, TheCityThumbHasNoStopsAndTheOtherTabsHave) {
  std::vector<Zip> many;
  many.reserve(60);
  for (int i = 0; i < 60; ++i)
    many.push_back({std::string(1, static_cast<char>('A' + i % 26)) + "town" + std::to_string(i),
                    std::string(1, static_cast<char>('A' + i % 26)) + "K", std::to_string(10000 + i * 1000)});
  add(many);
  std::string city, zip;
  Script script;
  script.on("ZipCode")
      .dragThumb(lookup::List, 50)
      .check([&](ui::Window& w) { city = highlightedCell(w, lookup::List, 1); })
      .selectTab(lookup::Sheet, 3)
      .dragThumb(lookup::List, 50)
      .check([&](ui::Window& w) { zip = highlightedCell(w, lookup::List, 3); })
      .press(lookup::Close);
  call(script, "ZipCode");
  EXPECT_EQ(city, "Atown0");
  EXPECT_GT(zip, "30000");
}

// ---- Maintenance ----

TEST_F(ZipCodes, MaintenanceInsertsChangesAndDeletesThenTheLookupEndsCancelled) {
  add({{"Peoria", "IL", "61602"}, {"Boston", "MA", "02108"}});
  std::string title, recalled;
  Script script;
  script.on("ZipCode").press(lookup::UpdateZipCodes);
  script.on("ZipCode2")
      .press(keep::Insert)
      .press(keep::Insert)
      .selectRow(keep::List, 2)  // Albany, Boston, Peoria
      .press(keep::Change)
      .selectTab(keep::Sheet, 3)  // by zip: 02108, 12207, 61602
      .selectRow(keep::List, 3)
      .press(keep::Delete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm")
      .press(keep::Close);
  script.on("UpdateZip")
      .check([&](ui::Window& w) { title = w.property(0, ui::PropText); })
      .type(update_zip::ZIP_City, "Albany")
      .type(update_zip::ZIP_State, "NY")
      .type(update_zip::ZIP_Zip, "12207")
      .press(update_zip::OK);
  // The second insert recalls the first's values with Ctrl+', then cancels.
  script.on("UpdateZip")
      .focus(update_zip::ZIP_State)
      .key(update_zip::ZIP_State, ui::KeyCtrlQuote)
      .check([&](ui::Window& w) { recalled = shown(w, update_zip::ZIP_State) + "|" + shown(w, update_zip::ZIP_City); })
      .press(update_zip::Cancel);
  script.on("UpdateZip").type(update_zip::ZIP_City, "Boston Harbor").press(update_zip::OK);
  call(script, "ZipCode", Request::Select);
  EXPECT_EQ(title, "Adding a Zip Record");
  EXPECT_EQ(recalled, "NY|");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(names(), "Old City                 |ZZ|99999       ");
  // The new zip code starts at population 0; a change keeps the population.
  EXPECT_EQ(rows(), (Rows{"Boston Harbor|MA|02108|1000", "Albany|NY|12207|0"}));
}

TEST_F(ZipCodes, AnUnchangedSaveWritesNothingAndAnotherStationsChangeIsWarnedAndRecalled) {
  add({{"Peoria", "IL", "61602"}});
  auto theirs = [](const char* city) {
    return [city](ui::Window&) {
      ZipFile station;
      ASSERT_EQ(station.open(), 0);
      ASSERT_EQ(station.setRecordOrder(), 0);
      ASSERT_EQ(station.next(), 0);
      station.City = city;
      ASSERT_EQ(station.put(), 0);
    };
  };
  Script script;
  script.on("ZipCode2").press(keep::Change).press(keep::Change).press(keep::Close);
  // Nothing typed: nothing written, so the other station's city stays and no warning comes.
  script.on("UpdateZip").check(theirs("Their Town")).press(update_zip::OK);
  script.on("UpdateZip")
      .type(update_zip::ZIP_Zip, "61603")
      .check(theirs("Other Town"))
      .press(update_zip::OK)
      .answerMessage(ui::ButtonOk, "Ctrl+'")
      .check([](ui::Window& w) {
        EXPECT_EQ(shown(w, update_zip::ZIP_City), "Other Town");
        EXPECT_EQ(shown(w, update_zip::ZIP_Zip), "61602");
      })
      .focus(update_zip::ZIP_Zip)
      .key(update_zip::ZIP_Zip, ui::KeyCtrlQuote)
      .press(update_zip::OK);
  call(script, "ZipCode2");
  EXPECT_EQ(rows(), Rows{"Other Town|IL|61603|1000"});
}

TEST_F(ZipCodes, TheStateTabStepsByLetterAndWraps) {
  add({{"A", "MA", "1"}, {"B", "ME", "2"}, {"C", "MI", "3"}, {"D", "NY", "4"}, {"E", "IL", "5"}});
  Rows seen;
  Script script;
  // The state tab opens at the city tab's record: MA.
  auto& w = script.on("ZipCode2").selectTab(keep::Sheet, 2);
  for (char c : std::string("mmmmn")) {
    w.typeKeys(keep::List, std::string(1, c)).check([&](ui::Window& win) {
      seen.push_back(highlightedCell(win, keep::List, 2));
    });
  }
  w.press(keep::Close);
  call(script, "ZipCode2");
  EXPECT_EQ(seen, (Rows{"ME", "MI", "MA", "ME", "NY"}));
}

}  // namespace
}  // namespace tolve::testing
