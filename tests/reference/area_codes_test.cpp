// The area codes end to end: the lookup's number locator (digits one by one,
// no prefix search, over 999, a non-digit), its entries, nothing to select or
// change; the maintenance browse and its form without recall.
#include <gtest/gtest.h>

#include "platform/ui/keys.h"
#include "reference_fixture.h"
#include "windows/AreaCodes.h"

namespace tolve::testing {
namespace {

namespace lookup = win::AreaCodes;

struct Area {
  int code;
  std::string state, city, zone;
};

class AreaCodes : public ReferenceTest {
 protected:
  static void add(const std::vector<Area>& areas) {
    addRecords(AREACODE, areas, [](const Area& a) {
      AREACODE.AreaCode.setText(std::to_string(a.code));
      AREACODE.State = a.state;
      AREACODE.City = a.city;
      AREACODE.TimeZone = a.zone;
    });
  }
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
    auto look = [&seen](ui::Window& win) { seen.push_back(highlightedCell(win, 1)); };
    for (const char* k = c.keys; *k; ++k) w.typeKeys("?List", std::string(1, *k)).check(look);
    if (*c.entry) w.type("ARE:AreaCode", c.entry).check(look);
    w.press("Close");
    call(script, "AreaCodes");
    EXPECT_EQ(seen, c.highlights);
  }
}

TEST_F(AreaCodes, TheLookupShowsOnlyAndLocatesByStateAndCity) {
  addSome();
  std::string state, city;
  bool hidden = true;
  Script script;
  script.on("AreaCodes")
      .check([&](ui::Window& w) { hidden = w.find("?Insert") == 0 && w.find("?Select") == 0; })
      .doubleClickRow("?List", 2)
      .key("?List", ui::KeyInsert)
      .key("?List", ui::KeyDelete)
      .rightClickRow("?List", 1)
      .selectTab(lookup::Sheet, 2)
      .type("ARE:State", "Ng")
      .check([&](ui::Window& w) { state = highlightedCell(w, 2); })
      .selectTab(lookup::Sheet, 3)
      .typeKeys("?List", "mi")
      .check([&](ui::Window& w) { city = highlightedCell(w, 3); })
      .press("Close");
  MAIL.City = "Peoria";
  call(script, "AreaCodes");
  EXPECT_TRUE(hidden);
  EXPECT_TRUE(script.popups().empty());
  EXPECT_EQ(state, "NJ");  // at or after "NG"
  EXPECT_EQ(city, "Miami");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(MAIL.City.text().substr(0, 6), "Peoria");
  EXPECT_EQ(rows().size(), 7u);
}

TEST_F(AreaCodes, AnEmptyFileIsCreatedWithItsEntriesDisabled) {
  bool off = false;
  Script script;
  script.on("AreaCodes").check([&](ui::Window& w) { off = disabled(w, "ARE:AreaCode"); }).press("Close");
  call(script, "AreaCodes");
  EXPECT_TRUE(off);
  EXPECT_TRUE(std::filesystem::exists(dataPath("AREACODE.TPS")));
}

TEST_F(AreaCodes, MaintenanceChangesTheFileAndAnotherStationsChangeIsWarnedWithoutRecall) {
  add({{212, "NY", "New York City", "Eastern"}});
  std::string title;
  Script script;
  script.on("AreaCodes").press("Update Area Codes");
  script.on("UpdateAreaCodes")
      .key("?List", ui::KeyInsert)
      .selectRow("?List", 1)  // 212, 907
      .press("&Change")
      .selectRow("?List", 2)
      .key("?List", ui::KeyDelete)
      .answerMessage(ui::ButtonOk, "Press OK to confirm")
      .press("Close");
  script.on("UpdateAreaCode")
      .check([&](ui::Window& w) { title = w.property(0, ui::PropText); })
      .type("ARE:AreaCode", "907")
      .type("ARE:State", "AK")
      .type("ARE:City", "Alaska")
      .type("ARE:TimeZone", "Pacific")
      .press("OK");
  script.on("UpdateAreaCode")
      .type("ARE:City", "Manhattan")
      .check([](ui::Window&) {
        AreacodeFile station;
        ASSERT_EQ(station.open(), 0);
        ASSERT_EQ(station.setRecordOrder(), 0);
        ASSERT_EQ(station.next(), 0);
        station.TimeZone = "Atlantic";
        ASSERT_EQ(station.put(), 0);
      })
      .press("OK")
      .answerMessage(ui::ButtonOk, "changed by another station")
      .check([](ui::Window& w) { EXPECT_EQ(shown(w, "ARE:City"), "New York City"); })
      .press("Cancel");
  call(script, "AreaCodes");
  EXPECT_EQ(title, "Adding a AreaCode Record");
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_EQ(rows(), Rows{"212|NY|New York City|Atlantic"});
}

}  // namespace
}  // namespace tolve::testing
