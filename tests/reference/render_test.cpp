// The reference windows rendered by the Qt backend offscreen: the PNGs show
// the rows (the password column masked) and the About window's texts.
#include <gtest/gtest.h>

#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "reference_fixture.h"
#include "tests/support/qt_render.h"
#include "windows/HelpBrowse.h"
#include "windows/Password.h"
#include "windows/SellingZUN.h"
#include "windows/WebBookMarks.h"
#include "windows/ZipCode.h"

namespace tolve::testing {
namespace {

namespace ctl = win::SellingZUN;

class ReferenceRender : public RenderTest<ReferenceTest> {
 protected:
  // The list's rows as drawn: each row's text, and whether it shows ink.
  void checkRows(const char* name, int listControl, const std::vector<std::vector<std::string>>& expected,
                 Request request = Request::None) {
    render(name, request, [&](ui::Window& w) {
      auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, listControl));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->rows().size(), expected.size());
      const QImage shot = shoot(w, (std::string(name) + ".png").c_str());
      ASSERT_FALSE(shot.isNull());
      const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
      for (size_t r = 0; r < expected.size(); ++r) {
        for (size_t c = 0; c < expected[r].size(); ++c)
          EXPECT_EQ(list->rows()[r].cells[static_cast<int>(c)].trimmed().toStdString(), expected[r][c]);
        EXPECT_GT(ink(shot, list->rowRect(static_cast<int>(r) + 1).translated(origin)), 30) << "row " << r + 1;
      }
    });
  }
};

TEST_F(ReferenceRender, TheBookmarksShowTheirSiteNames) {
  addRecords(WEB, std::vector<std::string>{"Weather", "Atlas", "Market News"}, [](const std::string& s) {
    WEB.SiteName = s;
    WEB.URL = "www.example.com";
  });
  checkRows("WebBookMarks", win::WebBookMarks::List, {{"Atlas"}, {"Market News"}, {"Weather"}});
}

TEST_F(ReferenceRender, ThePasswordListMasksEveryPassword) {
  addRecords(PASSWORD, std::vector<std::string>{"Bank", "Shop"}, [](const std::string& s) {
    PASSWORD.SoftwareTitle = s;
    PASSWORD.UserID = "ann";
    PASSWORD.Password = s == "Bank" ? "correct horse battery" : "x";
  });
  checkRows("Password", win::Password::List, {{"Bank", "ann", "********"}, {"Shop", "ann", "********"}});
}

TEST_F(ReferenceRender, TheZipLookupInSelectModeAndTheHelpListShowTheirRows) {
  addRecords(ZIP, std::vector<std::string>{"Peoria", "Boston"}, [](const std::string& c) {
    ZIP.City = c;
    ZIP.State = c == "Peoria" ? "IL" : "MA";
    ZIP.Zip = c == "Peoria" ? "61602" : "02108";
  });
  checkRows("ZipCode", win::ZipCode::List, {{"Boston", "MA", "02108"}, {"Peoria", "IL", "61602"}}, Request::Select);
  addRecords(HELP, std::vector<std::string>{"Ordering", "Billing"}, [](const std::string& n) { HELP.Help = n; });
  checkRows("HelpBrowse", win::HelpBrowse::List, {{"Billing"}, {"Ordering"}});
}

TEST_F(ReferenceRender, TheAboutWindowShowsTheProductAndTheVendor) {
  ASSERT_EQ(PLF.create(), 0);
  PLF.ProductName = "Tolve";
  PLF.CompanyName = "Example Software";
  PLF.Phone = "(309) 555-0100";
  render("SellingZUN", Request::None, [&](ui::Window& w) {
    const QImage shot = shoot(w, "SellingZUN.png");
    ASSERT_FALSE(shot.isNull());
    for (const int use : {ctl::PLF_ProductName, ctl::PLF_CompanyName, ctl::PLF_Phone, ctl::LinkHint}) {
      QWidget* text = backend.widget(w, use);
      ASSERT_NE(text, nullptr) << use;
      const QRect area(text->mapTo(backend.frame(w), QPoint(0, 0)), text->size());
      EXPECT_GT(ink(shot, area), 20) << use;
    }
  });
}

}  // namespace
}  // namespace tolve::testing
