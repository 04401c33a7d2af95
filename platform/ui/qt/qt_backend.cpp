#include "platform/ui/qt/qt_backend.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/keys.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/access_key_filter.h"
#include "platform/ui/qt/blocked_input.h"
#include "platform/ui/qt/picture_loader.h"
#include "platform/ui/qt/printer_dialog.h"
#include "platform/ui/qt/stacking.h"
#include "platform/ui/qt/view.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace tolve::ui::qt {

// The top-level window. It never closes, moves or resizes on its own account
// without telling the runtime: the close box asks the runtime to close.
class Frame : public QMainWindow {
 public:
  explicit Frame(QtBackend::View& v) : v_(&v) { setAttribute(Qt::WA_DeleteOnClose, false); }
  // The window was closed by the runtime: whatever Qt still delivers goes nowhere.
  void detach() { v_ = nullptr; }
  bool attached() const { return v_ != nullptr; }

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (!v_) {
      e->accept();
      return;
    }
    e->ignore();
    commitEdits(*v_);
    deliver(*v_, [](Window& w) { input::closeRequested(w); });
  }
  void keyPressEvent(QKeyEvent* e) override {
    int code = keyCode(e);
    if (!v_ || code == 0) return QMainWindow::keyPressEvent(e);
    // Esc takes the road of the close box: what was typed is handed over first.
    if ((code & 0xFF) == KeyEsc) commitEdits(*v_);
    bool taken = false;
    deliver(*v_, [&](Window& w) { taken = input::key(w, 0, code, keyChar(e)); });
    if (!taken && code == KeyEsc) deliver(*v_, [](Window& w) { input::closeRequested(w); });
  }
  // Moves and sizes the runtime does not know yet are the user's.
  // A window's place is its own area's, without the window manager's frame:
  // the same place is restored (windowPlace), so it never creeps by a title bar.
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    if (!v_ || !v_->placed || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) return;
    const long x = v_->du.toUnitsX(geometry().x()), y = v_->du.toUnitsY(geometry().y());
    Window& w = *v_->window;
    if (x == w.propertyInt(0, PropXPos) && y == w.propertyInt(0, PropYPos)) return;
    deliver(*v_, [&](Window& win) { input::moved(win, x, y); });
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    if (!v_ || !v_->placed || !v_->client) return;
    QSize s = v_->client->size();
    const long width = v_->du.toUnitsX(s.width()), height = v_->du.toUnitsY(s.height());
    Window& w = *v_->window;
    if (width == w.propertyInt(0, PropWidth) && height == w.propertyInt(0, PropHeight)) return;
    deliver(*v_, [&](Window& win) { input::resized(win, width, height); });
  }
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (!v_ || e->type() != QEvent::WindowStateChange || !v_->placed) return;
    Qt::WindowStates s = windowState();
    if (s & Qt::WindowMinimized)
      deliver(*v_, [](Window& w) { input::iconized(w); });
    else if (s & Qt::WindowMaximized)
      deliver(*v_, [](Window& w) { input::maximized(w); });
    else
      deliver(*v_, [](Window& w) { input::restored(w); });
  }

 private:
  QtBackend::View* v_;
};

// Watches every control's widget: focus, keys, mouse clicks.
class InputFilter : public QObject {
 public:
  explicit InputFilter(QtBackend* b) : backend_(b) {}

