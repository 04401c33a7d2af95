#pragma once
// The backend for people: every runtime window is a top-level Qt window with a
// widget per control, placed in dialog units through the window font's metrics.
// Every widget action becomes a call of the runtime's input functions (so an
// event in the window's queue); Qt never acts on the program's behalf: a click
// is EVENT:Accepted, the close box and Esc are EVENT:CloseWindow.
//
//   QApplication app(argc, argv);
//   tolve::ui::qt::QtBackend backend;
//   tolve::ui::SetBackend(&backend);
//   ... run the first procedure ...
//
// Places: controls sit on the window's client area (below the menu bar, above
// the status bar) at their dialog-unit places; a toolbar is one of them, on top
// of what lies under it, and its own controls are placed inside it.
//
// Each kind of control is one adapter (control_adapter.h, one file per kind in
// controls/): the backend does what every kind shares and asks the adapter
// for the rest.
//
// The program's loops nest: while the runtime waits for input, waitForInput
// runs a Qt event loop until some input was handed over or a timer is due.
// Only the innermost window takes input (the others are blocked).
#include <QElapsedTimer>
#include <QFont>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/backend.h"
#include "platform/ui/qt/dialog_units.h"

class QAbstractNativeEventFilter;
class QAction;
class QEventLoop;
class QWidget;

namespace tolve::ui::qt {

class ListView;

class QtBackend : public ui::Backend {
 public:
  // A QApplication must exist.
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  void openWindow(Window& w) override;
  void closeWindow(Window& w) override;
  void propertyChanged(Window& w, int control, Prop p, int index) override;
  void controlDisplayed(Window& w, int control) override;
  void controlCreated(Window& w, int control) override;
  void controlDestroyed(Window& w, int control) override;
  void focusChanged(Window& w, int control) override;
  std::optional<std::string> readProperty(const Window& w, int control, Prop p, int index) override;

  void waitForInput(Window& w, std::optional<long long> until) override;
  long long now() override;

  int messageBox(const MessageRequest& r) override;
  int popupMenu(const PopupRequest& r) override;
  std::optional<std::string> fileDialog(const FileRequest& r) override;
  std::optional<PrinterChoice> printerDialog(const PrinterRequest& r) override;

  void setClipboard(std::string_view text) override;
  std::string clipboard() override;
  void setCursor(std::string_view cursor) override;
  void beep(int frequency, int duration) override;
  // How many times the program beeped (a full entry, an access key nothing owns).
  int beeps() const { return beeps_; }
  void openMenu(Window& w, int menu) override;
  void processPending() override;

  // The widgets of an open window (nullptr when there is none): the top-level
  // window, the area the controls are placed on, a control's widget (menu
  // items and menus have actions instead) and the window's dialog units.
  QWidget* frame(const Window& w) const;
  QWidget* client(const Window& w) const;
  QWidget* widget(const Window& w, int control) const;
  QAction* action(const Window& w, int control) const;
  DialogUnits units(const Window& w) const;
  // Where a control sits on its window's client area, in pixels, as its
  // structure places it (through the window font's metrics).
  QRect placement(const Window& w, int control) const;

  // Called whenever the runtime waits for input, once the window is on the
  // screen, and again every few milliseconds for as long as it waits (tests
  // drive the user from here; input they send arrives at once).
  void setWaitHook(std::function<void(Window&)> hook) { waitHook_ = std::move(hook); }

  // The font a window or control uses: its face mapped to the installed twin
  // ("Arial" is Liberation Sans), 8 points when none is given.
  static QFont fontFor(const std::string& face, long size, long style);

  struct View;  // one open window

 private:
  int beeps_ = 0;
  View* view(const Window& w) const;
  void build(View& v);
  void buildControl(View& v, int n);
  void applyAll(View& v, int n);
  void place(View& v, int n);
  // Places again, in every window whose controls moved, the controls whose
  // place depends on where their neighbours are (placeDependents).
  void placeAgain();
  void show(View& v, int n);
  void sync(View& v, int n);
  void syncVisibility(View& v);
  void placeWindow(View& v);
  void dressWindow(View& v);  // title, icon, colour
  // Makes the window's width (PropWidth) what its title needs in the window
  // manager's title bar, when it is narrower; true when it did.
  bool fitTitle(View& v);
  // Gives the window's own area the size its properties say.
  void sizeClient(View& v);
  // A resizable window larger than the screen it shows on (a size kept from
  // a larger screen or a smaller scale factor) is shrunk to fit it, frame
  // and title bar included; the runtime learns the size.
  void fitOnScreen(View& v, QWidget* beneath);
  // Puts the window's own area (without the window manager's frame) at a
  // place in pixels, kept whole on its screen; the runtime learns the place.
  void moveWindow(View& v, QPoint at);
  // Called after each input handed to the runtime.
  void inputHanded();
  friend class InputFilter;
  friend struct ViewAccess;

  std::map<const Window*, std::unique_ptr<View>> views_;
  QElapsedTimer clock_;
  QEventLoop* loop_ = nullptr;
  bool inputArrived_ = false;
  std::function<void(Window&)> waitHook_;
  std::unique_ptr<QObject> filter_;
  std::unique_ptr<QObject> accessKeys_;                       // Alt with a letter, to the runtime
  std::unique_ptr<QAbstractNativeEventFilter> blockedInput_;  // a click on a window beneath brings the top one back
  std::string cursor_;
};

}  // namespace tolve::ui::qt
