// The bookmarks and the password keeper rendered by the Qt backend offscreen:
// the PNGs show the rows, the password column masked.
#include <gtest/gtest.h>

#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "reference_fixture.h"
#include "tests/support/qt_render.h"

namespace tolve::testing {
namespace {

class ReferenceRender : public RenderTest<ReferenceTest> {
 protected:
  // The list's rows as drawn: each row's text, and whether it shows ink.
  void checkRows(const char* name, const std::vector<std::vector<std::string>>& expected) {
    render(name, Request::None, [&](ui::Window& w) {
      auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, w.find("?List")));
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
  checkRows("WebBookMarks", {{"Atlas"}, {"Market News"}, {"Weather"}});
}

TEST_F(ReferenceRender, ThePasswordListMasksEveryPassword) {
  addRecords(PASSWORD, std::vector<std::string>{"Bank", "Shop"}, [](const std::string& s) {
    PASSWORD.SoftwareTitle = s;
    PASSWORD.UserID = "ann";
    PASSWORD.Password = s == "Bank" ? "correct horse battery" : "x";
  });
  checkRows("Password", {{"Bank", "ann", "********"}, {"Shop", "ann", "********"}});
}

}  // namespace
}  // namespace tolve::testing