  static QtBackend::View* viewOf(QtBackend* b, const QObject* o, int& control) {
    for (auto& [w, v] : b->views_) {
      auto it = v->controlOf.find(o);
      if (it != v->controlOf.end()) {
        control = it->second;
        return v.get();
      }
      if (o == v->client) {
        control = 0;
        return v.get();
      }
    }
    return nullptr;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::FocusIn:
      case QEvent::FocusOut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    int n = 0;
    QtBackend::View* v = viewOf(backend_, o, n);
    if (!v) return false;
    Window& w = *v->window;
    const Control* c = n ? w.control(n) : nullptr;
    if (n && !c) return false;
    const ControlKind kind = c ? c->kind : ControlKind::None;
    // A control's inner part (a viewport, a typing field) counts for the mouse only.
    if (n && v->widgets.count(n) && v->widgets.at(n) != o && e->type() != QEvent::MouseButtonPress &&
        e->type() != QEvent::MouseButtonDblClick && e->type() != QEvent::ContextMenu)
      return false;

    if (e->type() == QEvent::FocusIn) {
      // A control's message shows in the first zone of the status bar while it has the focus.
      if (n && !v->zones.empty() && w.hasProperty(n, PropMessage))
        v->zones.front()->setText(windowText(w.property(n, PropMessage)));
      if (n && w.focus() != n) deliver(*v, [&](Window& win) { input::focus(win, n); });
      return false;
    }
    if (e->type() == QEvent::FocusOut) {
      if (n && takesText(kind) && !commitIfEdited(*v, n) &&
          static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason)
        v->refusedByMouse = true;
      return false;
    }
    if (e->type() == QEvent::ContextMenu) {
      // A right button alerted on the control is the program's: no menu of Qt's.
      return n && kind != ControlKind::List && w.isAlerted(n, KeyMouseRightClick);
    }
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (int code = keyCode(k)) v->lastKeyCode = code;
      return key(*v, n, kind, k);
    }
    auto* m = static_cast<QMouseEvent*>(e);
    if (int code = mouseKeyCode(m->button(), e->type() == QEvent::MouseButtonDblClick, m->modifiers()))
      v->lastKeyCode = code;
    // The press that took the focus from a refused text: its control's click does not act.
    if (e->type() == QEvent::MouseButtonPress) {
      v->refusedClick = v->refusedByMouse ? n : 0;
      v->refusedByMouse = false;
    }
    return mouse(*v, n, kind, m, o);
  }

 private:
  bool key(QtBackend::View& v, int n, ControlKind kind, QKeyEvent* e) {
    const int code = keyCode(e);
    if (code == 0) return false;
    const int base = code & 0xFF;
    // Multi-line text keeps its Enter as a new line. A refused text keeps
    // its Tab or Enter: the focus stays and no default button acts, so that
    // what is typed next does not land in the next field.
    if (takesText(kind) && (base == KeyEnter || base == KeyTab) && !(kind == ControlKind::Text && base == KeyEnter) &&
        !commitIfEdited(v, n))
      return true;
    // Esc takes the road of Cancel and the close box: what was typed is handed over first.
    if (base == KeyEsc) commitEdits(v);
    if (kind == ControlKind::Button && code == KeyEnter && !v.window->isAlerted(n, code) &&
        !v.window->isAlerted(0, code)) {
      // Enter on a button that has the focus presses that button.
      deliver(v, [&](Window& w) { input::press(w, n, code); });
      return true;
    }
    bool taken = false;
    const char ch = keyChar(e);
    deliver(v, [&](Window& w) { taken = input::key(w, n, code, ch); });
    if (taken) return true;
    // A character an entry refuses because it is full: the desktop's beep, never silence.
    if (auto* line = qobject_cast<QLineEdit*>(v.widgets.count(n) ? v.widgets.at(n) : nullptr);
        line && !line->isReadOnly() && !line->hasSelectedText() && line->text().size() >= line->maxLength() &&
        !e->text().isEmpty() && e->text().front().isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      backend_->beep(0, 0);
      return true;
    }
    if (base == KeyEsc) {
      deliver(v, [](Window& w) { input::closeRequested(w); });
      return true;
    }
    if (kind == ControlKind::List && !isDropList(*v.window, n)) {
      // A list never moves by itself; Tab still moves the focus.
      return base != KeyTab;
    }
    return false;
  }

  bool mouse(QtBackend::View& v, int n, ControlKind kind, QMouseEvent* e, QObject* o) {
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    const int code = mouseKeyCode(e->button(), dbl, e->modifiers());
    if (code == 0) return false;
    Window& w = *v.window;
    auto deliverAt = [&] {
      QPoint at = e->position().toPoint();
      if (auto* source = qobject_cast<QWidget*>(o); source && source != v.client) at = source->mapTo(v.client, at);
      const long x = v.du.toUnitsX(at.x()), y = v.du.toUnitsY(at.y());
      deliver(v, [&](Window& win) { input::clickAt(win, n, x, y, code); });
    };
    switch (kind) {
      case ControlKind::Region:
      case ControlKind::Image:
      case ControlKind::String:
      case ControlKind::VariableString:
      case ControlKind::Prompt:
      case ControlKind::Box:
      case ControlKind::Line:
      case ControlKind::Panel:
      case ControlKind::Group:
      case ControlKind::None: {  // the client area itself
        // A region takes a left click; the others only a mouse key alerted on
        // them or on the window.
        const bool wanted = (kind == ControlKind::Region && e->button() == Qt::LeftButton) ||
                            (n && w.isAlerted(n, code)) || w.isAlerted(0, code);
        if (!wanted) return kind == ControlKind::Region;
        deliverAt();
        return true;
      }
      case ControlKind::List:
        return false;  // its rows take the clicks (selectRow)
      default:
        // Any other control: a mouse key alerted on it is the program's.
        if (!n || !w.isAlerted(n, code)) return false;
        deliverAt();
        return true;
    }
  }

  QtBackend* backend_;
};

// ---------------------------------------------------------------------------
// The backend

QtBackend::QtBackend() {
  if (!qApp) throw RuntimeError("the Qt backend needs a QApplication");
  QApplication::setQuitOnLastWindowClosed(false);
  // The faces the program's structures name, mapped to their installed twins.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
  QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
  QFont::insertSubstitution(QStringLiteral("Americana XBdCn BT"), QStringLiteral("Liberation Sans Narrow"));
  QFont::insertSubstitution(QStringLiteral("Brush455 BT"), QStringLiteral("Liberation Serif"));
  filter_ = std::make_unique<InputFilter>(this);
  accessKeys_ = std::make_unique<AccessKeyFilter>(this);
  qApp->installEventFilter(accessKeys_.get());
  blockedInput_ = std::make_unique<BlockedInput>();
  qApp->installNativeEventFilter(blockedInput_.get());
  clock_.start();
}

QtBackend::~QtBackend() {
  qApp->removeNativeEventFilter(blockedInput_.get());
  for (auto& [w, v] : views_) {
    if (v->frame) {
      v->frame->detach();
      delete v->frame;
    }
  }
  views_.clear();
}

QFont QtBackend::fontFor(const std::string& face, long size, long style) {
  // The "Symbol" face's signs are shown as Unicode characters (symbolText),
  // which this face has.
  QFont f(face.empty()         ? QStringLiteral("Liberation Sans")
          : isSymbolFace(face) ? QStringLiteral("DejaVu Sans")
                               : toQt(face));
  f.setPointSize(size > 0 ? static_cast<int>(size) : 8);
  if (style > 0) {
    f.setWeight((style & 0xFFF) >= FontBold ? QFont::Bold : QFont::Normal);
    f.setItalic(style & FontItalic);
    f.setUnderline(style & FontUnderline);
  }
  return f;
}

QtBackend::View* QtBackend::view(const Window& w) const {
  auto it = views_.find(&w);
  return it == views_.end() ? nullptr : it->second.get();
}

QWidget* QtBackend::frame(const Window& w) const {
  View* v = view(w);
  return v ? v->frame : nullptr;
}

QWidget* QtBackend::client(const Window& w) const {
  View* v = view(w);
  return v ? v->client : nullptr;
}

