// A drop list (and a combo's) in Qt: choosing an item, by the mouse, the
// arrows or typed letters, gives the program what the headless backend gives
// it: the item's text in the variable, EVENT:NewSelection, then EVENT:Accepted.
#include <gtest/gtest.h>

#include <QComboBox>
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

struct QtDropList : ::testing::Test {
  QtDropList() { SetBackend(&backend); }
  ~QtDropList() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }

  // The events queued for the list from place `from` of the queue on.
  static std::vector<Event> queuedFrom(const Window& w, size_t from) {
    std::vector<Event> out;
    for (size_t i = from; i < w.queue().size(); ++i)
      if (w.queue()[i].control == w.find("PHONE")) out.push_back(w.queue()[i].event);
    return out;
  }

  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  StringVariable phone{10};
};

TEST_F(QtDropList, AChoiceByMouseOrKeysIsANewSelectionThenAccepted) {
  auto w = LoadWindowFromText(
      "WINDOW \"Phones\" AT(,,120,40) SYSTEM\n"
      "  LIST AT(10,10,60,10) USE(PHONE) DROP(3) FROM(\"Home|Work|Cell\")\n"
      "END\n",
      "Phones", {.inOrder = {&phone}});
  phone = "Home";
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  auto* combo = qobject_cast<QComboBox*>(backend.widget(*w, w->find("PHONE")));
  ASSERT_NE(combo, nullptr);
  const std::vector<Event> chosen{Event::NewSelection, Event::Accepted};

  // Picked from the open list.
  size_t from = w->queue().size();
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(queuedFrom(*w, from), chosen);
  EXPECT_EQ(phone.text(), "Work      ");
  EXPECT_EQ(w->propertyInt(w->find("PHONE"), PropSelected), 2);

  // The Down key moves the choice instead of scrolling a list.
  from = w->queue().size();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(queuedFrom(*w, from), chosen);
  EXPECT_EQ(phone.text(), "Cell      ");
  EXPECT_EQ(combo->currentText(), QStringLiteral("Cell"));
}

// Letters typed onto a closed drop list choose the item they begin, as the
// headless runtime has it: "wo" is Work, chosen once.
TEST_F(QtDropList, LettersTypedOnAClosedDropListChooseTheItemTheyBegin) {
  auto w = LoadWindowFromText(
      "WINDOW \"Phones\" AT(,,120,40) SYSTEM\n"
      "  LIST AT(10,10,60,10) USE(PHONE) DROP(3) FROM(\"Home|Work|Cell\")\n"
      "END\n",
      "Phones", {.inOrder = {&phone}});
  phone = "Home";
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  auto* combo = qobject_cast<QComboBox*>(backend.widget(*w, w->find("PHONE")));
  ASSERT_NE(combo, nullptr);
  const size_t from = w->queue().size();
  QTest::keyClicks(combo, "wo");
  EXPECT_EQ(queuedFrom(*w, from), (std::vector<Event>{Event::NewSelection, Event::Accepted}));
  EXPECT_EQ(phone.text(), "Work      ");
  EXPECT_EQ(combo->currentText(), QStringLiteral("Work"));
}

TEST_F(QtDropList, AComboTakesAnItemFromItsListAsTheChosenRow) {
  auto w = LoadWindowFromText(
      "WINDOW \"Phones\" AT(,,120,40) SYSTEM\n"
      "  COMBO AT(10,10,60,10) USE(PHONE) DROP(3) FROM(\"Home|Work|Cell\")\n"
      "END\n",
      "Phones", {.inOrder = {&phone}});
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);
  auto* combo = qobject_cast<QComboBox*>(backend.widget(*w, w->find("PHONE")));
  ASSERT_NE(combo, nullptr);

  const size_t from = w->queue().size();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(queuedFrom(*w, from), (std::vector<Event>{Event::NewSelection, Event::Accepted}));
  EXPECT_EQ(phone.text(), "Work      ");
  EXPECT_EQ(combo->currentText(), QStringLiteral("Work"));
}

}  // namespace
}  // namespace tolve::ui::qt
