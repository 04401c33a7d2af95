// The pop-ups and the control panel on the Qt backend, offscreen: their
// windows open with every control, show their values and answer the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/keys.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/date.h"
#include "shell/calculator/calculator.h"
#include "shell/calendar/calendar.h"
#include "panel_fixture.h"
#include "windows/AllInOne.h"
#include "windows/Calculator.h"
#include "windows/Calendar.h"
#include "tests/support/gui_app.h"

namespace tolve {
namespace {

// Keeps a picture of the window when TOLVE_KEEP_PNG_DIR names a folder.
void keepPicture(ui::qt::QtBackend& backend, const ui::Window& w) {
  if (!qEnvironmentVariableIsSet("TOLVE_KEEP_PNG_DIR")) return;
  backend.frame(w)->grab().save(qEnvironmentVariable("TOLVE_KEEP_PNG_DIR") + "/popup_" +
                                QString::fromStdString(w.name()) + ".png");
}

// Installs the Qt backend for one test and fixes today at 15 May 2024, which the expected dates
// are counted from. The members are built before the constructor's body runs, so the backend
// exists when it is installed.
struct QtPopups : ::testing::Test {
  QtPopups() {
    ui::SetBackend(&backend);
    date::setClock(date::fromMDY(5, 15, 2024), 1);
  }
  ~QtPopups() override {
    // Windows close while their backend is still installed, and the pointer is cleared before the
    // backend member is destroyed after this body.
    ui::CloseAllWindows();
    ui::SetBackend(nullptr);
    date::resetClock();
  }
  // A button clicked as the user clicks it.
  void click(ui::Window& w, int control) {
    auto* button = qobject_cast<QAbstractButton*>(backend.widget(w, control));
    // The cast gives null for a control whose widget is no button. The assertion then leaves only
    // this helper, and the calling test goes on.
    ASSERT_NE(button, nullptr) << control;
    button->click();
  }
  // A key typed on the window's focused widget, as the user types it.
  void pressKey(ui::Window& w, int key) {
    // With no focused widget the key goes to the frame itself.
    QWidget* target = backend.frame(w)->focusWidget() ? backend.frame(w)->focusWidget() : backend.frame(w);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
  }
  QApplication* qapp = testing::ensureGuiApp();  // before the backend, which needs it
  ui::qt::QtBackend backend;
};

TEST_F(QtPopups, CalendarShowsItsMonthAndReturnsTheDayPickedByKeys) {
  int step = 0;
  std::string dateLine, firstRow;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "Calendar") return;
    // Each call of the hook does one step. The counter moves on before the key is sent, so a
    // further call, even one made while the key is handled, finds the next step.
    if (step == 0) {
      ++step;
      keepPicture(backend, w);
      for (int n : w.order()) EXPECT_NE(backend.widget(w, n), nullptr) << n;
      pressKey(w, Qt::Key_Down);
    } else if (step == 1) {
      ++step;
      dateLine = w.property(win::Calendar::Cal_Highlighted, ui::PropScreenText);
      firstRow = w.property(win::Calendar::Cal_Row1Week, ui::PropScreenText);
      pressKey(w, Qt::Key_Return);
    }
  });
  // No start date is given (0), so the calendar opens on the clock's 15 May; Down moves one week,
  // 15 + 7 = 22, and Return picks that day.
  EXPECT_EQ(Calendar("Appointment Date", false, 0, true), date::fromMDY(5, 22, 2024));
  EXPECT_EQ(dateLine, "May 22, 2024");
  // The 1st is a Wednesday, so blanks stand for Monday and Tuesday before 1, 2 and 3; Saturday the
  // 4th is not part of this text.
  EXPECT_EQ(firstRow, "       1  2  3");
}

TEST_F(QtPopups, CalendarPicksTheDayDoubleClickedOnTheGrid) {
  bool clicked = false;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "Calendar" || clicked) return;
    clicked = true;
    // The 1st of May 2024 is a Wednesday: the fourth cell of the first row.
    QWidget* grid = backend.widget(w, win::Calendar::Grid);
    const ui::qt::DialogUnits du = backend.units(w);
    // The point is given in dialog units from the window's client area, so it is turned into
    // pixels and then into the grid's own coordinates, which the mouse events need.
    const QPoint at = grid->mapFrom(backend.client(w), QPoint(du.toPixelsX(46), du.toPixelsY(32)));
    // Qt reports a double click as press, release, double click, release; events sent by hand must
    // follow that order themselves.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
      // The last button argument is the state after the event: on a release the left button caused
      // it but is no longer held.
      QMouseEvent e(type, QPointF(at), grid->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(grid, &e);
    }
  });
  EXPECT_EQ(Calendar(date::fromMDY(5, 15, 2024)), date::fromMDY(5, 1, 2024));
}

