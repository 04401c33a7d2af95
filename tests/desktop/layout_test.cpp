// What a person sees of the windows on a real display: centred windows are
// centred on their screen, and the main window fills a maximised frame.
#include <QScreen>

#include "app/all_in_one.h"
#include "app/start_windows.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/MainMenu.h"
#include "windows/S_QBE_RSC.h"
#include "windows/UpdateMAILSearch.h"

namespace tolve::testing {
namespace {

const std::string kLayoutSearch = "UpdateMAILSearch";
namespace search = win::UpdateMAILSearch;

class Layout : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped()) return;
    addNames({{"Anna", "Smith", "", "", "", ""}, {"Carla", "Ames", "", "", "", ""}});
  }
  // How far the window's frame is off the centre of its screen, in pixels.
  static int offCentre(QWidget* frame) {
    const QPoint d = frame->frameGeometry().center() - screenArea(frame).center();
    return std::max(std::abs(d.x()), std::abs(d.y()));
  }
};

TEST_F(Layout, CentredWindowsOpenCentredOnTheirScreen) {
  std::map<std::string, int> off;
  // Measured, then left by its Cancel button.
  auto measure = [&](int cancel) {
    return [&, cancel](ui::Window& w) {
      // Given the time a loaded window manager may take to carry it out.
      waitUntil([&] { return offCentre(frame(w)) <= 2; }, std::chrono::seconds(3));
      off[w.property(0, ui::PropText)] = offCentre(frame(w));
      click(w, cancel);
    };
  };
  play({{"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Search); }},
        {kLayoutSearch,
         [&](ui::Window& w) {
           QTest::mouseClick(widget(w, search::MAI_FirstName), Qt::LeftButton);
           type("Carla");
           click(w, search::BeginSearch);
         }},
        {"S_QBE_RSC/P14$WINDOW", measure(win::S_QBE_RSC::P14_WINDOW::Cancel)},
        {kLayoutSearch,
         [&](ui::Window& w) {
           QTest::mouseClick(widget(w, search::MAI_FirstName), Qt::LeftButton);
           click(w, search::SearchType);
         }},
        {"S_QBE_RSC/P1$WINDOW", measure(win::S_QBE_RSC::Cancel)},
        {kLayoutSearch, [&](ui::Window& w) { click(w, search::Cancel); }},
        {"BrowseMAIL", [&](ui::Window& w) { click(w, browse::Close); }}},
       [] { CallProcedure("BrowseMAIL"); });
  ASSERT_EQ(off.size(), 2u);
  for (const auto& [caption, pixels] : off) EXPECT_LE(pixels, 2) << caption;
}

TEST_F(Layout, TheMainWindowFillsAMaximisedFrame) {
  RegisterStartWindows(registry);
  QRect client, product;
  play({{"MainMenu",
         [&](ui::Window& w) {
           frame(w)->showMaximized();
           const QRect screen = screenArea(frame(w));
           ASSERT_TRUE(waitUntil([&] { return frame(w)->frameGeometry().width() >= screen.width() - 2; }));
         }},
        // Once the program has taken the new size.
        {"MainMenu",
         [&](ui::Window& w) {
           client = backend->client(w)->geometry();
           product = widget(w, win::MainMenu::PLF_ProductName)->geometry();
         }}},
       [] { CallProcedure("MainMenu"); });
  // The product name spans from x 92 to 394 of 404 dialog units.
  EXPECT_GT(product.right(), client.width() * 9 / 10)
      << "product name at " << product.x() << ".." << product.right() << " of " << client.width();
}

// The word-processor button on a desktop with no word processor: a short
// message names the setting to change, instead of nothing happening.
TEST_F(Layout, AWordProcessorThatDoesNotStartIsReported) {
  RegisterStartWindows(registry);
  const std::string path = qEnvironmentVariable("PATH").toStdString();
  ::setenv("PATH", (dir_ / "no-programs").c_str(), 1);
  play({{"MainMenu", [&](ui::Window& w) { click(w, win::MainMenu::ToolWordProcessor); }},
        {"message", {}, "OK"},
        {"MainMenu", [&](ui::Window& w) { frame(w)->close(); }}},
       [] { CallProcedure("MainMenu"); });
  ::setenv("PATH", path.c_str(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("\"WordProcessor\""), std::string::npos) << messages[0];
}

// On a screen of 1024 x 768, at scale 1 and at 1.5 (683 x 512 to the
// program), the control panel and the main window open whole on it, title
// bar and foot in view, however large their structures are.
TEST_F(Layout, TheControlPanelAndTheMainWindowOpenWholeOnA1024x768Screen) {
  if (qEnvironmentVariable("TOLVE_LAYOUT_HERE") != QLatin1String("1")) {
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    for (const char* scale : {"1", "1.5"}) {
      SCOPED_TRACE(std::string("scale ") + scale);
      ::setenv("TOLVE_TEST_SCREEN", "1024x768x24", 1);
      ::setenv("QT_SCALE_FACTOR", scale, 1);
      ::setenv("TOLVE_LAYOUT_HERE", "1", 1);
      std::string output;
      const int code =
          runCommand({"/proc/self/exe", "--gtest_filter=" + std::string(self->test_suite_name()) + "." + self->name()},
                     &output, std::chrono::minutes(3));
      ::unsetenv("TOLVE_TEST_SCREEN");
      ::unsetenv("QT_SCALE_FACTOR");
      ::unsetenv("TOLVE_LAYOUT_HERE");
      EXPECT_EQ(code, 0) << output;
      EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    }
    return;
  }
  RegisterStartWindows(registry);
  RegisterPopupProcedures(registry);
  std::map<std::string, QRect> shown;
  QRect screen;
  auto measure = [&](ui::Window& w) {
    QWidget* f = frame(w);
    ASSERT_TRUE(settled(f));
    screen = screenArea(f);
    shown[w.name()] = f->frameGeometry();
    keepScreen(f, w.name() + "_1024x768_at_" + qEnvironmentVariable("QT_SCALE_FACTOR").toStdString());
  };
  play({{"MainMenu",
         [&](ui::Window& w) {
           measure(w);
           click(w, win::MainMenu::ControlPanel);
         }},
        {"AllInOne",
         [&](ui::Window& w) {
           measure(w);
           frame(w)->close();
         }},
        {"MainMenu", [&](ui::Window& w) { frame(w)->close(); }}},
       [] { CallProcedure("MainMenu"); });
  const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
  ASSERT_NEAR(screen.width() * scale, 1024, 2) << "the screen";
  ASSERT_NEAR(screen.height() * scale, 768, 2) << "the screen";
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& [name, at] : shown)
    EXPECT_TRUE(screen.contains(at)) << name << " at " << ::testing::PrintToString(at) << " on "
                                     << ::testing::PrintToString(screen);
}

}  // namespace
}  // namespace tolve::testing
