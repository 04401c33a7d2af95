// A mouse key the program alerts on an input control (the right button on a
// search criterion) reaches it as EVENT:AlertKey, and Qt shows no menu of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

#include "platform/ui/keys.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

struct QtAlertedMouse : ::testing::Test {
  QtAlertedMouse() { SetBackend(&backend); }
  ~QtAlertedMouse() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }
  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  StringVariable city{15}, zip{10}, notes{40}, count{3};
};

TEST_F(QtAlertedMouse, ReachesTheProgramOnlyWhereItIsAlerted) {
  auto w = LoadWindowFromText(
      "WINDOW \"Search\" AT(,,160,50) SYSTEM\n"
      "  ENTRY AT(10,10,80,10) USE(CITY)\n"
      "  ENTRY AT(10,25,80,10) USE(ZIP)\n"
      "  TEXT AT(100,10,50,20) USE(NOTES)\n"
      "  SPIN AT(100,35,30,10) USE(COUNT) RANGE(0,99)\n"
      "END\n",
      "Search", {.inOrder = {&city, &zip, &notes, &count}});
  OpenWindowStructure(*w);
  const int alerted = w->find("CITY"), plain = w->find("ZIP");
  AlertKey(*w, alerted, KeyMouseRightClick);
  auto* cityEdit = qobject_cast<QLineEdit*>(backend.widget(*w, alerted));
  auto* zipEdit = qobject_cast<QLineEdit*>(backend.widget(*w, plain));
  ASSERT_TRUE(cityEdit && zipEdit);

  size_t from = w->queue().size();
  QTest::mouseClick(cityEdit, Qt::RightButton);
  ASSERT_EQ(w->queue().size(), from + 1);
  EXPECT_EQ(w->queue().back().event, Event::AlertKey);
  EXPECT_EQ(w->queue().back().control, alerted);
  EXPECT_EQ(w->queue().back().keyCode, KeyMouseRightClick);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), cityEdit->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(cityEdit, &menu);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // On a text or a spin box the mouse lands on an inner part: still the control's.
  for (const char* use : {"NOTES", "COUNT"}) {
    const int n = w->find(use);
    AlertKey(*w, n, KeyMouseRightClick);
    QWidget* part = qobject_cast<QPlainTextEdit*>(backend.widget(*w, n))
                        ? qobject_cast<QPlainTextEdit*>(backend.widget(*w, n))->viewport()
                        : backend.widget(*w, n)->findChild<QLineEdit*>();
    ASSERT_NE(part, nullptr) << use;
    from = w->queue().size();
    QTest::mouseClick(part, Qt::RightButton);
    ASSERT_EQ(w->queue().size(), from + 1) << use;
    EXPECT_EQ(w->queue().back().event, Event::AlertKey) << use;
    EXPECT_EQ(w->queue().back().control, n) << use;
  }

  // Not alerted: the click is the entry's own.
  from = w->queue().size();
  QTest::mouseClick(zipEdit, Qt::RightButton);
  for (size_t i = from; i < w->queue().size(); ++i) EXPECT_NE(w->queue()[i].event, Event::AlertKey);
}

}  // namespace
}  // namespace tolve::ui::qt