QWidget* QtBackend::widget(const Window& w, int control) const {
  View* v = view(w);
  if (!v) return nullptr;
  auto it = v->widgets.find(control);
  return it == v->widgets.end() ? nullptr : it->second;
}

QAction* QtBackend::action(const Window& w, int control) const {
  View* v = view(w);
  if (!v) return nullptr;
  auto it = v->actions.find(control);
  return it == v->actions.end() ? nullptr : it->second;
}

DialogUnits QtBackend::units(const Window& w) const {
  View* v = view(w);
  return v ? v->du : DialogUnits(fontFor(w.property(0, PropFontName), w.propertyInt(0, PropFontSize), 0));
}

QRect QtBackend::placement(const Window& w, int n) const {
  DialogUnits du = units(w);
  return du.toPixels(static_cast<int>(w.propertyInt(n, PropXPos)), static_cast<int>(w.propertyInt(n, PropYPos)),
                     static_cast<int>(w.propertyInt(n, PropWidth)), static_cast<int>(w.propertyInt(n, PropHeight)));
}

void QtBackend::inputHanded() {
  inputArrived_ = true;
  if (loop_) loop_->quit();
}

long long QtBackend::now() { return clock_.elapsed() / 10; }

// ---------------------------------------------------------------------------
// Building a window

void QtBackend::openWindow(Window& w) {
  auto owned = std::make_unique<View>();
  View& v = *owned;
  v.backend = this;
  v.window = &w;
  views_[&w] = std::move(owned);
  Syncing guard(v);
  v.font = fontFor(w.property(0, PropFontName), w.propertyInt(0, PropFontSize), w.propertyInt(0, PropFontStyle));
  v.du = DialogUnits(v.font);
  v.frame = new Frame(v);
  v.mainWindow = v.frame;
  {
    // SYSTEM gives the window its close box; a window with neither caption
    // nor SYSTEM (the splash) has no title bar at all.
    bool system = false, max = false;
    for (const Attribute& a : w.attributes()) {
      system = system || a.name == "SYSTEM";
      max = max || a.name == "MAX";
    }
    Qt::WindowFlags flags = Qt::Window;
    if (!system && w.property(0, PropText).empty()) {
      flags |= Qt::FramelessWindowHint;
    } else {
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (system) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
      if (max) flags |= Qt::WindowMaximizeButtonHint;
    }
    v.frame->setWindowFlags(flags);
  }
  v.frame->setFont(v.font);
  v.frame->setObjectName(toQt(w.name()));
  v.client = new QWidget(v.frame);
  v.client->setObjectName(QStringLiteral("client"));
  v.client->installEventFilter(filter_.get());
  v.frame->setCentralWidget(v.client);
  build(v);
  // Only the innermost window takes input.
  v.frame->setWindowModality(Qt::ApplicationModal);
  placeWindow(v);
  v.frame->show();
  v.frame->raise();
  v.frame->activateWindow();
  v.placed = true;
  if (w.focus()) focusChanged(w, w.focus());
}

void QtBackend::dressWindow(View& v) {
  Window& w = *v.window;
  Syncing guard(v);
  v.frame->setWindowTitle(titleText(w.property(0, PropText)));
  if (QImage icon = loadPicture(w.property(0, PropIcon)); !icon.isNull())
    v.frame->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  if (long c = w.propertyInt(0, PropColor); w.hasProperty(0, PropColor) && c != ColorNone) {
    QPalette pal = v.client->palette();
    pal.setColor(QPalette::Window, colourOf(c));
    v.client->setPalette(pal);
    v.client->setAutoFillBackground(true);
  }
}

namespace {

// What the window manager adds around a window (title bar, borders), as one
// of our windows on the screen shows it; before any has been shown, what a
// title bar and borders of the style take.
QMargins frameMargins(const std::map<const Window*, std::unique_ptr<QtBackend::View>>& views) {
  for (const auto& [w, v] : views) {
    if (!v->frame || !v->frame->isVisible() || (v->frame->windowFlags() & Qt::FramelessWindowHint)) continue;
    const QRect outer = v->frame->frameGeometry(), inner = v->frame->geometry();
    if (outer != inner)
      return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                      outer.bottom() - inner.bottom());
  }
  const int border = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  return QMargins(border, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
}

// The screen a window shows on: the one under its place, else that of the window beneath it, else the first.
QScreen* screenFor(QPoint at, QWidget* beneath) {
  if (QScreen* s = QGuiApplication::screenAt(at)) return s;
  if (beneath && beneath->screen()) return beneath->screen();
  return QGuiApplication::primaryScreen();
}

// The window a new one opens over: the innermost other one on the screen.
QtBackend::View* beneath(const std::map<const Window*, std::unique_ptr<QtBackend::View>>& views, const Window& w) {
  const std::vector<Window*> open = OpenWindows();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (*it == &w) continue;
    auto found = views.find(*it);
    if (found != views.end() && found->second->frame && found->second->frame->isVisible()) return found->second.get();
  }
  return nullptr;
}

}  // namespace

