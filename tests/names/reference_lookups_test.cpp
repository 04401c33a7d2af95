// The names windows with the reference lookups they open: the form's zip
// button takes the chosen zip code's city, state and zip into the name it
// edits; the list's zip and area-code buttons and the form's area-code
// button change nothing; the help buttons open help.
#include <gtest/gtest.h>

#include "names_fixture.h"
#include "reference/reference.h"
#include "windows/AreaCodes.h"
#include "windows/HelpBrowse.h"
#include "windows/ZipCode.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace area_codes = win::AreaCodes;
namespace help_browse = win::HelpBrowse;
namespace zip_code = win::ZipCode;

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
    return shown(w, form::MAI_City) + "|" + shown(w, form::MAI_State) + "|" + shown(w, form::MAI_Zip);
  };
  Script script;
  script.on("BrowseMAIL")
      .press(browse::ZipIcon)
      .press(browse::AreaCodesIcon)
      .press(browse::Help)
      .press(browse::Change)
      .press(browse::Close);
  // From the list: a lookup with no way to select.
  script.on("ZipCode").check([](ui::Window& w) { EXPECT_FALSE(w.isVisible(zip_code::Select)); }).press(zip_code::Close);
  script.on("AreaCodes").press(area_codes::Close);
  script.on("HelpBrowse").press(help_browse::Close);
  script.on("UpdateMAIL")
      .press(form::ZipLookup)
      .check([&](ui::Window& w) { shownAfterZip = place(w); })
      .press(form::AreaCodes)
      .check([&](ui::Window& w) { shownAfterArea = place(w); })
      .press(form::Help)
      .press(form::OK);
  script.on("ZipCode").selectTab(zip_code::Sheet, 3).type(zip_code::ZIP_Zip, "6").press(zip_code::Select);
  script.on("AreaCodes").press(area_codes::Close);
  script.on("HelpBrowse").press(help_browse::Close);
  call(script, "BrowseMAIL");
  EXPECT_EQ(shownAfterZip, "Peoria|IL|61602");
  EXPECT_EQ(shownAfterArea, "Peoria|IL|61602");
  EXPECT_EQ(rows({"FirstName", "City", "State", "Zip"}), Rows{"Ann|Peoria|IL|61602"});
}

// The form's lookup opens on the zip typed there (on the zip tab), else on
// the city typed: Select at once takes that zip's own record, never the
// file's first.
TEST_F(ReferenceLookups, TheZipLookupOpensOnTheTypedZipElseOnTheTypedCity) {
  addRecords(ZIP, std::vector<std::string>{"Joliet", "Springfield"}, [](const std::string& c) {
    ZIP.City = c;
    ZIP.State = "IL";
    ZIP.Zip = c == "Joliet" ? "60431" : "62701";
  });
  struct Case {
    std::string city, zip;
    long tab;
    std::string opensOn, takes;  // the highlighted zip; city|state|zip after Select
  };
  const Case cases[] = {
      {"Joliet", "60431", 3, "60431", "Joliet|IL|60431"},
      {"Joliet", "60432", 3, "61602", "Peoria|IL|61602"},  // the next zip, seen before it is chosen
      {"Springfield", "", 1, "62701", "Springfield|IL|62701"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.city + " " + c.zip);
    long tab = 0;
    std::string opensOn, takes;
    Script script;
    script.on("UpdateMAIL")
        .type(form::MAI_City, c.city)
        .type(form::MAI_Zip, c.zip)
        .press(form::ZipLookup)
        .check([&](ui::Window& w) {
          takes = shown(w, form::MAI_City) + "|" + shown(w, form::MAI_State) + "|" + shown(w, form::MAI_Zip);
        })
        .press(form::Cancel)
        .answerMessage(ui::ButtonYes);
    script.on("ZipCode")
        .check([&](ui::Window& w) {
          tab = w.propertyInt(zip_code::Sheet, ui::PropSelected);
          const int row = static_cast<int>(w.propertyInt(zip_code::List, ui::PropSelected));
          opensOn = row > 0 ? std::string(text::trim(w.listSource(zip_code::List)->cell(row, 3))) : "";
        })
        .press(zip_code::Select);
    MAIL.clear();
    call(script, "UpdateMAIL", Request::Insert);
    EXPECT_EQ(tab, c.tab);
    EXPECT_EQ(opensOn, c.opensOn);
    EXPECT_EQ(takes, c.takes);
  }
}

}  // namespace
}  // namespace tolve::testing
