// The Qt backend on the sample window: every control's widget where the
// structure places it, and the same procedure driven through real widget
// events ending where the headless backend's scripted user ends.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/input.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

// The sample window's variables, in control order.
struct SampleVars {
  StringVariable name{20};
  DecimalVariable amount{11, 2};
  IntegerVariable due{ValueType::Long};
  StringVariable kind{1};
  StringVariable agree{1};
  StringVariable notes{200};
  StringVariable choice{10};
  IntegerVariable count{ValueType::Long};
  StringVariable city{15};
  IntegerVariable progress{ValueType::Long};
  Bindings bindings() {
    // Binding is by position: the first pointer goes to the first control that takes a variable,
    // so a field added or moved must keep the structure's order. The window gets pointers to these
    // fields, so the SampleVars has to outlive it.
    return {.inOrder = {&name, &amount, &due, &kind, &agree, &notes, &choice, &count, &city, &progress}};
  }
};

// Three fixed rows for the list. Rows and columns count from 1, as cell() shows: row 2 is "Baker"
// and "200.00", with an empty text in the icon column.
class Rows : public ListSource {
 public:
  int rows() const override { return 3; }
  int columns() const override { return 3; }
  bool showsIcons(int column) const override { return column == 3; }
  std::string cell(int row, int column) const override {
    static const char* names[] = {"Adams", "Baker", "Clark"};
    if (column == 1) return names[row - 1];
    if (column == 2) return std::to_string(row * 100) + ".00";
    return "";
  }
};

struct QtSample : ::testing::Test {
  QtSample() { SetBackend(&backend); }
  ~QtSample() override {
    // The windows are closed while their backend is still set, and the pointer is cleared before
    // the member it points to is destroyed.
    CloseAllWindows();
    SetBackend(nullptr);
  }
  // Declared before the backend so that the application object exists first; Qt widgets cannot be
  // created without one.
  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
};

