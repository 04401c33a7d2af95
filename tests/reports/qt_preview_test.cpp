// The print preview on the Qt backend: the pages show below the toolbar, as
// pictures of the recorded pages.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "fixture.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/window.h"
#include "shell/reports/print_preview.h"

namespace tolve::testing {
namespace {

class QtPreviewTest : public ReportsTest {};

TEST_F(QtPreviewTest, ThumbnailsAndTheZoomedPageSitBelowTheToolbar) {
  std::vector<std::string> pages = makePages(4);
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  int step = 0;
  std::vector<std::string> problems;
  auto below = [&](ui::Window& w, int control, const char* what) {
    QWidget* bar = backend.widget(w, 30);
    QWidget* page = backend.widget(w, control);
    if (!bar || !page) return problems.push_back(std::string(what) + ": no widget");
    if (page->geometry().top() < bar->geometry().bottom())
      problems.push_back(std::string(what) + " lies under the toolbar");
    if (page->grab().toImage().pixelColor(page->width() / 2, 2) != QColor(Qt::white))
      problems.push_back(std::string(what) + " shows no page");
  };
  auto keep = [&](ui::Window& w, const char* name) {
    if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR"))
      backend.frame(w)->grab().save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/" + name);
  };
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "PrintPreview") return;
    switch (step) {
      case 0: {
        ++step;
        keep(w, "preview_thumbnail.png");
        below(w, 204, "thumbnail");
        // A click on the page shows it in page width.
        QWidget* image = backend.widget(w, 204);
        const QPointF at(image->width() / 2.0, image->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(image, &press);
        QApplication::sendEvent(image, &release);
        break;
      }
      case 1:
        if (!backend.widget(w, 102)) return;
        ++step;
        keep(w, "preview_zoomed.png");
        below(w, 102, "zoomed page");
        qobject_cast<QAbstractButton*>(backend.widget(w, 2))->click();
        break;
      default:
        break;
    }
  });
  int result = PrintPreview(pages, "Qt");
  ui::SetBackend(nullptr);
  EXPECT_EQ(result, PreviewNoPrint);
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace tolve::testing
