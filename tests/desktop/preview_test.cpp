// The print preview as a new user first meets it on a real display: a whole
// page at the screen's height with every button in view; then it opens at
// the size the user left it.
#include <QAbstractButton>
#include <QTest>

#include "platform/report/page.h"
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
           const QRect screen = screenArea(f);
           EXPECT_GE(f->frameGeometry().height(), screen.height() * 95 / 100) << "the screen's height";
           EXPECT_TRUE(screen.contains(f->frameGeometry()))
               << "the window " << ::testing::PrintToString(f->frameGeometry()) << " on the screen "
               << ::testing::PrintToString(screen);
           QWidget* client = backend->client(w);
           // The whole page, in the first thumbnail.
           QWidget* page = widget(w, PreviewThumbImage);
           ASSERT_NE(page, nullptr);
           const QRect shown(page->mapTo(client, QPoint(0, 0)), page->size());
           EXPECT_TRUE(client->rect().contains(shown)) << "the page is cut";
           EXPECT_GE(shown.height(), client->height() * 9 / 10) << "a page at the window's height";
           // Every button in view on the toolbar.
           QWidget* bar = widget(w, ctl::PreviewToolbar);
           for (int b :
                {ctl::PrintButton, ctl::ExitButton, ctl::ZoomButton, ctl::JumpButton, ctl::FirstPage, ctl::PreviousPage,
                 ctl::NextPage, ctl::LastPage, ctl::LayoutButton, ctl::DeletePage, ctl::MarkPage}) {
             QWidget* button = widget(w, b);
             ASSERT_NE(button, nullptr);
             const QRect at(button->mapTo(client, QPoint(0, 0)), button->size());
             EXPECT_TRUE(client->rect().contains(at) && button->isVisible()) << "button " << b << " is clipped";
             EXPECT_TRUE(bar->isVisible());
           }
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

}  // namespace
}  // namespace tolve::testing
