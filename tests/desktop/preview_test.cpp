// The print preview as a new user first meets it on a real display: a whole
// page at the screen's height with every button in view; then it opens at
// the size the user left it.
#include <QAbstractButton>
#include <QTest>

#include <cstdlib>

#include "platform/report/page.h"
#include "platform/values/ini.h"
#include "shell/reports/print_preview.h"
#include "tests/desktop/desktop_fixture.h"
#include "windows/PrintPreview.h"

namespace tolve::testing {
namespace {

namespace ctl = win::PrintPreview;

class Preview : public DesktopTest {
 protected:
  // Two letter pages.
  std::vector<std::string> pages() {
    std::vector<std::string> files;
    for (int i = 1; i <= 2; ++i) {
      report::Page page;
      page.items.push_back(report::TextRun{500, 500, 3000, 200, "Page " + std::to_string(i), {}, report::kBlack, {}});
      files.push_back(path("page" + std::to_string(i) + ".tpg"));
      EXPECT_TRUE(page.save(files.back()));
    }
    return files;
  }
};

TEST_F(Preview, OpensAtTheScreensHeightWithAWholePageAndEveryButtonThenAsItWasLeft) {
  QSize left;
  play({{"PrintPreview",
         [&](ui::Window& w) {
           QWidget* f = frame(w);
           keepScreen(f, "print_preview");
           expectWholePageAtScreensHeight(w);
           EXPECT_TRUE(widget(w, ctl::PreviewToolbar)->isVisible());
           QWidget* client = backend->client(w);
           // The user makes it smaller and leaves.
           const QSize smaller(client->width(), client->height() * 3 / 4);
           f->resize(f->size() - client->size() + smaller);
           // The runtime learns the new size before the user goes on.
           waitUntil([&] { return client->size() == smaller; });
           left = client->size();
           click(w, ctl::ExitButton);
         }},
        {"PrintPreview",
         [&](ui::Window& w) {
           // The size it was left at, to a dialog unit.
           const QSize now = backend->client(w)->size();
           EXPECT_NEAR(now.width(), left.width(), 4);
           EXPECT_NEAR(now.height(), left.height(), 4);
           click(w, ctl::ExitButton);
         }}},
       [&] {
         std::vector<std::string> queue = pages();
         EXPECT_EQ(PrintPreview(queue, "Names"), PreviewNoPrint);
         EXPECT_EQ(PrintPreview(queue, "Names"), PreviewNoPrint);
       });
}

// A size and place kept from a larger screen (or a smaller scale factor):
// at a scale factor of 1.5 on 1600 x 1000 the preview opens shrunk and moved
// whole onto the screen, its toolbar and foot in view; the size it is left at
// is what it opens at next.
TEST_F(Preview, ASizeKeptFromALargerScreenOpensWholeOnThisOne) {
  if (qEnvironmentVariable("TOLVE_PREVIEW_HERE") != QLatin1String("1")) {
    ::setenv("TOLVE_TEST_SCREEN", "1600x1000x24", 1);
    ::setenv("QT_SCALE_FACTOR", "1.5", 1);
    ::setenv("TOLVE_PREVIEW_HERE", "1", 1);
    std::string output;
    const int code =
        runCommand({"/proc/self/exe", "--gtest_filter=Preview.ASizeKeptFromALargerScreenOpensWholeOnThisOne"}, &output,
                   std::chrono::minutes(3));
    ::unsetenv("TOLVE_TEST_SCREEN");
    ::unsetenv("QT_SCALE_FACTOR");
    ::unsetenv("TOLVE_PREVIEW_HERE");
    EXPECT_EQ(code, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return;
  }
  // As a 1920 x 1200 screen at scale 1 left it: near the bottom right, large.
  ASSERT_TRUE(
      ini::put("tolve.INI", "PrintPreview",
               {{"Maximize", "No"}, {"XPosit", "300"}, {"YPosit", "200"}, {"Width", "700"}, {"Height", "560"}}));
  play({{"PrintPreview",
         [&](ui::Window& w) {
           QWidget* f = frame(w);
           ASSERT_TRUE(settled(f));
           keepScreen(f, "print_preview_kept_larger_at_1.5");
           EXPECT_TRUE(screenArea(f).contains(f->frameGeometry()))
               << ::testing::PrintToString(f->frameGeometry()) << " on " << ::testing::PrintToString(screenArea(f));
           EXPECT_TRUE(widget(w, ctl::PreviewToolbar)->isVisible());
           click(w, ctl::ExitButton);
         }},
        {"PrintPreview",
         [&](ui::Window& w) {
           QWidget* f = frame(w);
           ASSERT_TRUE(settled(f));
           EXPECT_TRUE(screenArea(f).contains(f->frameGeometry()))
               << ::testing::PrintToString(f->frameGeometry()) << " on " << ::testing::PrintToString(screenArea(f));
           click(w, ctl::ExitButton);
         }}},
       [&] {
         std::vector<std::string> queue = pages();
         EXPECT_EQ(PrintPreview(queue, "Names"), PreviewNoPrint);
         EXPECT_EQ(PrintPreview(queue, "Names"), PreviewNoPrint);
       });
}

}  // namespace
}  // namespace tolve::testing
