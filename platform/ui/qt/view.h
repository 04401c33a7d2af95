#pragma once
// Inside the Qt backend: the state of one open window (QtBackend::View) and
// the helpers the backend and every control's adapter share. Not for use
// outside platform/ui/qt.
//
//   Syncing guard(v);                      // widgets changed by the backend itself
//   deliver(v, [&](Window& w) { input::press(w, n, v.lastKeyCode); });
#include <QFont>
#include <QString>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/qt/dialog_units.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMainWindow;
class QMenuBar;
class QStatusBar;

namespace tolve::ui::qt {

class Frame;

struct QtBackend::View {
  QtBackend* backend = nullptr;
  Window* window = nullptr;
  Frame* frame = nullptr;
  QMainWindow* mainWindow = nullptr;  // the frame, as the Qt window it is
  QWidget* client = nullptr;
  QMenuBar* menuBar = nullptr;
  QWidget* toolArea = nullptr;
  int toolBarControl = 0;
  QStatusBar* status = nullptr;
  std::vector<QLabel*> zones;
  DialogUnits du;
  QFont font;
  std::map<int, QWidget*> widgets;
  std::map<int, QAction*> actions;
  std::map<int, QMenu*> menus;
  std::map<int, QButtonGroup*> groups;
  std::map<const QObject*, int> controlOf;
  int syncing = 0;                      // > 0 while the backend itself changes widgets
  int lastKeyCode = KeyMouseLeftClick;  // the key or mouse button of the user's last action
  // A typed text refused as a mouse press took the focus from it, and the
  // control that press went to: its click then does not act.
  bool refusedByMouse = false;
  int refusedClick = 0;
  bool placed = false;
  bool placeAgain = false;    // a control moved: its neighbours' places follow (QtBackend::placeAgain)
  bool placingAgain = false;  // while they do
};

using View = QtBackend::View;

struct Syncing {
  explicit Syncing(View& v) : v(v) { ++v.syncing; }
  ~Syncing() { --v.syncing; }
  View& v;
};

// Reaches the backend's private parts from the adapters and the widgets' handlers.
struct ViewAccess {
  static void handed(QtBackend* b) { b->inputHanded(); }
  static void sync(View& v, int n) { v.backend->sync(v, n); }
  static void syncVisibility(View& v) { v.backend->syncVisibility(v); }
  static void place(View& v, int n) { v.backend->place(v, n); }
  static void propertyChanged(View& v, int n, Prop p) { v.backend->propertyChanged(*v.window, n, p, 0); }
  static QObject* filter(View& v) { return v.backend->filter_.get(); }
  // The view of a window while it is open (nullptr once it closed).
  static View* live(QtBackend* b, const Window& w) { return b->view(w); }
  // The view of the open window a widget lies in (nullptr when none).
  static View* holding(QtBackend* b, const QWidget* widget);
};

// Hands one piece of the user's input to the runtime: only the innermost
// window takes input, and only while the backend is not changing widgets.
template <class F>
bool deliver(View& v, F&& f) {
  if (v.syncing > 0 || InnermostWindow() != v.window || !v.window->isOpen()) return false;
  f(*v.window);
  ViewAccess::handed(v.backend);
  return true;
}

QColor colourOf(long rgb);
bool isSet(const Window& w, int n, Prop p);
// The face a control's text is drawn in is "Symbol" (its own face, else its window's).
bool inSymbolFace(const Window& w, int n);
// A control's text as Qt shows it.
QString controlText(const Window& w, int n, std::string_view value);
bool takesText(ControlKind k);
bool isDropList(const Window& w, int n);
// The alignment the control's attributes give (LEFT, CENTER, RIGHT), none when they give none.
Qt::Alignment alignmentOf(const Control& c);
bool hasAttribute(const Control& c, std::string_view name);

// Typing into a line stops at its picture's width, where the picture has one.
void limitTyping(QLineEdit* line, std::string_view picture);

// A group box drawn as the structures expect: its border through the middle
// of its title, so that the first line inside clears it.
void styleGroupBox(QGroupBox* box);

// Commits what the user typed into a control, when anything was typed. While
// the window takes no input (another window is open above it) the text stays
// marked as typed, to be handed over once it does. False when the runtime
// refused it (the program then says so and selects the control): the key or
// click that carried it must act no further, so that nothing lands elsewhere.
bool commitIfEdited(View& v, int n);
// Commits what the user typed and has not handed over yet, before an action
// (a button, the close box, Esc, a menu item's shortcut); false when any was refused.
bool commitEdits(View& v);

// A control's place in pixels from its place and size in dialog units; an
// extent that is absent or DefaultExtent takes the widget's natural size.
QRect placeOf(View& v, int n, QWidget* widget, long x, long y, long width, long height);

// Where control `m` is put, in pixels on its window, from its place and size
// in dialog units (an extent left to the widget counts as one unit).
QRect placeInPixels(const View& v, int m);

// The width a text control placed at `r` (a prompt, a string, a check box)
// may take: up to a little before the next control on its line among those
// shown with it (its holder's), and inside the window and the panel, group
// box or sheet it starts in. Its text is drawn condensed when it needs more.
// A picture counts as the next control unless it lies in the blanks between
// the text's words (before `lastWord`, the pixels from its left where its
// last word begins), as a legend with its marks does.
int textRoom(View& v, int n, const QRect& r, int lastWord = 0);
// Places again the controls whose place depends on where the others are
// (texts, pictures, controls meeting their neighbours), after controls moved.
void placeDependents(View& v);

// Where control `n` of a kind that meets its neighbours (an entry, spin box,
// drop list or button) goes, from its place `r`: where it runs a little into
// another such control of its holder, above or below it or beside it on its
// line, the two meet halfway across what they share, so that neither covers
// the other's text (the structures were drawn for a font a little smaller).
QRect meetNeighbours(const View& v, int n, QRect r);

}  // namespace tolve::ui::qt
