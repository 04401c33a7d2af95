// What the Qt backend does with the user's actions: everything becomes an event
// for the runtime, only the innermost window takes input, Qt closes nothing on
// its own, texts cross the edge in the right encoding, and the dialogs answer
// with the runtime's values.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QKeyEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "tests/support/gui_app.h"

namespace tolve::ui::qt {
namespace {

// Plays the user against a live Qt backend: synthetic clicks and keys go to the widgets, and the
// tests then read the window's event queue, the bound variables and the widgets themselves. The
// fixture installs the backend, and its helpers open a small window, find widgets by use name and
// filter the queue. Apart from the timer test, no test runs the runtime's event loop, so events
// add up in the queue and later expectations repeat earlier ones. Message boxes, menus and file
// dialogs block their caller, so those tests first queue a zero-delay timer that acts from inside
// the dialog's own loop.
std::string fromQtPath(const QString& p) { return p.toStdString(); }

// NAME is the one use without a question mark, and the fixture binds its variable to it by
// position. The picture's 20 characters equal that variable's length.
constexpr const char* kSmall = R"(
WINDOW "Small" AT(,,200,120) SYSTEM RESIZE
  ENTRY AT(10,10,80,10) USE(NAME) PICTURE(@s20)
  BUTTON "&Go" AT(10,30,40,14) USE(?Go)
  LIST AT(10,50,100,50) USE(?List) COLUMN("Name",60,L)
END
)";

class CountedRows : public ListSource {
 public:
  // Starts at 0, so the list opens empty. A test that raises it must call DisplayControls
  // afterwards for the list to ask again.
  int count = 0;
  int rows() const override { return count; }
  int columns() const override { return 1; }
  std::string cell(int row, int) const override { return "Row " + std::to_string(row); }
};

struct QtBehaviour : ::testing::Test {
  QtBehaviour() { SetBackend(&backend); }
  // The windows close while the backend is still installed, and the backend is withdrawn before
  // the member it points to is destroyed, since members go after this body has run.
  ~QtBehaviour() override {
    CloseAllWindows();
    SetBackend(nullptr);
  }

  // The list source is set before the window opens, so the first fill already reads from the
  // fixture's rows. The name goes to the loader alone: "Outer" and "Inner" are built from the same
  // structure. The caller owns the window.
  std::unique_ptr<Window> open(std::string_view name) {
    auto w = LoadWindowFromText(kSmall, name, {.inOrder = {&text}});
    w->setListSource(w->find("?List"), &rows);
    OpenWindowStructure(*w);
    DisplayControls(*w, 0, 0);
    return w;
  }
  QWidget* at(Window& w, const char* use) { return backend.widget(w, w.find(use)); }
  // The events the user's actions queued, after EVENT:OpenWindow.
  static std::vector<Event> queued(const Window& w) {
    std::vector<Event> out;
    // Selected is left out as well, so focus moves don't clutter the expected lists. The queue is
    // read, not emptied: a second call returns the earlier events again.
    for (const QueuedEvent& e : w.queue())
      if (e.event != Event::OpenWindow && e.event != Event::Selected) out.push_back(e.event);
    return out;
  }