TEST_F(QtSample, EveryControlHasItsWidgetWhereTheStructurePlacesIt) {
  SampleVars vars;
  vars.name = "Anna";
  // 123450 units at two decimals is 1234.50, which the entry's picture shows as 1,234.50.
  vars.amount = Decimal::fromUnits(123450, 2);
  vars.kind = "D";
  vars.agree = "Y";
  vars.progress = 40;
  Rows rows;
  auto w = LoadWindow("Sample", vars.bindings());
  w->setListSource(w->find("?List"), &rows);
  OpenWindowStructure(*w);
  DisplayControls(*w, 0, 0);

  QWidget* client = backend.client(*w);
  ASSERT_NE(client, nullptr);
  const DialogUnits du = backend.units(*w);
  // The window font's metrics: Arial 8 maps to Liberation Sans, whose whole cell
  // is 13 pixels high at 96 dpi, as that of the faces the structures were drawn for.
  EXPECT_EQ(du.charHeight(), 13);
  // The structure gives the client area as 320 by 220 dialog units; the backend's own units turn
  // that into pixels, so the check follows the font's metrics.
  EXPECT_EQ(client->size(), QSize(du.toPixelsX(320), du.toPixelsY(220)));

  int checked = 0;
  for (int n : w->order()) {
    const Control* c = w->control(n);
    SCOPED_TRACE(c->use);
    // Menus have no widget placed in the client area; the menu bar is checked through the frame
    // further down.
    if (c->kind == ControlKind::MenuBar || c->kind == ControlKind::Menu) continue;
    if (c->kind == ControlKind::Item) {
      ASSERT_NE(backend.action(*w, n), nullptr);
      continue;
    }
    if (c->kind == ControlKind::Tab) continue;  // a tab of its sheet
    QWidget* widget = backend.widget(*w, n);
    ASSERT_NE(widget, nullptr);
    const QRect want = backend.placement(*w, n);
    EXPECT_EQ(widget->pos(), want.topLeft());
    // A size is compared only where the control has one set; otherwise only its position is
    // checked.
    if (w->propertyInt(n, PropWidth) > 0) {
      EXPECT_EQ(widget->width(), want.width());
    }
    if (w->propertyInt(n, PropHeight) > 0) {
      EXPECT_EQ(widget->height(), want.height());
    }
    // Visibility is asked relative to the frame, so the answer depends on the control and its
    // holders, such as an unselected tab, and not on whether the frame itself is on screen.
    EXPECT_EQ(widget->isVisibleTo(backend.frame(*w)), w->isVisible(n));
    ++checked;
  }
  // Guards the loop itself: were most controls skipped, the checks above would pass without having
  // tested much.
  EXPECT_GT(checked, 25);

  // Each kind is the widget it should be, showing what the program gave it.
  auto at = [&](const char* use) { return backend.widget(*w, w->find(use)); };
  EXPECT_EQ(static_cast<QLineEdit*>(at("SAM:Name"))->text(), QStringLiteral("Anna"));
  EXPECT_EQ(static_cast<QLineEdit*>(at("SAM:Amount"))->text().trimmed(), QStringLiteral("1,234.50"));
  EXPECT_TRUE(static_cast<QRadioButton*>(at("?KindDistributor"))->isChecked());
  EXPECT_FALSE(static_cast<QRadioButton*>(at("?KindClient"))->isChecked());
  EXPECT_TRUE(static_cast<QCheckBox*>(at("SAM:Agree"))->isChecked());
  EXPECT_EQ(static_cast<QProgressBar*>(at("SAM:Progress"))->value(), 40);
  EXPECT_EQ(static_cast<QPushButton*>(at("?OkButton"))->text(), QStringLiteral("&OK"));
  EXPECT_EQ(static_cast<QGroupBox*>(at("SAM:Kind"))->title(), QStringLiteral("Kind"));
  // Qt counts tabs from 0 and PropSelected from 1, so index 1 here is the tab the program selects
  // as 2.
  EXPECT_EQ(static_cast<QTabWidget*>(at("?Sheet"))->tabText(1), QStringLiteral("&Second"));
  EXPECT_TRUE(at("SAM:City")->isVisibleTo(backend.frame(*w)));
  EXPECT_FALSE(at("?SecondText")->isVisibleTo(backend.frame(*w)));
  auto* list = static_cast<ListView*>(at("?List"));
  ASSERT_EQ(list->rows().size(), 3u);
  EXPECT_EQ(list->rows()[1].cells[0], QStringLiteral("Baker"));
  // The program's property has to agree with the number of rows the live widget can show.
  EXPECT_EQ(GetPropertyInt(*w, w->find("?List"), PropVisibleRows), list->visibleRows());
  // A holder's state reaches what it holds; the program's tab choice shows its controls.
  SetProperty(*w, w->find("?NotesGroup"), PropDisabled, 1L);
  EXPECT_FALSE(at("SAM:Notes")->isEnabled());
  SetProperty(*w, w->find("?Sheet"), PropSelected, 2L);
  EXPECT_EQ(static_cast<QTabWidget*>(at("?Sheet"))->currentIndex(), 1);
  EXPECT_FALSE(at("SAM:City")->isVisibleTo(backend.frame(*w)));
  EXPECT_TRUE(at("?SecondText")->isVisibleTo(backend.frame(*w)));
  // Both changes are undone, so the checks and the picture below see the window as it was opened.
  SetProperty(*w, w->find("?NotesGroup"), PropDisabled, 0L);
  SetProperty(*w, w->find("?Sheet"), PropSelected, 1L);
  EXPECT_TRUE(at("SAM:Notes")->isEnabled());
  // Toolbar controls sit inside the toolbar, at their place in it.
  EXPECT_EQ(at("?ToolHelp")->parentWidget(), at("?ToolBar"));
  auto* frame = static_cast<QMainWindow*>(backend.frame(*w));
  ASSERT_EQ(frame->menuBar()->actions().size(), 1);
  EXPECT_EQ(frame->menuBar()->actions()[0]->text(), QStringLiteral("&File"));
  EXPECT_EQ(frame->menuBar()->actions()[0]->menu()->actions().size(), 3);  // the separator included
  EXPECT_TRUE(frame->menuBar()->actions()[0]->menu()->actions()[1]->isSeparator());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Sample Window"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString png = dir.filePath(QStringLiteral("sample.png"));
  // grab() renders the frame and its children into an image, which is then saved and read back to
  // show that it is a usable picture.
  QImage shot = frame->grab().toImage();
  ASSERT_TRUE(shot.save(png));
  EXPECT_FALSE(QImage(png).isNull());
  // With the variable set, a copy stays at the path it names, for looking at; the temporary
  // directory goes away with the test.
  if (qEnvironmentVariableIsSet("TOLVE_KEEP_PNG")) shot.save(qEnvironmentVariable("TOLVE_KEEP_PNG"));
}

// ---------------------------------------------------------------------------
// One sample procedure, two users.

struct SampleOutcome {
  std::vector<std::string> events;  // the user's events as the procedure saw them
  std::string name, amount, kind, agree, notes, choice, count, city;
  // The sheet's selected tab, counted from 1.
  long tab = 0;
  // Set by OK alone, so a run ended by Cancel or by closing the window leaves it false.
  bool completed = false;
};

std::string useOf(int control) {
  Window* w = InnermostWindow();
  // Events are logged by the control's use and not its number, which keeps the logs readable.
  // Without a window or a matching control the number stands in.
  const Control* c = w ? w->control(control) : nullptr;
  return c ? c->use : std::to_string(control);
}