void QtBackend::moveWindow(View& v, QPoint at) {
  // Whole on the screen it shows on, title bar included.
  const QMargins margins = (v.frame->windowFlags() & Qt::FramelessWindowHint) ? QMargins() : frameMargins(views_);
  // On a whole dialog unit, so that the place stored is the place restored.
  at = QPoint(v.du.toPixelsX(v.du.toUnitsX(at.x())), v.du.toPixelsY(v.du.toUnitsY(at.y())));
  if (QScreen* screen = screenFor(at, nullptr)) {
    const QRect area = screen->availableGeometry().marginsRemoved(margins);
    // A place where it is not whole on the screen (kept from a larger screen
    // or a smaller scale factor) means nothing here: across and down apart
    // (the two are set one after the other), the window is centred, or put at
    // the top or left edge of a screen smaller than it.
    const QSize size = v.frame->size();
    auto along = [](int at, int extent, int first, int last) {
      if (at >= first && at + extent - 1 <= last) return at;
      return std::max(first, first + (last - first + 1 - extent) / 2);
    };
    at = QPoint(along(at.x(), size.width(), area.left(), area.right()),
                along(at.y(), size.height(), area.top(), area.bottom()));
  }
  v.window->storeProperty(0, PropXPos, std::to_string(v.du.toUnitsX(at.x())));
  v.window->storeProperty(0, PropYPos, std::to_string(v.du.toUnitsY(at.y())));
  // setGeometry places the window's own area; the frame comes around it.
  v.frame->setGeometry(QRect(at, v.frame->size()));
}

void QtBackend::sizeClient(View& v) {
  const Window& w = *v.window;
  QSize size(v.du.toPixelsX(static_cast<int>(w.propertyInt(0, PropWidth))),
             v.du.toPixelsY(static_cast<int>(w.propertyInt(0, PropHeight))));
  // The frame follows at once (menu and status bars stay as they are), so a
  // place set next counts from the new size.
  const QSize extra = v.frame->size() - v.client->size();
  if (!isSet(w, 0, PropResizable)) {
    v.client->setFixedSize(size);
    if (QLayout* layout = v.frame->layout()) layout->activate();
  }
  v.frame->resize(size + extra);
  // Never larger than its screen, and whole on it at its new size.
  if (!(v.frame->windowState() & Qt::WindowMaximized)) {
    fitOnScreen(v, nullptr);
    moveWindow(v, v.frame->geometry().topLeft());
  }
  v.placeAgain = true;  // texts end inside the window
}

void QtBackend::fitOnScreen(View& v, QWidget* beneath) {
  Window& w = *v.window;
  if (!isSet(w, 0, PropResizable) || (v.frame->windowState() & Qt::WindowMaximized)) return;
  QScreen* screen = screenFor(v.frame->frameGeometry().center(), beneath ? beneath : v.frame);
  if (!screen) return;
  const QMargins margins = (v.frame->windowFlags() & Qt::FramelessWindowHint) ? QMargins() : frameMargins(views_);
  const QSize room = screen->availableGeometry().marginsRemoved(margins).size();
  const QSize frame = v.frame->size();
  if (frame.width() <= room.width() && frame.height() <= room.height()) return;
  const QSize extra = frame - v.client->size();
  // On whole dialog units, so that the size stored is the size restored.
  const int width = v.du.toUnitsX(std::min(frame.width(), room.width()) - extra.width());
  const int height = v.du.toUnitsY(std::min(frame.height(), room.height()) - extra.height());
  const QSize client(v.du.toPixelsX(width), v.du.toPixelsY(height));
  v.client->setMinimumSize(v.client->minimumSize().boundedTo(client));
  // The frame's own minimum follows its client's at once: a window sized by
  // its structure a moment ago would otherwise keep that size as its least.
  if (QLayout* layout = v.frame->layout()) layout->activate();
  v.frame->resize(client + extra);
  w.storeProperty(0, PropWidth, std::to_string(width));
  w.storeProperty(0, PropHeight, std::to_string(height));
}

bool QtBackend::fitTitle(View& v) {
  Window& w = *v.window;
  const QString title = v.frame->windowTitle().trimmed();
  if (title.isEmpty() || (v.frame->windowFlags() & Qt::FramelessWindowHint)) return false;
  // The window manager shows the title in bold beside the bar's icon and its
  // three buttons, each about as wide as the bar is high.
  const QMargins margins = frameMargins(views_);
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int need = QFontMetrics(bold).horizontalAdvance(title) + 4 * std::max(16, margins.top()) + 32 - margins.left() -
                   margins.right();
  const long width = w.propertyInt(0, PropWidth);
  if (v.du.toPixelsX(static_cast<int>(width)) >= need) return false;
  w.storeProperty(0, PropWidth, std::to_string(v.du.toUnitsX(need) + 1));
  return true;
}