  // Must stay declared before the backend: members are initialised in this order, and Qt needs its
  // application object before any widget is made.
  QApplication* app = tolve::testing::ensureGuiApp();
  QtBackend backend;
  StringVariable text{20};
  CountedRows rows;
};

TEST_F(QtBehaviour, CloseBoxAndEscOnlyAskTheRuntime) {
  auto w = open("Small");
  QWidget* frame = backend.frame(*w);
  // close() returns false when the widget refuses the close event, which is how the frame stays up
  // until the program decides.
  EXPECT_FALSE(frame->close());  // the close box
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(w->isOpen());
  QTest::keyClick(at(*w, "NAME"), Qt::Key_Escape);
  // One CloseWindow comes from close() and one from Esc; the first is still queued when the second
  // arrives.
  EXPECT_EQ(queued(*w), (std::vector<Event>{Event::CloseWindow, Event::CloseWindow}));
}

TEST_F(QtBehaviour, EnterPressesTheFocusedButtonElseTheDefault) {
  const char* structure = R"(
WINDOW "Keys" AT(,,200,60) SYSTEM
  ENTRY AT(10,10,80,10) USE(NAME)
  BUTTON "&Go" AT(10,30,40,14) USE(?Go)
  BUTTON "&OK" AT(60,30,40,14) USE(?Ok) DEFAULT
END
)";
  auto w = LoadWindowFromText(structure, "Keys", {.inOrder = {&text}});
  OpenWindowStructure(*w);
  // ?Go has the key but is not the DEFAULT button, so this Return shows that the focused button
  // wins. The next one is typed in an entry and falls to ?Ok.
  QTest::keyClick(at(*w, "?Go"), Qt::Key_Return);
  QTest::keyClick(at(*w, "NAME"), Qt::Key_Return);
  std::vector<int> pressed;
  for (const QueuedEvent& e : w->queue())
    if (e.event == Event::Accepted) pressed.push_back(e.control);
  EXPECT_EQ(pressed, (std::vector<int>{w->find("?Go"), w->find("?Ok")}));
}

// Typing stops at a text picture's width. A text the runtime refuses keeps
// the Tab or Enter that carried it (the focus stays, OK is not pressed), and
// a button whose click took the focus from it is not pressed: what comes next
// lands where the user sees the refusal.
TEST_F(QtBehaviour, ARefusedTextKeepsTheTabEnterOrClickThatCarriedIt) {
  const char* structure = R"(
WINDOW "Amounts" AT(,,200,60) SYSTEM
  ENTRY AT(10,10,40,10) USE(AMOUNT) PICTURE(@n3)
  ENTRY AT(60,10,80,10) USE(NAME) PICTURE(@s5)
  BUTTON "&Go" AT(10,30,40,14) USE(?Go)
  BUTTON "&OK" AT(60,30,40,14) USE(?Ok) DEFAULT
END
)";
  LongVariable amount;
  auto w = LoadWindowFromText(structure, "Amounts", {.inOrder = {&amount, &text}});
  OpenWindowStructure(*w);
  QWidget* frame = backend.frame(*w);
  frame->activateWindow();
  // Qt reports a focus widget only for an active window, and the checks on focusWidget() below
  // depend on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  auto* entry = qobject_cast<QLineEdit*>(at(*w, "AMOUNT"));
  auto* name = qobject_cast<QLineEdit*>(at(*w, "NAME"));
  // Nine letters typed against @s5: the first five stay and "nski" is dropped.
  QTest::keyClicks(name, "Jablonski");
  EXPECT_EQ(name->text(), QStringLiteral("Jablo"));
  QTest::keyClick(name, Qt::Key_Tab);
  // The variable is 20 characters long, so just the first five are compared and the padding is
  // ignored.
  EXPECT_EQ(text.text().substr(0, 5), "Jablo");
  // Nothing but the refusal: no focus on another control, no button pressed.
  auto afterRefusal = [&](size_t from) {
    std::vector<std::string> seen;
    // Cuts the six characters of "EVENT:" off the name, leaving for example "Rejected".
    for (size_t i = from; i < w->queue().size(); ++i) seen.push_back(eventName(w->queue()[i].event).substr(6));
    return seen;
  };
  for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
    entry->setFocus();
    // Taken after setFocus, so the Selected that the test's own focus move may queue is not
    // counted as a result of the key.
    const size_t from = w->queue().size();
    QTest::keyClicks(entry, "12x");
    QTest::keyClick(entry, key);
    EXPECT_EQ(afterRefusal(from), std::vector<std::string>{"Rejected"}) << key;
    EXPECT_EQ(QApplication::focusWidget(), entry) << key;
  }
  entry->setFocus();
  QTest::keyClicks(entry, "7y");
  const size_t from = w->queue().size();
  QTest::mouseClick(at(*w, "?Go"), Qt::LeftButton);
  // Unlike Tab and Enter, the click leaves one Selected behind the refusal. What counts is that no
  // Accepted follows for ?Go.
  EXPECT_EQ(afterRefusal(from), (std::vector<std::string>{"Rejected", "Selected"}));
  // Neither "12x" nor "7y" was stored, not even its leading digits.
  EXPECT_EQ(amount.value(), 0);
}