SampleOutcome runSample() {
  // Declared before the window, so they are destroyed after it: the window holds pointers to both.
  SampleVars vars;
  Rows rows;
  SampleOutcome out;
  auto w = LoadWindow("Sample", vars.bindings());
  w->setListSource(w->find("?List"), &rows);
  OpenWindowStructure(*w);
  // The first event is already current when the body starts, hence the do-while: each pass handles
  // the current event, and AwaitNextEvent() fetches the next or returns true when the loop is
  // over.
  BeginEventLoop(*w);
  do {
    const Event e = CurrentEvent();
    const int n = CurrentEventControl();
    switch (e) {
      case Event::OpenWindow:
        DisplayControls();
        SelectControl(w->find("SAM:Name"));
        break;
      case Event::Accepted:
        out.events.push_back("Accepted " + useOf(n));
        if (n == w->find("?OkButton")) {
          out.completed = true;
          // Only queues the close; the loop goes on until that event has been dealt with.
          PostEvent(Event::CloseWindow);
        } else if (n == w->find("?CancelButton")) {
          PostEvent(Event::CloseWindow);
        }
        break;
      case Event::Rejected:  // the runtime says it and keeps the text
        out.events.push_back("Rejected " + useOf(n));
        break;
      case Event::AlertKey:
        // The key's code and character are logged too, so both users must produce the same key and
        // not merely some alerted key.
        out.events.push_back("AlertKey " + useOf(n) + " " + std::to_string(CurrentKeyCode()) + " " +
                             std::string(1, CurrentKeyChar()));
        break;
      case Event::NewSelection:
        out.events.push_back("NewSelection " + useOf(n) + " " + std::to_string(GetPropertyInt(n, PropSelected)));
        break;
      case Event::ScrollDown:
      case Event::ScrollUp:
      case Event::PageDown:
        out.events.push_back(eventName(e) + " " + useOf(n));
        break;
      case Event::TabChanging:
        out.events.push_back("TabChanging " + useOf(n));
        break;
      default:
        break;  // focus (EVENT:Selected) follows the way each user moves around
    }
  } while (!AwaitNextEvent());
  // The tab is a property of the window and is read before it closes; the values below live in
  // vars and can be read afterwards.
  out.tab = w->propertyInt(w->find("?Sheet"), PropSelected);
  CloseWindowStructure(*w);
  out.name = vars.name.text();
  out.amount = vars.amount.text();
  out.kind = vars.kind.text();
  out.agree = vars.agree.text();
  out.notes = vars.notes.text();
  out.choice = vars.choice.text();
  out.count = vars.count.text();
  out.city = vars.city.text();
  return out;
}

