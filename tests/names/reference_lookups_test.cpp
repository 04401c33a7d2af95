// The names windows with the reference lookups they open: the form's zip
// button takes the chosen zip code's city, state and zip into the name it
// edits; the list's zip and area-code buttons and the form's area-code
// button change nothing; the help buttons open help.
#include <gtest/gtest.h>

#include "names_fixture.h"
#include "reference/reference.h"
#include "windows/ZipCode.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

class ReferenceLookups : public NamesTest {
 protected:
  void SetUp() override {
    NamesTest::SetUp();
    RegisterReferenceProcedures(registry);
    addRecords(ZIP, std::vector<std::string>{"Peoria", "Boston"}, [](const std::string& c) {
      ZIP.City = c;
      ZIP.State = c == "Peoria" ? "IL" : "MA";
      ZIP.Zip = c == "Peoria" ? "61602" : "02108";
    });
    addRecords(AREACODE, std::vector<int>{309}, [](int code) { AREACODE.AreaCode.setText(std::to_string(code)); });
  }
};

TEST_F(ReferenceLookups, TheFormsZipButtonFillsCityStateAndZipAndTheOtherLookupsChangeNothing) {
  addNames({{"Ann", "Lee", "", "Chicago", "IL", "60601"}});
  std::string shownAfterZip, shownAfterArea;
  auto place = [](ui::Window& w) {
    return std::string(text::trim(w.control(w.find("MAI:City"))->shown)) + "|" +
           std::string(text::trim(w.control(w.find("MAI:State"))->shown)) + "|" +
           std::string(text::trim(w.control(w.find("MAI:Zip"))->shown));
  };
  Script script;
  script.on("BrowseMAIL")
      .press(browse::ZipIcon)
      .press(browse::AreaCodesIcon)
      .press(browse::Help)
      .press(browse::Change)
      .press(browse::Close);
  // From the list: a lookup with no way to select.
  script.on("ZipCode").check([](ui::Window& w) { EXPECT_FALSE(w.isVisible(w.find("?Select"))); }).press("Close");
  script.on("AreaCodes").press("Close");
  script.on("HelpBrowse").press("Close");
  script.on("UpdateMAIL")
      .press(form::ZipLookup)
      .check([&](ui::Window& w) { shownAfterZip = place(w); })
      .press(form::AreaCodes)
      .check([&](ui::Window& w) { shownAfterArea = place(w); })
      .press(form::Help)
      .press(form::OK);
  script.on("ZipCode").selectTab(win::ZipCode::Sheet, 3).type("ZIP:Zip", "6").press("&Select");
  script.on("AreaCodes").press("Close");
  script.on("HelpBrowse").press("Close");
  call(script, "BrowseMAIL");
  EXPECT_EQ(shownAfterZip, "Peoria|IL|61602");
  EXPECT_EQ(shownAfterArea, "Peoria|IL|61602");
  EXPECT_EQ(rows({"FirstName", "City", "State", "Zip"}), Rows{"Ann|Peoria|IL|61602"});
}

}  // namespace
}  // namespace tolve::testing
