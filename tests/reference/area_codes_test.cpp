// The area codes end to end: the lookup's number locator (digits one by one,
// no prefix search, over 999, a non-digit), its entries, nothing to select or
// change; the maintenance browse and its form without recall.
#include <gtest/gtest.h>

#include "platform/ui/keys.h"
#include "reference_fixture.h"
#include "windows/AreaCodes.h"
#include "windows/UpdateAreaCode.h"
#include "windows/UpdateAreaCodes.h"

namespace tolve::testing {
namespace {

namespace lookup = win::AreaCodes;

namespace update_area_code = win::UpdateAreaCode;
namespace update_area_codes = win::UpdateAreaCodes;

struct Area {
  int code;
  std::string state, city, zone;
};

class AreaCodes : public ReferenceTest {
 protected:
  // The callback fills the global AREACODE record from one area, setting all four fields so that
  // nothing of the area before it stays in them. The code goes in as digits through setText.
  static void add(const std::vector<Area>& areas) {
    addRecords(AREACODE, areas, [](const Area& a) {
      AREACODE.AreaCode.setText(std::to_string(a.code));
      AREACODE.State = a.state;
      AREACODE.City = a.city;
      AREACODE.TimeZone = a.zone;
    });
  }
  // The areas are listed out of order on purpose of the tests: by code they read 3, 25, 201, 212,
  // 217, 305, 907, and by state AK, FL, IL, NJ, NY, XX, YY. The expected highlights depend on
  // these neighbours, so an added area can change them.
  static void addSome() {
    add({{212, "NY", "New York City", "Eastern"},
         {201, "NJ", "Jersey City", "Eastern"},
         {3, "XX", "Test", "Central"},
         {25, "YY", "Test Two", "Central"},
         {305, "FL", "Miami", "Eastern"},
         {907, "AK", "Alaska", "Alaska"},
         {217, "IL", "Springfield", "Central"}});
  }
  static Rows rows() { return stationRows<AreacodeFile>({"AreaCode", "State", "City", "TimeZone"}); }
};

TEST_F(AreaCodes, TheNumberTabReadsTheTypedDigitsAsOneNumber) {
  addSome();
  struct Case {
    const char* keys;   // typed on the list
    const char* entry;  // accepted in the area-code entry
    Rows highlights;    // after each key (or after the entry)
  };
  // A number selects the first code at or after it. Typing 212 digit by digit gives 2, which lands
  // on 3, then 21, which lands on 25, then 212 itself. A fourth digit 5 makes 2125, past the last
  // possible code, so the highlight goes to 907, and the next digit 1 starts a new number and
  // lands on 3.
  const Case cases[] = {
      {"212", "", {"3", "25", "212"}},                // 2, 21, 212: no prefix search
      {"21251", "", {"3", "25", "212", "907", "3"}},  // over 999: the end; then 1 anew
      {"3a", "", {"3", "3"}},                         // a letter leaves the locator as it was
      {"30x5", "", {"3", "201", "201", "305"}},       // 3, 30, 30, 305
      {"", "300", {"305"}},
      {"", "0", {"3"}},  // 0 does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + "|" + c.entry);
    Rows seen;
    Script script;
    auto& w = script.on("AreaCodes");
    auto look = [&seen](ui::Window& win) { seen.push_back(highlightedCell(win, lookup::List, 1)); };
    // One typeKeys call per character lets the highlight be sampled between keys; sending the
    // whole string at once would show just the last position. The callbacks run inside call(), so
    // seen has to outlive the script.
    for (const char* k = c.keys; *k; ++k) w.typeKeys(lookup::List, std::string(1, *k)).check(look);
    if (*c.entry) w.type(lookup::ARE_AreaCode, c.entry).check(look);
    w.press(lookup::Close);
    call(script, "AreaCodes");
    EXPECT_EQ(seen, c.highlights);
  }
}

TEST_F(AreaCodes, TheLookupShowsOnlyAndLocatesByStateAndCity) {
  addSome();
  std::string state, city;
  bool hidden = true;
  Script script;
  // A control that find does not know gives 0, so this checks that the lookup has neither an
  // Insert nor a Select button. The double click, the keys and the right click that follow must
  // then open no form and no popup: the script holds no answers for one.
  script.on("AreaCodes")
      .check([&](ui::Window& w) { hidden = w.find("?Insert") == 0 && w.find("?Select") == 0; })
      .doubleClickRow(lookup::List, 2)
      .key(lookup::List, ui::KeyInsert)
      .key(lookup::List, ui::KeyDelete)
      .rightClickRow(lookup::List, 1)
      .selectTab(lookup::Sheet, 2)
      .type(lookup::ARE_State, "Ng")
      .check([&](ui::Window& w) { state = highlightedCell(w, lookup::List, 2); })
      .selectTab(lookup::Sheet, 3)
      .typeKeys(lookup::List, "mi")
      .check([&](ui::Window& w) { city = highlightedCell(w, lookup::List, 3); })
      .press(lookup::Close);
  // The city is set beforehand so that a lookup that copied the double-clicked row into MAIL would
  // be noticed after the call.
  MAIL.City = "Peoria";
  call(script, "AreaCodes");
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(script.popups().empty());
  // In state order NG falls between IL and NJ, so the highlight is on NJ.
  EXPECT_EQ(state, "NJ");  // at or after "NG"
  EXPECT_EQ(city, "Miami");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(MAIL.City.text().substr(0, 6), "Peoria");
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(AreaCodes, AnEmptyFileIsCreatedWithItsEntriesDisabled) {
  bool off = false;
  Script script;
  script.on("AreaCodes").check([&](ui::Window& w) { off = disabled(w, lookup::ARE_AreaCode); }).press(lookup::Close);
  call(script, "AreaCodes");
  EXPECT_TRUE(off);
  EXPECT_TRUE(storedFileExists("AREACODE.TPS"));
}

// The two UpdateAreaCode scripts are used in the order the form opens: the first answers the
// Insert key, the second the Change button. The new 907 sorts after 212, so row 1 is the record to
// change and row 2 the one to delete.
TEST_F(AreaCodes, MaintenanceChangesTheFileAndAnotherStationsChangeIsWarnedWithoutRecall) {
  add({{212, "NY", "New York City", "Eastern"}});
  std::string title;
  Script script;
  script.on("AreaCodes").press(lookup::UpdateAreaCodes);
  script.on("UpdateAreaCodes")
      .key(update_area_codes::List, ui::KeyInsert)
      .selectRow(update_area_codes::List, 1)  // 212, 907
      .press(update_area_codes::Change)
      .selectRow(update_area_codes::List, 2)
      .key(update_area_codes::List, ui::KeyDelete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm")
      .press(update_area_codes::Close);
  script.on("UpdateAreaCode")
      .check([&](ui::Window& w) { title = w.property(0, ui::PropText); })
      .type(update_area_code::ARE_AreaCode, "907")
      .type(update_area_code::ARE_State, "AK")
      .type(update_area_code::ARE_City, "Alaska")
      .type(update_area_code::ARE_TimeZone, "Pacific")
      .press(update_area_code::OK);
  script.on("UpdateAreaCode")
      .type(update_area_code::ARE_City, "Manhattan")
      .check([](ui::Window&) {
        // A second file object plays the other station while the form is open. In record order the
        // first record is 212, which was added before 907. A failed ASSERT leaves just this
        // lambda, and the script goes on.
        AreacodeFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.TimeZone = "Atlantic";
        ASSERT_EQ(station.put(), 0);
      })
      .press(update_area_code::OK)
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, update_area_code::ARE_City), "New York City"); })
      .press(update_area_code::Cancel);
  call(script, "AreaCodes");
  EXPECT_EQ(title, "Adding a AreaCode Record");
  EXPECT_EQ(response(), Response::Cancelled);
  // Atlantic is the other station's zone, and the city is still New York City: the typed Manhattan
  // was dropped with the warning and not written.
  EXPECT_EQ(rows(), Rows{"212|NY|New York City|Atlantic"});
}

}  // namespace
}  // namespace tolve::testing
