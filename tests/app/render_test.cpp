// The main window on the Qt backend, offscreen: its menus, the fifteen toolbar
// tips with their icons, the six picture tiles, rendered to a PNG.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>

#include "platform/ui/qt/qt_backend.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/start_fixture.h"
#include "tests/support/gui_app.h"
#include "windows/MainMenu.h"
#include "windows/Splash.h"

namespace tolve::testing {
namespace {

// Keeps the menu's order and skips separators, so an expected list holds only entries that carry
// text. The "&" mnemonic marks stay in, as in "E&xit".
QStringList actionTexts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions)
    if (!a->isSeparator()) out << a->text();
  return out;
}

// A picture was drawn: more than a handful of colours.
int colours(const QImage& img) {
  // Samples every second pixel both ways, so a 60 x 60 image gives 900 samples. An evenly filled
  // image counts 1 and a null one 0, both short of the more than 8 the callers ask for.
  QSet<QRgb> seen;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2) seen.insert(img.pixel(x, y));
  return static_cast<int>(seen.size());
}

// The checks run inside CallProcedure: the backend's wait hook receives the window, runs the check
// on it and closes its frame. The backend must therefore be set, and the hook installed, before
// the call.
TEST_F(StartTest, MainWindowRendersOnQt) {
  ensureGuiApp();
  // The same name is expected in the PLF_ProductName label at the end of the check.
  writeProductFile("Tolve");
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  QTemporaryDir shots;
  ASSERT_TRUE(shots.isValid());
  // Shows that the hook met the window; without it the test would pass even if MainMenu never
  // opened.
  bool checked = false;
  // Checks what the window shows (a failed ASSERT leaves only this function).
  auto check = [&](ui::Window& w) {
    auto* frame = qobject_cast<QMainWindow*>(backend.frame(w));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Version 6.5"));
    EXPECT_FALSE(frame->windowIcon().isNull());

    const QList<QAction*> menus = frame->menuBar()->actions();
    EXPECT_EQ(actionTexts(menus), (QStringList{"&Exit", "&Browse", "&Information", "HotSend/eFax"}));
    // Guards the indexing of menus[0] to menus[3] below.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(actionTexts(menus[0]->menu()->actions()), QStringList{"E&xit"});
    EXPECT_EQ(actionTexts(menus[1]->menu()->actions()),
              (QStringList{"&Names And Information Files", "&Post And Print Checks",
                           "&Check Register And Reprint Checks", "&Monthly Drafts", "P&rint Blank Checks", "&Invoice",
                           "Print &Business Cards", "&Zip Codes", "&Area Codes", "&Web Book Marks", "&Import Export"}));
    EXPECT_EQ(actionTexts(menus[2]->menu()->actions()), (QStringList{"&Information Topics", "About"}));
    EXPECT_EQ(actionTexts(menus[3]->menu()->actions()), QStringList{"HotSend/eFax"});

    // The toolbar, left to right.
    const std::pair<int, const char*> tools[] = {
        {35, "Names & Information Files"},
        {25, "Post And Print Checks"},
        {24, "Check Register And Reprint Checks"},
        {23, "Monthly Drafts"},
        {22, "Print Blank Checks"},
        {28, "Invoice Files"},
        {34, "Zip Codes"},
        {33, "Telephone Area Codes"},
        {21, "Import & Export Files"},
        {26, "Check Appointments"},
        {27, "Check Contacts"},
        {29, "Print Business Cards and Return Address Labels"},
        {30, "Word Processor"},
        {32, "WWW Book Marks"},
        {31, "Help - Print Manual"},
    };
    // Starting at -1 lets the first button sit at x = 0; after that each x must be strictly
    // greater than the one before, so two buttons at the same place fail.
    int lastX = -1;
    for (auto [n, tip] : tools) {
      SCOPED_TRACE(n);
      auto* button = qobject_cast<QAbstractButton*>(backend.widget(w, n));
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip));
      EXPECT_FALSE(button->icon().isNull());
      // Asks whether the button would show whenever the frame does, so a button hidden on its own
      // fails.
      EXPECT_TRUE(button->isVisibleTo(frame));
      EXPECT_GT(button->x(), lastX);
      lastX = button->x();
    }

    // Six tiles: caption and a drawn picture under each.
    const std::tuple<int, int, const char*> tiles[] = {
        {87, 88, "Names & Information  "}, {90, 91, "Post & Print Checks"}, {93, 94, "Register/Reprint Checks"},
        {96, 97, "Monthly Drafts"},        {99, 100, "Invoice Files"},      {102, 103, "Print Blank Checks"},
    };
    for (auto [caption, picture, text] : tiles) {
      SCOPED_TRACE(text);
      auto* label = qobject_cast<QLabel*>(backend.widget(w, caption));
      ASSERT_NE(label, nullptr);
      // Compared untrimmed: the first caption's two trailing spaces count.
      EXPECT_EQ(label->text(), QString::fromUtf8(text));
      QWidget* image = backend.widget(w, picture);
      ASSERT_NE(image, nullptr);
      EXPECT_GT(colours(image->grab().toImage()), 8);
    }
    auto* name = qobject_cast<QLabel*>(backend.widget(w, win::MainMenu::PLF_ProductName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Tolve"));

    const QString png = shots.filePath(QStringLiteral("MainMenu.png"));
    // The picture is written and read back to prove the PNG decodes. The temporary folder goes
    // when the test ends, so a copy to look at needs TOLVE_KEEP_PNG.
    const QImage shot = frame->grab().toImage();
    ASSERT_TRUE(shot.save(png));
    EXPECT_FALSE(QImage(png).isNull());
    if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG")) shot.save(qEnvironmentVariable("TOLVE_KEEP_PNG"));
  };
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "MainMenu") return;
    if (!checked) {
      // Set before the check, so a later wait of the same window only closes it. A failed ASSERT
      // returns from check alone, and the close below still happens.
      checked = true;
      check(w);
    }
    backend.frame(w)->close();  // the close box, as the user would use it
  });
  CallProcedure("MainMenu");
  // The hook holds references to locals that are destroyed before the backend, so it is emptied
  // first; then the backend is unset while it still exists.
  backend.setWaitHook({});
  ui::SetBackend(nullptr);
  EXPECT_TRUE(checked);
}

TEST_F(StartTest, SplashRendersOnQt) {
  ensureGuiApp();
  writeProductFile("Tolve");
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  bool checked = false;
  auto check = [&](ui::Window& w) {
    QWidget* picture = backend.widget(w, win::Splash::SplashPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(colours(picture->grab().toImage()), 8);
    auto* name = qobject_cast<QLabel*>(backend.widget(w, win::Splash::PLF_ProductName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().trimmed(), QStringLiteral("Tolve"));
    if (qEnvironmentVariableIsSet("TOLVE_KEEP_SPLASH_PNG"))
      backend.frame(w)->grab().toImage().save(qEnvironmentVariable("TOLVE_KEEP_SPLASH_PNG"));
  };
  // Unlike the main window's hook, this one closes whichever window waits, and checks only the
  // first wait of Splash.
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() == "Splash" && !checked) {
      checked = true;
      check(w);
    }
    backend.frame(w)->close();
  });
  CallProcedure("Splash");
  backend.setWaitHook({});
  ui::SetBackend(nullptr);
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace tolve::testing