TEST(QtSampleProcedure, RealWidgetEventsEndWhereTheScriptedUserEnds) {
  tolve::testing::ensureGuiApp();
  // The scripted user.
  headless::Script script;
  // The amount is typed twice: "12x" is refused with a message, which the script answers with OK,
  // and "1234.5" then replaces it. The widget steps below must keep this same order, since the
  // event logs are compared entry by entry.
  script.on("Sample")
      .type("SAM:Name", "Anna Smith")
      .type("SAM:Amount", "12x")
      .answerMessage(ButtonOk, "is not a number")
      .type("SAM:Amount", "1234.5")
      .press("?KindDistributor")
      .press("SAM:Agree")
      .type("SAM:Notes", "Call back")
      .type("SAM:Choice", "Two")
      .type("SAM:Count", "5")
      .type("SAM:City", "Springfield")
      .selectTab("?Sheet", 2)
      .typeKeys("?List", "b ")
      .key("?List", KeyDown)
      .selectRow("?List", 2)
      .press("?OkButton");
  SampleOutcome scripted;
  headless::Outcome outcome = headless::run(script, [&] { scripted = runSample(); });
  // Stops here if the scripted run failed, as there would be nothing sound to compare the real one
  // with.
  ASSERT_TRUE(outcome.ok) << outcome.failure;

  // The same through real widgets.
  QtBackend backend;
  SetBackend(&backend);
  using Step = std::function<void(Window&)>;
  auto widget = [&](Window& w, const char* use) { return backend.widget(w, w.find(use)); };
  auto typeInto = [&](const char* use, const QString& text) -> Step {
    // The returned step runs long after typeInto has returned, so its use and text are captured by
    // value; the widget helper is a local of the test and may go by reference.
    return [&, use, text](Window& w) {
      QWidget* target = widget(w, use);
      target->setFocus(Qt::MouseFocusReason);
      // Selecting everything makes the typing replace what is there. The refused "12x" stays in
      // the entry, and without this the next attempt would read "12x1234.5" or similar.
      if (auto* e = qobject_cast<QLineEdit*>(target)) e->selectAll();
      if (auto* s = qobject_cast<QAbstractSpinBox*>(target)) s->selectAll();
      if (auto* c = qobject_cast<QComboBox*>(target)) c->lineEdit()->selectAll();
      QTest::keyClicks(target, text);
      // Tab leaves the control, which completes the entry as a user would.
      QTest::keyClick(target, Qt::Key_Tab);
    };
  };
  auto clickOn = [&](const char* use) -> Step {
    return [&, use](Window& w) { QTest::mouseClick(widget(w, use), Qt::LeftButton); };
  };
  std::vector<Step> steps = {
      typeInto("SAM:Name", QStringLiteral("Anna Smith")),
      typeInto("SAM:Amount", QStringLiteral("12x")),
      typeInto("SAM:Amount", QStringLiteral("1234.5")),
      clickOn("?KindDistributor"),
      clickOn("SAM:Agree"),
      typeInto("SAM:Notes", QStringLiteral("Call back")),
      typeInto("SAM:Choice", QStringLiteral("Two")),
      typeInto("SAM:Count", QStringLiteral("5")),
      typeInto("SAM:City", QStringLiteral("Springfield")),
      [&](Window& w) {
        auto* sheet = static_cast<QTabWidget*>(widget(w, "?Sheet"));
        // The click goes to the tab bar, at the middle of the tab with index 1, which is the
        // scripted user's tab 2.
        QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, Qt::NoModifier, sheet->tabBar()->tabRect(1).center());
      },
      [&](Window& w) { QTest::keyClicks(widget(w, "?List"), QStringLiteral("b ")); },
      [&](Window& w) { QTest::keyClick(widget(w, "?List"), Qt::Key_Down); },
      [&](Window& w) {
        auto* list = static_cast<ListView*>(widget(w, "?List"));
        // The position is relative to the widget clicked, so the row's rectangle goes with the
        // viewport it is drawn in.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(2).center());
      },
      clickOn("?OkButton"),
  };
  // The refusal's message, answered as the user does.
  std::vector<std::string> said;
  QTimer answer;
  // The message box waits inside runSample(), where no further step can run, so a timer answers
  // it: every 10 ms it looks for a visible box, keeps its text and clicks OK.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
      said.push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
    }
  });
  answer.start(10);
  size_t next = 0;
  int idle = 0;
  // Called while the procedure waits for an event. One step is played per wait, so the procedure
  // handles what a step caused before the next one starts.
  backend.setWaitHook([&](Window& w) {
    if (w.name() != "Sample") return;
    if (next < steps.size()) {
      // The index moves on before the step runs, so a wait entered from within the step would take
      // the following step and not repeat this one.
      steps[next++](w);
      idle = 0;
    } else if (++idle > 3) {
      ADD_FAILURE() << "the procedure still waits after every step";
      input::closeRequested(w);
    }
  });
  SampleOutcome real = runSample();
  answer.stop();
  // The hook refers to locals of this test and the runtime to the local backend, so both are
  // detached before these go out of scope.
  backend.setWaitHook({});
  SetBackend(nullptr);

  // Shows that the procedure did not end early with steps still unplayed.
  EXPECT_EQ(next, steps.size());
  EXPECT_EQ(real.events, scripted.events);
  EXPECT_EQ(real.name, scripted.name);
  EXPECT_EQ(real.amount, scripted.amount);
  EXPECT_EQ(real.kind, scripted.kind);
  EXPECT_EQ(real.agree, scripted.agree);
  EXPECT_EQ(real.notes, scripted.notes);
  EXPECT_EQ(real.choice, scripted.choice);
  EXPECT_EQ(real.count, scripted.count);
  EXPECT_EQ(real.city, scripted.city);
  EXPECT_EQ(real.tab, scripted.tab);
  EXPECT_EQ(real.completed, scripted.completed);
  ASSERT_EQ(script.messages().size(), 1u);
  // Both users must have met exactly one message, with the same text.
  EXPECT_EQ(said, std::vector<std::string>{script.messages().front().request.text});
  // And the result is the one the steps asked for.
  EXPECT_TRUE(real.completed);
  // Two equal runs could both be wrong, so the outcome is also checked against fixed values:
  // "1234.5" typed into a field of two decimals is stored as 1234.50.
  EXPECT_EQ(real.amount, "1234.50");
  EXPECT_EQ(real.kind, "D");
  EXPECT_EQ(real.agree, "Y");
  EXPECT_EQ(real.tab, 2);
}

}  // namespace
}  // namespace tolve::ui::qt