// An access key two controls share moves to the next of them after the
// focus, round and round (a tab's chooses its tab); a group box's goes to its
// first control. Alt with a letter nobody owns types nothing.
TEST_F(QtBehaviour, SharedAccessKeysGoOnFromTheFocusAndNoneTypes) {
  const char* structure = R"(
WINDOW "Keys" AT(,,240,120) SYSTEM
  SHEET AT(2,2,236,100) USE(?Sheet)
    TAB "&Name" USE(?NameTab)
      PROMPT "&Company:" AT(8,20) USE(?CompanyPrompt)
      ENTRY AT(60,20,60,10) USE(COMPANY)
      PROMPT "&Address:" AT(8,34) USE(?AddressPrompt)
      ENTRY AT(60,34,60,10) USE(ADDRESS)
      PROMPT "&City:" AT(8,48) USE(?CityPrompt)
      ENTRY AT(60,48,60,10) USE(CITY)
      PROMPT "&Note:" AT(8,62) USE(?NotePrompt)
      ENTRY AT(60,62,60,10) USE(NOTE)
      GROUP "&Bank" AT(130,16,100,40) USE(?BankGroup)
        ENTRY AT(136,30,60,10) USE(BANK)
      END
    END
    TAB "&Other" USE(?OtherTab)
    END
  END
END
)";
  auto w = LoadWindowFromText(structure, "Keys", {});
  OpenWindowStructure(*w);
  QWidget* frame = backend.frame(*w);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  at(*w, "ADDRESS")->setFocus();
  // Turns Qt's focus widget back into a use name by walking the window's controls, so the expected
  // list can be read against the structure.
  auto focused = [&] {
    for (int n : w->order())
      if (backend.widget(*w, n) == QApplication::focusWidget()) return w->control(n)->use;
    return std::string("none");
  };
  std::vector<std::string> seen;
  for (Qt::Key k : {Qt::Key_C, Qt::Key_C, Qt::Key_C, Qt::Key_N, Qt::Key_N, Qt::Key_N, Qt::Key_B}) {
    // Each key goes to whatever has the focus now, so every press starts where the one before it
    // ended.
    QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
    seen.push_back(focused() + " " + std::to_string(w->propertyInt(w->find("?Sheet"), PropSelected)));
  }
  // From ADDRESS, Alt+C finds City next, wraps round to Company, then returns to City. Alt+N is
  // shared by the Note prompt and the Name tab; that tab is already chosen, so the sheet stays on
  // 1 and the focus on NOTE. Alt+B enters the group at BANK.
  EXPECT_EQ(seen, (std::vector<std::string>{"CITY 1", "COMPANY 1", "CITY 1", "NOTE 1", "NOTE 1", "NOTE 1", "BANK 1"}));
  auto* bank = qobject_cast<QLineEdit*>(at(*w, "BANK"));
  ASSERT_NE(bank, nullptr);
  QTest::keyClicks(bank, "Gina");
  for (Qt::Key k : {Qt::Key_Q, Qt::Key_J, Qt::Key_1}) QTest::keyClick(bank, k, Qt::AltModifier);
  EXPECT_EQ(bank->text(), QStringLiteral("Gina"));
}

