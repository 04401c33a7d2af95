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

}  // namespace
}  // namespace tolve::testing
