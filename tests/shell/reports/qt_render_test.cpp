// The preview and the destination on the Qt backend: the pages show below the
// toolbar as pictures of the recorded pages, and choices come from the widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "fixture.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/window.h"
#include "shell/reports/print_preview.h"
#include "shell/reports/report_destination.h"
#include "windows/PrintPreview.h"
#include "windows/ReportDestination.h"

namespace tolve::testing {
namespace {

// Runs the report windows on real Qt widgets instead of a script. A test installs a QtBackend,
// gives it a wait hook and calls the window's procedure; from inside that call the hook looks at
// the widgets and clicks them, with `step` recording how far it has come. The last click closes
// the window, the call returns, and its result is checked once the backend has been taken out
// again.
class QtRenderTest : public ReportsTest {};

TEST_F(QtRenderTest, ThumbnailsAndTheZoomedPageSitBelowTheToolbar) {
  std::vector<std::string> pages = makePages(4);
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  int step = 0;
  std::vector<std::string> problems;
  auto below = [&](ui::Window& w, int control, const char* what) {
    QWidget* bar = backend.widget(w, win::PrintPreview::PreviewToolbar);
    QWidget* page = backend.widget(w, control);
    if (!bar || !page) return problems.push_back(std::string(what) + ": no widget");
    if (page->geometry().top() < bar->geometry().bottom())
      problems.push_back(std::string(what) + " lies under the toolbar");
    // A drawn page shows as paper white two rows below its top edge, halfway across; another
    // colour there means the widget is up without its picture.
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
        // The step is counted before the events are sent, so a further call of the hook cannot
        // click the thumbnail again.
        ++step;
        keep(w, "preview_thumbnail.png");
        below(w, PreviewThumbImage, "thumbnail");
        // A click on the page shows it in page width.
        QWidget* image = backend.widget(w, PreviewThumbImage);
        const QPointF at(image->width() / 2.0, image->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, image->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, image->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // sendEvent() delivers at once and does not take ownership, so the two events may live on
        // the stack; postEvent() would need them on the heap.
        QApplication::sendEvent(image, &press);
        QApplication::sendEvent(image, &release);
        break;
      }
      case 1:
        // Until the zoomed page has its widget the hook returns without counting, and a later call
        // tries again.
        if (!backend.widget(w, PreviewPageImage)) return;
        ++step;
        keep(w, "preview_zoomed.png");
        below(w, PreviewPageImage, "zoomed page");
        qobject_cast<QAbstractButton*>(backend.widget(w, win::PrintPreview::ExitButton))->click();
        break;
      default:
        break;
    }
  });
  int result = PrintPreview(pages, "Qt");
  // `backend` is local to this test, so the global pointer to it is cleared before it goes out of
  // scope.
  ui::SetBackend(nullptr);
  EXPECT_EQ(result, PreviewNoPrint);
  // Without this count an empty problem list would prove nothing, as the hook might not have
  // reached its checks.
  EXPECT_EQ(step, 2);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(QtRenderTest, TheDestinationsChoicesComeFromItsWidgets) {
  ui::qt::QtBackend backend;
  ui::SetBackend(&backend);
  // The assertion leaves just this lambda, not the test; it fails for a missing widget and for one
  // that is no button.
  auto click = [&](ui::Window& w, int control) {
    auto* button = qobject_cast<QAbstractButton*>(backend.widget(w, control));
    ASSERT_NE(button, nullptr) << control;
    button->click();
  };
  auto keep = [&](ui::Window& w, const char* name) {
    if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR"))
      backend.frame(w)->grab().save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/" + name);
  };
  int step = 0;
  QString shown;
  backend.setWaitHook([&](ui::Window& w) {
    if (step == 0 && w.name() == "ReportDestination") {
      ++step;
      keep(w, "destination.png");
      // The printer's name is read before OK is clicked, since that closes the window the label
      // belongs to.
      if (auto* label = qobject_cast<QLabel*>(backend.widget(w, win::ReportDestination::Dest_PrinterName)))
        shown = label->text();
      click(w, win::ReportDestination::PrintReport);  // Print Report
      click(w, win::ReportDestination::OkButton);     // OK
    }
  });
  const Destination result = ReportDestination();
  ui::SetBackend(nullptr);
  EXPECT_EQ(step, 1);
  EXPECT_EQ(result.chosen, DestinationPrint);
  EXPECT_FALSE(result.printerChosen);
  EXPECT_EQ(shown.trimmed(), QStringLiteral("Fake Laser")) << "the current printer shown";
}

}  // namespace
}  // namespace tolve::testing