TEST_F(QtBehaviour, ClicksOnPicturesReachTheProgram) {
  const char* structure = R"(
WINDOW AT(,,200,100)
  PANEL AT(5,5,190,90) USE(?Frame)
  IMAGE AT(10,10,60,40) USE(?Picture)
  REGION AT(100,10,60,40) USE(?Hot)
END
)";
  auto w = LoadWindowFromText(structure, "Pictures");
  OpenWindowStructure(*w);
  const DialogUnits du = backend.units(*w);
  // A region is pressed where it was clicked; pictures and panels only take
  // the mouse keys the window alerts (a splash closes on any click).
  QTest::mouseClick(at(*w, "?Hot"), Qt::LeftButton, Qt::NoModifier, QPoint(du.toPixelsX(10), du.toPixelsY(20)));
  // The mouse position counts from the window, not from the region: 100 + 10 across and 10 + 20
  // down, in dialog units.
  EXPECT_EQ(MouseX(), 110);
  EXPECT_EQ(MouseY(), 30);
  QTest::mouseClick(at(*w, "?Picture"), Qt::LeftButton);
  EXPECT_EQ(queued(*w), std::vector<Event>{Event::Accepted});
  AlertKey(*w, 0, KeyMouseLeftClick);
  QTest::mouseClick(at(*w, "?Picture"), Qt::LeftButton);
  QTest::mouseClick(at(*w, "?Frame"), Qt::RightButton);
  QTest::mouseClick(at(*w, "?Frame"), Qt::LeftButton);
  // Of the five clicks, the region's gives Accepted. The picture's first click came before the
  // alert and the panel's right click is not the alerted key, so neither adds anything; the two
  // left clicks after the alert give one AlertKey each.
  EXPECT_EQ(queued(*w), (std::vector<Event>{Event::Accepted, Event::AlertKey, Event::AlertKey}));
  EXPECT_EQ(w->queue().back().keyCode, KeyMouseLeftClick);
}

TEST_F(QtBehaviour, OnlyTheInnermostWindowTakesInput) {
  auto outer = open("Outer");
  auto inner = open("Inner");
  EXPECT_EQ(QApplication::activeModalWidget(), backend.frame(*inner));
  QTest::mouseClick(at(*outer, "?Go"), Qt::LeftButton);
  QTest::keyClicks(at(*outer, "?List"), "x");
  // Input sent straight to the outer window's widgets, past Qt's own modal blocking, must still
  // leave no trace in its queue.
  EXPECT_TRUE(queued(*outer).empty());
  QTest::mouseClick(at(*inner, "?Go"), Qt::LeftButton);
  ASSERT_EQ(queued(*inner), std::vector<Event>{Event::Accepted});
  EXPECT_EQ(inner->queue().back().keyCode, KeyMouseLeftClick);

  CloseWindowStructure(*inner);
  EXPECT_EQ(backend.frame(*inner), nullptr);
  QTest::mouseClick(at(*outer, "?Go"), Qt::LeftButton);
  // Closing the inner window hands input back, which the outer one learns through GainFocus before
  // its button works again.
  EXPECT_EQ(queued(*outer), (std::vector<Event>{Event::GainFocus, Event::Accepted}));
}

