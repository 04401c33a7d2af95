#include "desktop_fixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "shell/reports/print_preview.h"
#include "windows/PrintPreview.h"

namespace tolve::testing {
namespace {

QString plain(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

}  // namespace

void DesktopTest::SetUp() {
  if (display().empty()) GTEST_SKIP() << "no X display: " << whyNoDisplay();
  NamesTest::SetUp();
  backend.emplace();
  ui::SetBackend(&*backend);
}

void DesktopTest::TearDown() {
  if (!backend) return;
  backend->setWaitHook({});
  ui::CloseAllWindows();
  ui::SetBackend(nullptr);
  backend.reset();
  NamesTest::TearDown();
}

void DesktopTest::expectWholePageAtScreensHeight(ui::Window& w) {
  namespace preview = win::PrintPreview;
  QWidget* f = frame(w);
  const QRect screen = screenArea(f);
  EXPECT_GE(f->frameGeometry().height(), screen.height() * 95 / 100) << "the screen's height";
  EXPECT_TRUE(screen.contains(f->frameGeometry())) << "the window " << ::testing::PrintToString(f->frameGeometry())
                                                   << " on the screen " << ::testing::PrintToString(screen);
  QWidget* client = backend->client(w);
  // The whole page, in the first thumbnail, alone.
  QWidget* page = widget(w, PreviewThumbImage);
  ASSERT_NE(page, nullptr) << "no whole page shown";
  EXPECT_EQ(widget(w, PreviewThumbImage + 1), nullptr) << "more than one page";
  EXPECT_EQ(widget(w, PreviewPageImage), nullptr) << "a page at a zoom";
  const QRect shown(page->mapTo(client, QPoint(0, 0)), page->size());
  EXPECT_TRUE(client->rect().contains(shown)) << "the page is cut";
  EXPECT_GE(shown.height(), client->height() * 9 / 10) << "a page at the window's height";
  for (int b : {preview::PrintButton, preview::ExitButton, preview::ZoomButton, preview::JumpButton, preview::FirstPage,
                preview::PreviousPage, preview::NextPage, preview::LastPage, preview::LayoutButton, preview::DeletePage,
                preview::MarkPage}) {
    QWidget* button = widget(w, b);
    ASSERT_NE(button, nullptr);
    const QRect at(button->mapTo(client, QPoint(0, 0)), button->size());
    EXPECT_TRUE(client->rect().contains(at) && button->isVisible()) << "button " << b << " is clipped";
  }
}

void DesktopTest::play(std::vector<Step> steps, const std::function<void()>& start) {
  size_t next = 0;
  bool busy = false;
  bool late = false;
  const auto deadline = std::chrono::steady_clock::now() + patient(std::chrono::seconds(30));
  auto pastDeadline = [&] {
    if (!late && std::chrono::steady_clock::now() > deadline) {
      late = true;
      ADD_FAILURE() << "the user's steps were not all reached in time; next: "
                    << (next < steps.size() ? steps[next].window : std::string("none"));
    }
    return late;
  };
  backend->setWaitHook([&](ui::Window& w) {
    if (busy) return;
    busy = true;
    QWidget* f = backend->frame(w);
    if (next < steps.size() && steps[next].window == w.name() && !pastDeadline()) {
      // The user acts on what is on the screen and has the keyboard.
      if (QTest::qWaitForWindowExposed(f, int(patient(std::chrono::seconds(5)).count())) &&
          QTest::qWaitForWindowActive(f, int(patient(std::chrono::seconds(5)).count())) && settled(f)) {
        Step& s = steps[next++];
        if (s.act) s.act(w);
      }
    } else if (next >= steps.size() || pastDeadline()) {
      if (f) f->close();  // nothing more to do here
    }
    busy = false;
  });
  // Message boxes and popup menus run their own loops: answered from a timer.
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
      messages.push_back(box->text().toStdString());
      QAbstractButton* chosen = nullptr;
      if (next < steps.size() && steps[next].window == "message") {
        if (steps[next].act) steps[next].act(*ui::InnermostWindow());
        for (QAbstractButton* b : box->buttons())
          if (plain(b->text()) == QString::fromStdString(steps[next].answer)) chosen = b;
        if (!chosen) ADD_FAILURE() << "no button \"" << steps[next].answer << "\" on: " << messages.back();
        ++next;
      } else {
        ADD_FAILURE() << "a message nobody expected: " << messages.back();
      }
      if (!chosen) chosen = box->escapeButton();
      if (chosen)
        chosen->click();
      else
        box->reject();
      return;
    }
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
      QAction* chosen = nullptr;
      if (next < steps.size() && steps[next].window == "popup") {
        if (steps[next].act) steps[next].act(*ui::InnermostWindow());
        for (QAction* a : menu->actions())
          if (plain(a->text()) == QString::fromStdString(steps[next].answer)) chosen = a;
        if (!chosen) ADD_FAILURE() << "no item \"" << steps[next].answer << "\" in the popup";
        ++next;
      } else {
        ADD_FAILURE() << "a popup menu nobody expected";
      }
      if (chosen) {
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
      } else {
        menu->close();
      }
    }
  });
  watcher.start(30);
  start();
  watcher.stop();
  backend->setWaitHook({});
  EXPECT_EQ(next, steps.size()) << "steps left undone";
}

void DesktopTest::click(ui::Window& w, int control, Qt::MouseButton button, QPoint at) {
  QWidget* target = backend->widget(w, control);
  ASSERT_NE(target, nullptr) << "control " << control;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  QTest::mouseClick(target, button, Qt::NoModifier, at.isNull() ? target->rect().center() : at);
}

void DesktopTest::type(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
  QTest::keyClicks(focus, text);
}

void DesktopTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  if (!focus) focus = QApplication::activeWindow();
  ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
  QTest::keyClick(focus, k, modifiers);
}

bool settled(QWidget* window) {
  // The window manager places and sizes a window after Qt asks: the same
  // frame over a few polls in a row.
  QRect last;
  int same = 0;
  return waitUntil(
      [&] {
        const QRect now = window->frameGeometry();
        same = now == last ? same + 1 : 0;
        last = now;
        return same >= 3;
      },
      std::chrono::seconds(3));
}

void keepScreen(QWidget* window, const std::string& name) {
  if (!window || qEnvironmentVariable("TOLVE_KEEP_SCREENS") != QLatin1String("1")) return;
  settled(window);
  QDir().mkpath(QStringLiteral("screenshots/flows"));
  const QImage screen = screenshot();
  const qreal scale = window->devicePixelRatioF();
  const QRect at = window->frameGeometry();
  screen.copy(QRect(at.topLeft() * scale, at.size() * scale).intersected(screen.rect()))
      .save(QStringLiteral("screenshots/flows/") + QString::fromStdString(name) + QStringLiteral(".png"));
}

QRect screenArea(QWidget* w) {
  QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  return s->availableGeometry();
}

}  // namespace tolve::testing
