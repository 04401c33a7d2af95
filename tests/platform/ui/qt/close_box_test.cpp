// Text the user typed and did not leave yet reaches the program before the
// close box or a menu item acts, so a form can still ask about the change;
// and it is not lost when another window opens above before it is left.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

constexpr const char* kForm = R"(
WINDOW "Form" AT(,,160,60) SYSTEM
  MENUBAR
    MENU "&File"
      ITEM "&Save" USE(?Save)
    END
  END
  ENTRY AT(10,10,80,10) USE(NAME) PICTURE(@s20)
END
)";

struct QtTypedText : ::testing::Test {
  QtTypedText() { SetBackend(&backend); }
  ~QtTypedText() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }
  // The events queued from place `from` of the queue on, with their controls.
  static std::vector<std::pair<Event, int>> queuedFrom(const Window& w, size_t from) {
    std::vector<std::pair<Event, int>> out;
    for (size_t i = from; i < w.queue().size(); ++i)
      if (w.queue()[i].event != Event::Selected) out.emplace_back(w.queue()[i].event, w.queue()[i].control);
    return out;
  }

  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  StringVariable name{20};
};

TEST_F(QtTypedText, IsCommittedBeforeTheCloseBoxOrAMenuItem) {
  auto w = LoadWindowFromText(kForm, "Form", {.inOrder = {&name}});
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  const int entry = w->find("NAME"), save = w->find("?Save");
  auto* edit = qobject_cast<QLineEdit*>(backend.widget(*w, entry));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();

  size_t from = w->queue().size();
  QTest::keyClicks(edit, QStringLiteral("Smith"));
  backend.action(*w, save)->trigger();
  EXPECT_EQ(queuedFrom(*w, from),
            (std::vector<std::pair<Event, int>>{{Event::Accepted, entry}, {Event::Accepted, save}}));
  EXPECT_EQ(name.text(), "Smith               ");

  from = w->queue().size();
  QTest::keyClicks(edit, QStringLiteral("son"));
  backend.frame(*w)->close();
  EXPECT_EQ(queuedFrom(*w, from),
            (std::vector<std::pair<Event, int>>{{Event::Accepted, entry}, {Event::CloseWindow, 0}}));
  EXPECT_EQ(name.text(), "Smithson            ");
  EXPECT_TRUE(w->isOpen());  // the program decides
}

TEST_F(QtTypedText, LeftWhileAnotherWindowIsAboveIsHandedOverLater) {
  auto w = LoadWindowFromText(kForm, "Form", {.inOrder = {&name}});
  OpenWindowStructure(*w);
  const int entry = w->find("NAME");
  auto* edit = qobject_cast<QLineEdit*>(backend.widget(*w, entry));
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("Jones"));

  // A window opens above; the entry loses the focus while it cannot take input.
  auto above = LoadWindowFromText("WINDOW \"Above\" AT(,,60,30)\nEND\n", "Above");
  OpenWindowStructure(*above);
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(name.text(), std::string(20, ' '));
  CloseWindowStructure(*above);

  const size_t from = w->queue().size();
  backend.frame(*w)->close();
  EXPECT_EQ(queuedFrom(*w, from),
            (std::vector<std::pair<Event, int>>{{Event::Accepted, entry}, {Event::CloseWindow, 0}}));
  EXPECT_EQ(name.text(), "Jones               ");
}

}  // namespace
}  // namespace tolve::ui::qt