TEST_F(QtBehaviour, TextCrossesTheEdgeInTheRightEncoding) {
  auto w = open("Small");
  auto* entry = static_cast<QLineEdit*>(at(*w, "NAME"));
  entry->setFocus();
  // Characters beyond ASCII arrive as key events carrying their text.
  for (QChar ch : QStringLiteral("Caf\u00E9 \u20AC")) {
    // For ASCII, Qt's key codes equal the upper-case character. The others get Key_unknown, so the
    // backend can take them from the event's text alone.
    const int key = ch.unicode() < 128 ? static_cast<int>(ch.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(entry, &press);
    QApplication::sendEvent(entry, &release);
  }
  QTest::keyClick(entry, Qt::Key_Tab);
  EXPECT_EQ(text.trimmed(), "Caf\xE9 \x80");
  EXPECT_EQ(queued(*w), std::vector<Event>{Event::Accepted});

  text = "Z\xFCrich";
  DisplayControls(*w, 0, 0);
  EXPECT_EQ(entry->text(), QStringLiteral("Z\u00FCrich"));
  // Leaving a box the user did not change commits nothing.
  entry->setFocus();
  QTest::keyClick(entry, Qt::Key_Tab);
  // Still the one Accepted from the typed text; the new value came from the program, not the user.
  EXPECT_EQ(queued(*w).size(), 1u);
}

TEST_F(QtBehaviour, TheListAsksAndTheProgramAnswers) {
  auto w = open("Small");
  const int n = w->find("?List");
  auto* list = static_cast<ListView*>(at(*w, "?List"));

  // An empty list still reports a right click, for its popup.
  QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, list->rowRect(2).center());
  ASSERT_EQ(queued(*w), std::vector<Event>{Event::NewSelection});
  EXPECT_EQ(w->queue().back().keyCode, KeyMouseRightClick);
  EXPECT_EQ(GetPropertyInt(*w, n, PropSelected), 0);

  rows.count = 3;
  DisplayControls(*w, n, n);
  ASSERT_EQ(list->rows().size(), 3u);
  QTest::keyClicks(list, "k");
  QTest::keyClick(list, Qt::Key_PageDown);
  // Imitates a drag of the thumb: pressed, moved to 70, let go. The whole gesture must give a
  // single ScrollDrag.
  list->verticalScrollBar()->setSliderDown(true);
  list->verticalScrollBar()->setSliderPosition(70);
  list->verticalScrollBar()->setSliderDown(false);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(3).center());
  // (QTest's double click is the second click alone.)
  EXPECT_EQ(queued(*w), (std::vector<Event>{Event::NewSelection, Event::AlertKey, Event::PageDown, Event::ScrollDrag,
                                            Event::NewSelection, Event::Accepted}));
  auto alert = std::find_if(w->queue().begin(), w->queue().end(),
                            [](const QueuedEvent& e) { return e.event == Event::AlertKey; });
  ASSERT_NE(alert, w->queue().end());
  EXPECT_EQ(alert->keyChar, 'k');
  // Letter codes follow KeyA in alphabetical order, so 'k' is KeyA + 10.
  EXPECT_EQ(alert->keyCode, KeyA + ('k' - 'a'));
  EXPECT_EQ(w->queue().back().keyCode, KeyMouseLeftDouble);
  EXPECT_EQ(GetPropertyInt(*w, n, PropVScrollPos), 70);
  EXPECT_EQ(GetPropertyInt(*w, n, PropSelected), 3);
  EXPECT_EQ(list->selected(), 3);

  // The program moves the thumb and the highlight; the list never moves itself.
  SetProperty(*w, n, PropVScrollPos, 20L);
  // Row 3 was highlighted by the double click; setting the property must move the highlight to 1
  // at once, without another DisplayControls.
  SetProperty(*w, n, PropSelected, 1L);
  EXPECT_EQ(list->thumb(), 20);
  EXPECT_EQ(list->selected(), 1);
  EXPECT_EQ(GetPropertyInt(*w, n, PropVisibleRows), list->visibleRows());
}

TEST_F(QtBehaviour, UserResizesReachTheRuntimeInDialogUnits) {
  auto w = open("Small");
  auto* frame = static_cast<QMainWindow*>(backend.frame(*w));
  const DialogUnits du = backend.units(*w);
  // The program's own size change is no user event.
  SetProperty(*w, 0, PropWidth, 240L);
  // Lets Qt deliver any pending resize event first; otherwise the empty queue below would prove
  // nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(backend.client(*w)->width(), du.toPixelsX(240));
  EXPECT_TRUE(queued(*w).empty());

  // Growing the whole frame by a difference leaves its borders out of the sum: 240 + 40 gives the
  // 280 expected below, and the height stays 120.
  frame->resize(frame->size() + QSize(du.toPixelsX(40), 0));
  QCoreApplication::processEvents();
  ASSERT_FALSE(queued(*w).empty());
  EXPECT_EQ(queued(*w).back(), Event::Sized);
  EXPECT_EQ(w->propertyInt(0, PropWidth), 280);
  EXPECT_EQ(w->propertyInt(0, PropHeight), 120);
}