void QtBackend::placeWindow(View& v) {
  Window& w = *v.window;
  Syncing guard(v);
  dressWindow(v);
  // A window narrower than its title is made as wide as the title needs.
  fitTitle(v);
  const QSize size(v.du.toPixelsX(static_cast<int>(w.propertyInt(0, PropWidth))),
                   v.du.toPixelsY(static_cast<int>(w.propertyInt(0, PropHeight))));
  v.client->setMinimumSize(0, 0);
  v.client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The frame takes the size that gives the client area the structure's size
  // (menu and status bars come on top); a resizable window is then let go.
  v.client->setFixedSize(size);
  v.frame->adjustSize();
  v.frame->resize(v.frame->sizeHint());
  if (isSet(w, 0, PropResizable)) {
    v.client->setMinimumSize(v.du.toPixelsX(static_cast<int>(w.propertyInt(0, PropMinWidth))),
                             v.du.toPixelsY(static_cast<int>(w.propertyInt(0, PropMinHeight))));
    v.client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  const long x = w.propertyInt(0, PropXPos), y = w.propertyInt(0, PropYPos);
  bool centred = !w.hasProperty(0, PropXPos) && !w.hasProperty(0, PropYPos);
  for (const Attribute& a : w.attributes()) centred = centred || a.name == "CENTER";
  View* under = beneath(views_, w);
  fitOnScreen(v, under ? under->frame : nullptr);
  if (!centred) {
    // Its structure's place counts from the window it opens over (from the
    // screen's corner for the first window).
    QPoint at(v.du.toPixelsX(static_cast<int>(x)), v.du.toPixelsY(static_cast<int>(y)));
    if (under) at += under->client->mapToGlobal(QPoint(0, 0));
    moveWindow(v, at);
  } else {
    // Centred on the screen of the window it opens over, frame and all; the
    // runtime then knows where it is, as if placed there.
    QScreen* screen =
        screenFor(under ? under->frame->frameGeometry().center() : QPoint(), under ? under->frame : nullptr);
    const QMargins margins = (v.frame->windowFlags() & Qt::FramelessWindowHint) ? QMargins() : frameMargins(views_);
    QRect outer(QPoint(0, 0), v.frame->size().grownBy(margins));
    outer.moveCenter(screen->availableGeometry().center());
    moveWindow(v, outer.topLeft() + QPoint(margins.left(), margins.top()));
  }
  if (isSet(w, 0, PropMaximized)) v.frame->setWindowState(Qt::WindowMaximized);
}

void QtBackend::build(View& v) {
  Window& w = *v.window;
  for (int n : w.order()) buildControl(v, n);
  // Menu separators are not numbered: they go in their menus in structure order.
  const std::vector<Control>& all = w.controls();
  for (const Control& c : all) {
    if (!c.separator) continue;
    auto m = v.menus.find(c.parent);
    if (m == v.menus.end()) continue;
    // Put it before the first item that follows it in the structure.
    QAction* before = nullptr;
    bool seen = false;
    for (const Control& d : all) {
      if (&d == &c) {
        seen = true;
        continue;
      }
      if (seen && !d.separator && d.parent == c.parent) {
        auto a = v.actions.find(d.number);
        if (a != v.actions.end())
          before = a->second;
        else if (auto sm = v.menus.find(d.number); sm != v.menus.end())
          before = sm->second->menuAction();
        break;
      }
    }
    QAction* sep = new QAction(m->second);
    sep->setSeparator(true);
    m->second->insertAction(before, sep);
  }
  // Status bar zones.
  const long zones = w.propertyInt(0, PropStatusZones);
  if (zones > 0) {
    v.status = new QStatusBar(v.frame);
    // STATUS(w1,w2,...): zone widths in dialog units; -1 (or none) stretches.
    std::vector<long> widths;
    for (const Attribute& a : w.attributes())
      if (a.name == "STATUS")
        for (const std::string& s : a.args) widths.push_back(std::atol(s.c_str()));
    for (long i = 1; i <= zones; ++i) {
      auto* label = new QLabel(windowText(w.property(0, PropStatusZoneText, static_cast<int>(i))), v.status);
      const long width = static_cast<size_t>(i - 1) < widths.size() ? widths[static_cast<size_t>(i - 1)] : -1;
      if (width > 0) label->setFixedWidth(v.du.toPixelsX(static_cast<int>(width)));
      v.status->addWidget(label, width > 0 ? 0 : 1);
      v.zones.push_back(label);
    }
    v.frame->setStatusBar(v.status);
  }
  for (int n : w.order()) applyAll(v, n);
  stackControls(v);
  syncVisibility(v);
}

void QtBackend::buildControl(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  const ControlAdapter* adapter = c ? adapterFor(c->kind) : nullptr;
  if (!adapter) return;
  // The place a control sits on: the toolbar for its own controls, else the client area.
  QWidget* parent = v.client;
  for (const Control* p = w.control(c->parent); p; p = w.control(p->parent))
    if (p->kind == ControlKind::ToolBar && v.toolArea) parent = v.toolArea;

  QWidget* widget = adapter->create(v, n, parent);
  if (!widget) return;
  widget->setObjectName(QStringLiteral("control%1").arg(n));
  widget->installEventFilter(filter_.get());
  if (takesFocus(c->kind) || c->kind == ControlKind::List) {
    widget->setFocusPolicy(Qt::StrongFocus);
  } else if (c->kind != ControlKind::Option && c->kind != ControlKind::Group) {
    widget->setFocusPolicy(Qt::NoFocus);
  }
  // SKIP: reached by the mouse, passed over by Tab.
  if (hasAttribute(*c, "SKIP") && widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
  v.widgets[n] = widget;
  v.controlOf[widget] = n;
  // The parts that take the mouse in the control's place: a list's or a
  // text's viewport, the typing field of a spin box or combo.
  if (QWidget* mousePart = adapter->mousePart(widget)) {
    mousePart->installEventFilter(filter_.get());
    v.controlOf[mousePart] = n;
  }
}

// Sets every property of a control on its widget.
void QtBackend::applyAll(View& v, int n) {
  static const Prop props[] = {PropText,       PropTip,      PropIcon,       PropFontName, PropColor,
                               PropFillColor,  PropDisabled, PropReadOnly,   PropRangeLow, PropFrom,
                               PropChecked,    PropIconList, PropVScroll,    PropCursor,   PropImageData,
                               PropVScrollPos, PropDefault,  PropColumnText, PropFlat};
  for (Prop p : props) propertyChanged(*v.window, n, p, 0);
  letClicksThrough(v, n);
  place(v, n);
  sync(v, n);
}

// Places a control where its structure (or the program) puts it.
void QtBackend::place(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  const ControlAdapter* adapter = c ? adapterFor(c->kind) : nullptr;
  if (!adapter) return;
  Syncing guard(v);
  auto it = v.widgets.find(n);
  if (it == v.widgets.end()) return;
  QWidget* widget = it->second;
  widget->setGeometry(adapter->placement(v, n, widget));
  if (widget == v.toolArea) widget->raise();
  // The places that depend on their neighbours' follow once the moves of
  // this turn are done (a resize moves the controls one by one).
  if (v.placed && !v.placingAgain) v.placeAgain = true;
}

void QtBackend::placeAgain() {
  for (auto& [w, v] : views_) {
    if (!v->placeAgain) continue;
    v->placeAgain = false;
    Syncing guard(*v);
    v->placingAgain = true;
    placeDependents(*v);
    v->placingAgain = false;
  }
}

// Shows the control's current value: its shown text, a list's rows, a check's state...
void QtBackend::sync(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  const ControlAdapter* adapter = c ? adapterFor(c->kind) : nullptr;
  if (!adapter) return;
  Syncing guard(v);
  auto it = v.widgets.find(n);
  adapter->sync(v, n, it == v.widgets.end() ? nullptr : it->second);
}

// Shows exactly the controls the runtime counts as visible (hidden ones, and
// those on a sheet's other tabs, are not).
void QtBackend::syncVisibility(View& v) {
  Window& w = *v.window;
  Syncing guard(v);
  // Controls are siblings on the client area, so what a holder's state means
  // for the controls it holds is worked out here.
  auto enabled = [&w](int n) {
    for (const Control* c = w.control(n); c; c = w.control(c->parent))
      if (isSet(w, c->number, PropDisabled)) return false;
    return true;
  };
  for (auto& [n, widget] : v.widgets) {
    widget->setVisible(w.isVisible(n));
    widget->setEnabled(enabled(n));
  }
  for (auto& [n, a] : v.actions) {
    a->setVisible(!isSet(w, n, PropHide));
    a->setEnabled(enabled(n));
  }
  for (auto& [n, m] : v.menus) {
    m->menuAction()->setVisible(!isSet(w, n, PropHide));
    m->setEnabled(enabled(n));
  }
}

void QtBackend::closeWindow(Window& w) {
  auto it = views_.find(&w);
  if (it == views_.end()) return;
  std::unique_ptr<View> v = std::move(it->second);
  views_.erase(it);
  if (v->frame) {
    // Nothing Qt still delivers to this window may reach the freed state.
    v->frame->detach();
    for (auto& [n, widget] : v->widgets) {
      widget->blockSignals(true);
      if (const Control* c = w.control(n))
        if (const ControlAdapter* adapter = adapterFor(c->kind)) adapter->detach(widget);
    }
    for (auto& [n, a] : v->actions) a->blockSignals(true);
    v->frame->hide();
    // Handlers of this window may still be on the stack: free it from the loop.
    v->frame->deleteLater();
  }
  // The window beneath takes input again.
  if (Window* inner = InnermostWindow()) {
    if (View* under = view(*inner); under && under->frame) {
      under->frame->raise();
      under->frame->activateWindow();
    }
  }
}

void QtBackend::controlCreated(Window& w, int control) {
  View* v = view(w);
  if (!v) return;
  Syncing guard(*v);
  buildControl(*v, control);
  applyAll(*v, control);
  // On top of what is there (a new widget is), under the toolbar.
  if (v->toolArea) v->toolArea->raise();
  syncVisibility(*v);
}

void QtBackend::controlDestroyed(Window& w, int control) {
  View* v = view(w);
  if (!v) return;
  Syncing guard(*v);
  if (auto it = v->widgets.find(control); it != v->widgets.end()) {
    v->controlOf.erase(it->second);
    it->second->hide();
    it->second->deleteLater();
    v->widgets.erase(it);
  }
  if (auto it = v->actions.find(control); it != v->actions.end()) {
    it->second->deleteLater();
    v->actions.erase(it);
  }
  // Controls held by it went with it in the runtime.
  for (auto it = v->widgets.begin(); it != v->widgets.end();) {
    if (!w.control(it->first)) {
      v->controlOf.erase(it->second);
      it->second->hide();
      it->second->deleteLater();
      it = v->widgets.erase(it);
    } else {
      ++it;
    }
  }
}

void QtBackend::controlDisplayed(Window& w, int control) {
  View* v = view(w);
  if (!v) return;
  if (control == 0) {
    for (int n : w.order()) sync(*v, n);
    return;
  }
  sync(*v, control);
}

void QtBackend::focusChanged(Window& w, int control) {
  View* v = view(w);
  if (!v) return;
  Syncing guard(*v);
  auto it = v->widgets.find(control);
  if (it == v->widgets.end()) return;
  QWidget* widget = it->second;
  if (!widget->hasFocus()) widget->setFocus(Qt::OtherFocusReason);
  if (auto* e = dynamic_cast<QLineEdit*>(widget)) e->selectAll();
}

void QtBackend::propertyChanged(Window& w, int n, Prop p, int index) {
  View* v = view(w);
  if (!v) return;
  Syncing guard(*v);
  const std::string value = w.property(n, p, index);
  if (n == 0) {
    switch (p) {
      case PropText:
      case PropIcon:
      case PropColor:
        dressWindow(*v);
        if (p == PropText && fitTitle(*v)) sizeClient(*v);
        break;
      case PropXPos:
      case PropYPos:
        moveWindow(*v, QPoint(v->du.toPixelsX(static_cast<int>(w.propertyInt(0, PropXPos))),
                              v->du.toPixelsY(static_cast<int>(w.propertyInt(0, PropYPos)))));
        break;
      case PropWidth:
      case PropHeight:
        fitTitle(*v);
        sizeClient(*v);
        break;
      case PropStatusZoneText:
        if (index >= 1 && index <= static_cast<int>(v->zones.size()))
          v->zones[static_cast<size_t>(index - 1)]->setText(windowText(value));
        break;
      case PropCursor:
        if (value.empty())
          v->frame->unsetCursor();
        else
          v->frame->setCursor(value == CursorWait ? QCursor(Qt::WaitCursor) : QCursor(Qt::ArrowCursor));
        break;
      case PropMaximized:
        v->frame->setWindowState(value == "1" ? Qt::WindowMaximized : Qt::WindowNoState);
        break;
      case PropHide:
        // Out of sight while it waits for what it called (a print run).
        v->frame->setVisible(!isSet(w, 0, PropHide));
        break;
      case PropIconized:
        v->frame->setWindowState(value == "1" ? Qt::WindowMinimized : Qt::WindowNoState);
        break;
      default:
        break;
    }
    return;
  }
  const Control* c = w.control(n);
  if (!c) return;
  QWidget* widget = v->widgets.count(n) ? v->widgets[n] : nullptr;
  QAction* action = v->actions.count(n) ? v->actions[n] : nullptr;
  // What only this kind of control knows first; then what every kind shares.
  if (const ControlAdapter* adapter = adapterFor(c->kind); adapter && adapter->property(*v, n, p, widget)) return;
  switch (p) {
    case PropTip:
      if (widget) widget->setToolTip(windowText(value));
      if (action) action->setToolTip(windowText(value));
      letClicksThrough(*v, n);
      break;
    case PropAlertKey:
      letClicksThrough(*v, n);
      break;
    case PropFontName:
    case PropFontSize:
    case PropFontStyle:
    case PropFontColor:
      if (widget &&
          (w.hasProperty(n, PropFontName) || w.hasProperty(n, PropFontSize) || w.hasProperty(n, PropFontStyle))) {
        QFont f =
            fontFor(w.hasProperty(n, PropFontName) ? w.property(n, PropFontName) : w.property(0, PropFontName),
                    w.hasProperty(n, PropFontSize) ? w.propertyInt(n, PropFontSize) : w.propertyInt(0, PropFontSize),
                    w.propertyInt(n, PropFontStyle));
        widget->setFont(f);
      }
      // A text drawn in the "Symbol" face, or no longer, is shown anew.
      if (p == PropFontName && c->kind != ControlKind::Image) {
        if (c->kind == ControlKind::VariableString)
          sync(*v, n);
        else if (w.hasProperty(n, PropText))
          propertyChanged(w, n, PropText, 0);
      }
      if (widget && w.hasProperty(n, PropFontColor) && w.propertyInt(n, PropFontColor) != ColorNone) {
        QPalette pal = widget->palette();
        pal.setColor(QPalette::WindowText, colourOf(w.propertyInt(n, PropFontColor)));
        pal.setColor(QPalette::Text, colourOf(w.propertyInt(n, PropFontColor)));
        pal.setColor(QPalette::ButtonText, colourOf(w.propertyInt(n, PropFontColor)));
        widget->setPalette(pal);
      }
      break;
    case PropColor:
      if (widget && w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone) {
        QPalette pal = widget->palette();
        pal.setColor(QPalette::Window, colourOf(w.propertyInt(n, PropColor)));
        pal.setColor(QPalette::Base, colourOf(w.propertyInt(n, PropColor)));
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
      }
      break;
    case PropDisabled:
      syncVisibility(*v);  // a disabled group or sheet disables what it holds
      break;
    case PropHide:
      syncVisibility(*v);
      // The texts beside it take the room it leaves, or give it back.
      if (v->placed) v->placeAgain = true;
      break;
    case PropProgress:
    case PropFrom:
    case PropSelected:
      sync(*v, n);
      break;
    case PropXPos:
    case PropYPos:
    case PropWidth:
    case PropHeight:
      place(*v, n);
      break;
    case PropCursor:
      if (widget) {
        if (value.empty())
          widget->unsetCursor();
        else
          widget->setCursor(value == CursorWait ? Qt::WaitCursor : Qt::PointingHandCursor);
      }
      break;
    default:
      break;
  }
}

std::optional<std::string> QtBackend::readProperty(const Window& w, int n, Prop p, int /*index*/) {
  View* v = view(w);
  if (!v) return std::nullopt;
  if (n == 0 && (p == PropScreenWidth || p == PropScreenHeight) && v->frame && v->client) {
    QScreen* screen = screenFor(v->frame->frameGeometry().center(), v->frame);
    if (!screen) return std::nullopt;
    const QMargins margins = (v->frame->windowFlags() & Qt::FramelessWindowHint) ? QMargins() : frameMargins(views_);
    // The frame's own bars (menu, status) take their room from the screen too.
    const QSize bars = v->frame->size() - v->client->size();
    const QSize room = screen->availableGeometry().marginsRemoved(margins).size() - bars;
    return std::to_string(p == PropScreenWidth ? v->du.toUnitsX(room.width()) : v->du.toUnitsY(room.height()));
  }
  auto it = v->widgets.find(n);
  QWidget* widget = it == v->widgets.end() ? nullptr : it->second;
  if (const Control* c = w.control(n))
    if (const ControlAdapter* adapter = adapterFor(c->kind))
      if (std::optional<std::string> known = adapter->read(*v, n, p, widget)) return known;
  // A control placed at its natural size: the size it has.
  if ((p == PropWidth || p == PropHeight) && widget && n != 0 &&
      (!w.hasProperty(n, p) || w.propertyInt(n, p) == DefaultExtent))
    return std::to_string(p == PropWidth ? v->du.toUnitsX(widget->width()) : v->du.toUnitsY(widget->height()));
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Waiting for input

void QtBackend::waitForInput(Window& w, std::optional<long long> until) {
  placeAgain();
  inputArrived_ = false;
  if (waitHook_) {
    // Tests act as the user here; their input arrives synchronously.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (views_.count(&w)) waitHook_(w);
    if (inputArrived_) return;
  }
  if (until && *until - now() <= 1) {
    // A timer due now (or at the next tick): only what is waiting already, so
    // work done in timer slices runs at full speed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  QEventLoop loop;
  QEventLoop* outer = loop_;
  loop_ = &loop;
  QTimer due;
  due.setSingleShot(true);
  QObject::connect(&due, &QTimer::timeout, &loop, &QEventLoop::quit);
  if (until) due.start(static_cast<int>(std::min<long long>(*until - now(), 24LL * 3600 * 100) * 10));
  // A hook that had nothing to do yet is asked again while the loop waits.
  QTimer again;
  if (waitHook_) {
    Window* win = &w;
    QObject::connect(&again, &QTimer::timeout, &loop, [this, win] {
      if (waitHook_ && views_.count(win)) waitHook_(*win);
    });
    again.start(10);
  }
  loop.exec();
  loop_ = outer;
}

void QtBackend::processPending() {
  placeAgain();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// ---------------------------------------------------------------------------
// Dialogs and the rest

namespace {

QWidget* innermostFrame(const QtBackend& b) {
  Window* inner = InnermostWindow();
  return inner ? b.frame(*inner) : nullptr;
}

}  // namespace

int QtBackend::messageBox(const MessageRequest& r) {
  QMessageBox box(innermostFrame(*this));
  box.setWindowTitle(toQt(r.caption));
  const QString body = toQt(r.text);  // the runtime has made each "|" a new line
  box.setTextFormat(Qt::PlainText);   // a message may quote what the user typed
  box.setText(body);
  switch (r.icon) {
    case IconWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case IconQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case IconHand:
      box.setIcon(QMessageBox::Critical);
      break;
    case IconInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  struct Choice {
    int value;
    QMessageBox::StandardButton button;
  };
  static const Choice choices[] = {
      {ButtonOk, QMessageBox::Ok},         {ButtonYes, QMessageBox::Yes},     {ButtonNo, QMessageBox::No},
      {ButtonAbort, QMessageBox::Abort},   {ButtonRetry, QMessageBox::Retry}, {ButtonIgnore, QMessageBox::Ignore},
      {ButtonCancel, QMessageBox::Cancel},
  };
  const int set = r.buttons == 0 ? ButtonOk : r.buttons;
  QAbstractButton* first = nullptr;
  std::map<QAbstractButton*, int> values;
  for (const Choice& ch : choices) {
    if (!(set & ch.value)) continue;
    QAbstractButton* b = box.addButton(ch.button);
    values[b] = ch.value;
    if (!first) first = b;
    if (ch.value == r.defaultButton) box.setDefaultButton(static_cast<QPushButton*>(b));
  }
  if (!box.defaultButton() && first) box.setDefaultButton(static_cast<QPushButton*>(first));
  // Esc (or the close box) answers Cancel when there is one, else No, else the only button.
  for (int esc : {ButtonCancel, ButtonNo, ButtonOk}) {
    auto found = std::find_if(values.begin(), values.end(), [&](const auto& kv) { return kv.second == esc; });
    if (found != values.end()) {
      box.setEscapeButton(found->first);
      break;
    }
  }
  box.exec();
  auto it = values.find(box.clickedButton());
  if (it != values.end()) return it->second;
  // Closed without a button: the escape answer.
  auto esc = values.find(box.escapeButton());
  return esc != values.end() ? esc->second : (values.empty() ? ButtonOk : values.begin()->second);
}

int QtBackend::popupMenu(const PopupRequest& r) {
  QMenu menu(innermostFrame(*this));
  std::map<QAction*, int> numbers;
  for (const PopupItem& item : r.items) {
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    QAction* a = menu.addAction(toQt(item.text));
    a->setEnabled(item.enabled);
    if (item.checked) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    numbers[a] = item.number;
  }
  QPoint at = QCursor::pos();
  if (r.x >= 0 && r.y >= 0) {
    if (Window* inner = InnermostWindow(); inner && view(*inner)) {
      View* v = view(*inner);
      at = v->client->mapToGlobal(QPoint(v->du.toPixelsX(r.x), v->du.toPixelsY(r.y)));
    }
  }
  QAction* chosen = menu.exec(at);
  auto it = numbers.find(chosen);
  return it == numbers.end() ? 0 : it->second;
}

std::optional<std::string> QtBackend::fileDialog(const FileRequest& r) {
  // The data folder is the current directory: no dialog here ever changes it.
  QWidget* parent = innermostFrame(*this);
  const QString title = toQt(r.title);
  const QString start = toQt(r.path);
  QString chosen;
  if (r.flags & FileDialogDirectory) {
    chosen = QFileDialog::getExistingDirectory(parent, title, start);
  } else if (r.flags & FileDialogSave) {
    // A name typed without an extension takes its type's, so that the open
    // dialog's filter shows it.
    chosen = chooseFileToSave(parent, title, start, r.filters);
  } else {
    chosen = QFileDialog::getOpenFileName(parent, title, start, fileFilter(r.filters));
  }
  if (chosen.isEmpty()) return std::nullopt;
  return fromQt(chosen);
}

std::optional<PrinterChoice> QtBackend::printerDialog(const PrinterRequest& r) {
  PrinterDialog dialog(r, innermostFrame(*this));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.choice();
}

void QtBackend::setClipboard(std::string_view t) { QGuiApplication::clipboard()->setText(toQt(t)); }

std::string QtBackend::clipboard() { return fromQt(QGuiApplication::clipboard()->text()); }

void QtBackend::setCursor(std::string_view cursor) {
  if (cursor_ == CursorWait) QGuiApplication::restoreOverrideCursor();
  cursor_ = std::string(cursor);
  if (cursor_ == CursorWait) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBackend::beep(int, int) {
  ++beeps_;
  QApplication::beep();
}

void QtBackend::openMenu(Window& w, int menu) {
  View* v = view(w);
  if (!v || !v->menuBar) return;
  if (auto it = v->menus.find(menu); it != v->menus.end()) v->menuBar->setActiveAction(it->second->menuAction());
}

}  // namespace tolve::ui::qt
