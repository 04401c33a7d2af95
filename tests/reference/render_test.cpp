// The bookmarks and the password keeper rendered by the Qt backend offscreen:
// the PNGs show the rows, the password column masked.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "reference_fixture.h"
#include "tests/support/gui_app.h"
#include "tests/support/qt_render.h"

namespace tolve::testing {
namespace {

// Pixels darker than the light list background in a part of an image.
int ink(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++n;
  return n;
}

class ReferenceRender : public ReferenceTest {
 protected:
  ReferenceRender() : app_(ensureGuiApp()) {}
  void SetUp() override {
    ReferenceTest::SetUp();
    ui::SetBackend(&backend);
  }
  void TearDown() override {
    backend.setWaitHook({});
    ui::SetBackend(nullptr);
    ReferenceTest::TearDown();
  }
  // The list's rows as drawn: each row's text, and whether it shows ink.
  void checkRows(const char* name, const std::vector<std::vector<std::string>>& expected) {
    renderProcedure(backend, name, Request::None, [&](ui::Window& w) {
      auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, w.find("?List")));
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->rows().size(), expected.size());
      QImage shot = backend.frame(w)->grab().toImage();
      ASSERT_TRUE(shot.save(shots.filePath(QString::fromLatin1(name) + ".png")));
      shot = QImage(shots.filePath(QString::fromLatin1(name) + ".png"));
      const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
      for (size_t r = 0; r < expected.size(); ++r) {
        for (size_t c = 0; c < expected[r].size(); ++c)
          EXPECT_EQ(list->rows()[r].cells[static_cast<int>(c)].trimmed().toStdString(), expected[r][c]);
        EXPECT_GT(ink(shot, list->rowRect(static_cast<int>(r) + 1).translated(origin)), 30) << "row " << r + 1;
      }
    });
  }
  QApplication* app_;
  ui::qt::QtBackend backend;
  QTemporaryDir shots;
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