TEST_F(QtBehaviour, MessageBoxesAnswerWithTheRuntimesButtonValues) {
  auto w = open("Small");
  QString shownText;
  QString defaultText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    defaultText = box->defaultButton()->text();
    box->button(QMessageBox::Yes)->click();
  });
  // No is the default but Yes is clicked, so the answer must come from the click. The bar in the
  // text becomes a line break.
  EXPECT_EQ(ShowMessage("Delete it?|It cannot be undone.", "Caution", IconQuestion, ButtonYes + ButtonNo, ButtonNo),
            ButtonYes);
  EXPECT_EQ(shownText, QStringLiteral("Delete it?\nIt cannot be undone."));
  // The expected caption is read from a box with the same standard button, so the check holds in
  // whatever language Qt labels it.
  EXPECT_EQ(defaultText, QMessageBox(QMessageBox::NoIcon, {}, {}, QMessageBox::No).buttons()[0]->text());

  // Esc answers Cancel where there is one.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_EQ(ShowMessage("Retry?", "", IconWarning, ButtonRetry + ButtonCancel), ButtonCancel);
}

TEST_F(QtBehaviour, PopupMenusAnswerWithTheChosenItemsNumber) {
  auto w = open("Small");
  bool openGreyed = true;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[2]->isSeparator());
    openGreyed = !actions[1]->isEnabled();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(actions[3]).center());
  });
  // Separators are not counted but greyed items are: Add is 1, Open 2 and Delete 3, although
  // Delete is the fourth action. The tilde greys Open.
  EXPECT_EQ(PopupMenu("&Add|~&Open|-|&Delete"), 3);
  EXPECT_TRUE(openGreyed);

  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
  EXPECT_EQ(PopupMenu("&Add|&Open"), 0);
}

TEST_F(QtBehaviour, SavingOverAFileAsksFirst) {
  auto w = open("Small");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("REPORT.PDF"));
  {
    // The block closes the file, so it is complete on disk before the dialog looks for it.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }
  QStringList filters;
  bool asked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // Replacing the existing file is asked about; No keeps the dialog open.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      asked = box != nullptr;
      if (box) box->button(QMessageBox::No)->click();
    });
    dialog->selectFile(existing);
    // QFileDialog declares accept() protected; through QDialog it is public, and the virtual call
    // still reaches the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
  });
  std::string path = fromQtPath(dir.filePath(QStringLiteral("X.PDF")));
  EXPECT_FALSE(FileDialog("Print to file", path, "PDF Files|*.PDF|All Files|*.*", FileDialogSave));
  EXPECT_TRUE(asked);
  // A pattern with letters is listed in lower case too, so names match where case counts; *.* has
  // none and stays single.
  EXPECT_EQ(filters, (QStringList{QStringLiteral("PDF Files (*.PDF *.pdf)"), QStringLiteral("All Files (*.*)")}));

  // A new name is taken as chosen.
  const QString fresh = dir.filePath(QStringLiteral("NEW.PDF"));
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(fresh);
    static_cast<QDialog*>(dialog)->accept();
  });
  // The path goes in as the suggestion and comes back as the choice, so X.PDF is replaced by
  // NEW.PDF. No answer to a question is queued here, as none should appear.
  EXPECT_TRUE(FileDialog("Print to file", path, "PDF Files|*.PDF", FileDialogSave));
  EXPECT_EQ(path, fromQtPath(fresh));
}

TEST_F(QtBehaviour, ClipboardHoldsTheProgramsText) {
  auto w = open("Small");
  SetClipboard("1,234.50 \x80");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1,234.50 \u20AC"));
  // Byte 80 went out as the euro sign U+20AC and must come back as the same single byte.
  EXPECT_EQ(Clipboard(), "1,234.50 \x80");
}

TEST_F(QtBehaviour, TheShortestTimerRunsWithoutWaiting) {
  auto w = open("Small");
  SetProperty(*w, 0, PropTimer, 1L);
  int ticks = 0;
  BeginEventLoop(*w);
  do {
    // Other events pass uncounted. The comparison is true on the 200th tick alone, so CloseWindow
    // is posted once, and AwaitNextEvent ends the loop by returning true.
    if (CurrentEvent() == Event::Timer && ++ticks == 200) PostEvent(Event::CloseWindow);
  } while (!AwaitNextEvent());
  EXPECT_EQ(ticks, 200);
}

}  // namespace
}  // namespace tolve::ui::qt