TEST_F(QtPopups, CalculatorTakesItsButtonsAndReturnsTheDisplay) {
  int step = 0;
  backend.setWaitHook([&](ui::Window& w) {
    if (w.name() != "Calculator") return;
    // One button per call of the hook: 2, +, ., 5, = gives 2 + .5 = 2.5, and calls after Exit do
    // nothing.
    switch (step++) {
      case 0:
        for (int n : w.order()) EXPECT_NE(backend.widget(w, n), nullptr) << n;
        click(w, win::Calculator::Digit2);  // 2
        break;
      case 1:
        click(w, win::Calculator::Add);  // +
        break;
      case 2:
        click(w, win::Calculator::Point);  // .
        break;
      case 3:
        click(w, win::Calculator::Digit5);  // 5
        break;
      case 4:
        click(w, win::Calculator::Equals);  // =
        break;
      case 5:
        keepPicture(backend, w);
        // Searches for the digits instead of comparing the whole text, so padding or further
        // decimals around them do not matter.
        EXPECT_NE(w.property(win::Calculator::Calc_Display, ui::PropScreenText).find("2.5"), std::string::npos);
        click(w, win::Calculator::ExitButton);  // Exit
        break;
      default:
        break;
    }
  });
  EXPECT_EQ(Calculator("Shipping Calculator"), *Decimal::parse("2.5"));
}

// The control panel on Qt: its three lists show their records, and a button
// click reaches its procedure through the registry.
struct QtPanel : testing::PanelTest {
  // The backend is made here and not as a plain member, because the application must exist first.
  void SetUp() override {
    PanelTest::SetUp();
    testing::ensureGuiApp();
    backend = std::make_unique<ui::qt::QtBackend>();
    ui::SetBackend(backend.get());
  }
  void TearDown() override {
    ui::CloseAllWindows();
    ui::SetBackend(nullptr);
    // Destroyed only after its windows are closed and it is no longer installed, and before the
    // base fixture resets the clock and the tags.
    backend.reset();
    PanelTest::TearDown();
  }
  std::unique_ptr<ui::qt::QtBackend> backend;
};

TEST_F(QtPanel, ShowsItsThreeListsAndButtons) {
  addFixture();
  int step = 0;
  std::vector<QStringList> firstRows;
  backend->setWaitHook([&](ui::Window& w) {
    if (w.name() != "AllInOne") return;
    if (step == 0) {
      // Counted before the checks: a failed assertion leaves only this lambda, and the next call
      // still goes on to close the panel.
      ++step;
      keepPicture(*backend, w);
      for (int list : {win::AllInOne::NamesList, win::AllInOne::ChecksList, win::AllInOne::InvoicesList}) {
        auto* view = dynamic_cast<ui::qt::ListView*>(backend->widget(w, list));
        ASSERT_NE(view, nullptr) << list;
        ASSERT_FALSE(view->rows().empty()) << list;
        // The cells are copied, since they are compared after the panel has closed.
        firstRows.push_back(view->rows().front().cells);
      }
      for (int n : w.order()) {
        if (w.control(n)->kind == ui::ControlKind::Tab) continue;  // a tab is its sheet's page
        EXPECT_NE(backend->widget(w, n), nullptr) << n;
      }
      auto* phone = qobject_cast<QAbstractButton*>(backend->widget(w, win::AllInOne::DialPhone));
      ASSERT_NE(phone, nullptr);
      EXPECT_EQ(phone->text(), "PH");
      phone->click();
    } else if (step == 1) {
      ++step;
      qobject_cast<QAbstractButton*>(backend->widget(w, win::AllInOne::ChecksClose))->click();
    }
  });
  CallProcedure("AllInOne");
  // Stops here if a list was missing or empty, before the rows are indexed.
  ASSERT_EQ(firstRows.size(), 3u);
  // Cells count from 0 here, so the first name, column 2 of the names list, is cell 1. A missing
  // cell reads as empty text and fails the comparison.
  EXPECT_EQ(firstRows[0].value(1).trimmed(), "Anna");
  // Alma sorts before Bert but her check is already printed; likewise Ida's order comes before
  // Jon's and is left out.
  EXPECT_EQ(firstRows[1].value(0).trimmed(), "Bert");
  EXPECT_EQ(firstRows[2].value(0).trimmed(), "Jon");
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].name, "Phones");
}

}  // namespace
}  // namespace tolve
