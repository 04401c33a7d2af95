// The names list and the names form rendered by the Qt backend offscreen with
// a fixture of names: the PNGs show the list's rows and the form's fields.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include "names_fixture.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "tests/support/gui_app.h"

namespace tolve::testing {
namespace {

// Pixels of text ink or highlight (not the light field background) in a part of an image.
int ink(const QImage& image, const QRect& area) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++n;
  return n;
}

// Saves the frame as a PNG and reads it back.
QImage shoot(QWidget* frame, const QTemporaryDir& dir, const char* name) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  EXPECT_TRUE(frame->grab().toImage().save(path));
  if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR"))
    frame->grab().toImage().save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/" + name);
  return QImage(path);
}

class NamesRender : public NamesTest {
 protected:
  NamesRender() : app_(ensureGuiApp()) {}
  void SetUp() override {
    NamesTest::SetUp();
    addNames({{"Anna", "Smith", "Smith Bakery", "Peoria", "IL", "61602"},
              {"Carl", "Ames", "Ames Tools", "Boston", "MA", "02101"},
              {"Mia", "Lopez", "Lopez & Co", "Denver", "CO", "80201"},
              {"Zoe", "Young", "Young Farms", "Austin", "TX", "73301"}});
    ui::SetBackend(&backend);
    ASSERT_TRUE(shots.isValid());
  }
  void TearDown() override {
    backend.setWaitHook({});
    ui::SetBackend(nullptr);
    NamesTest::TearDown();
  }
  // Runs the procedure, checks its window once, then closes it by its close box.
  void render(const char* name, long request, const std::function<void(ui::Window&)>& check) {
    bool checked = false;
    backend.setWaitHook([&](ui::Window& w) {
      if (w.name() == name && !checked) {
        checked = true;
        check(w);
      }
      backend.frame(w)->close();
    });
    globals().ProcedureRequest = request;
    CallProcedure(name);
    EXPECT_TRUE(checked) << name;
  }

  QApplication* app_;
  ui::qt::QtBackend backend;
  QTemporaryDir shots;
};

TEST_F(NamesRender, TheNamesListShowsItsRows) {
  render("BrowseMAIL", 0, [&](ui::Window& w) {
    auto* list = static_cast<ui::qt::ListView*>(backend.widget(w, browse::List));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rows().size(), 4u);
    const char* firsts[] = {"Anna", "Carl", "Mia", "Zoe"};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(list->rows()[i].cells[1].trimmed().toStdString(), firsts[i]);
    const QImage shot = shoot(backend.frame(w), shots, "BrowseMAIL.png");
    ASSERT_FALSE(shot.isNull());
    // Each row of the fixture is drawn with text; the band under the last is empty.
    const QPoint origin = list->viewport()->mapTo(backend.frame(w), QPoint(0, 0));
    for (int row = 2; row <= 4; ++row)
      EXPECT_GT(ink(shot, list->rowRect(row).translated(origin)), 30) << "row " << row;
    EXPECT_EQ(ink(shot, list->rowRect(5).translated(origin).adjusted(2, 0, -20, 0)), 0);
  });
}

TEST_F(NamesRender, TheNamesFormShowsItsFields) {
  AcquireFile(MAIL);
  MAIL.clear();
  MAIL.FirstName = "Mia";
  ASSERT_EQ(MAIL.get(MAIL.KeyFirstName), 0);
  MAIL.HomePhone = "(303) 555-0123";
  MAIL.Phone1 = "Home Phone";
  ASSERT_EQ(MAIL.put(), 0);
  ReleaseFile(MAIL);
  render("UpdateMAIL", RequestChange, [&](ui::Window& w) {
    const std::pair<const char*, const char*> fields[] = {{"MAI:FirstName", "Mia"},
                                                          {"MAI:LastName", "Lopez"},
                                                          {"MAI:CompanyName", "Lopez & Co"},
                                                          {"MAI:City", "Denver"},
                                                          {"MAI:HomePhone", "(303) 555-0123"}};
    const QImage shot = shoot(backend.frame(w), shots, "UpdateMAIL.png");
    ASSERT_FALSE(shot.isNull());
    for (const auto& [use, value] : fields) {
      auto* edit = qobject_cast<QLineEdit*>(backend.widget(w, w.find(use)));
      ASSERT_NE(edit, nullptr) << use;
      EXPECT_EQ(edit->text().trimmed().toStdString(), value);
      const QRect area(edit->mapTo(backend.frame(w), QPoint(0, 0)), edit->size());
      EXPECT_GT(ink(shot, area.adjusted(2, 2, -2, -2)), 20) << use;
    }
  });
}

}  // namespace
}  // namespace tolve::testing
