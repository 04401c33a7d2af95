#include "platform/ui/qt/qt_backend.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/keys.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/picture_loader.h"
#include "platform/ui/qt/spin_box.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::ui::qt {

// ---------------------------------------------------------------------------
// Widgets of our own

namespace {

QColor colourOf(long rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF)); }

bool isSet(const Window& w, int n, Prop p) {
  std::string v = w.property(n, p);
  return !v.empty() && v != "0";
}

// IMAGE: the picture scaled into the control's place.
class ImageWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void setImage(QImage image) {
    image_ = std::move(image);
    update();
  }
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return image_.isNull() ? QSize(16, 16) : image_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};

// REGION: a mouse-sensitive area that draws nothing.
class RegionWidget : public QWidget {
 public:
  explicit RegionWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
};

// LINE: from the top-left corner of its place to the bottom-right, or the
// other diagonal when the structure gave a negative width or height.
class LineWidget : public QWidget {
 public:
  using QWidget::QWidget;
  bool rising = false;
  QColor colour = Qt::black;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(colour, 1));
    const int right = std::max(0, width() - 1), bottom = std::max(0, height() - 1);
    if (rising) p.drawLine(0, bottom, right, 0);
    else p.drawLine(0, 0, right, bottom);
  }
};

// BOX: a rectangle outlined in its colour, filled when it has a fill colour.
class BoxWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QColor border = Qt::black;
  QColor fill;  // invalid: not filled

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (fill.isValid()) p.fillRect(rect(), fill);
    p.setPen(border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// The state of one open window

class Frame;

struct QtBackend::View {
  QtBackend* backend = nullptr;
  Window* window = nullptr;
  Frame* frame = nullptr;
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
  int syncing = 0;  // > 0 while the backend itself changes widgets
  int lastKeyCode = KeyMouseLeftClick;  // the key or mouse button of the user's last action
  bool placed = false;
};

namespace {

struct Syncing {
  explicit Syncing(QtBackend::View& v) : v(v) { ++v.syncing; }
  ~Syncing() { --v.syncing; }
  QtBackend::View& v;
};

}  // namespace

// Reaches the backend's private parts from the widgets' handlers.
struct ViewAccess {
  static void handed(QtBackend* b) { b->inputHanded(); }
  static void sync(QtBackend::View& v, int n) { v.backend->sync(v, n); }
  static void syncVisibility(QtBackend::View& v) { v.backend->syncVisibility(v); }
};

namespace {

// Hands one piece of the user's input to the runtime: only the innermost
// window takes input, and only while the backend is not changing widgets.
template <class F>
bool deliver(QtBackend::View& v, F&& f) {
  if (v.syncing > 0 || InnermostWindow() != v.window || !v.window->isOpen()) return false;
  f(*v.window);
  ViewAccess::handed(v.backend);
  return true;
}

// The face a control's text is drawn in: its own, else its window's.
bool inSymbolFace(const Window& w, int n) {
  return isSymbolFace(w.hasProperty(n, PropFontName) ? w.property(n, PropFontName) : w.property(0, PropFontName));
}

// A control's text as Qt shows it.
QString controlText(const Window& w, int n, std::string_view value) {
  return inSymbolFace(w, n) ? symbolText(value) : windowText(value);
}

bool takesText(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin || k == ControlKind::Combo;
}

bool isDropList(const Window& w, int n) {
  const Control* c = w.control(n);
  if (!c || c->kind != ControlKind::List) return false;
  for (const Attribute& a : c->attributes)
    if (a.name == "DROP") return true;
  return false;
}

// The text a text-taking widget holds now, and whether the user changed it.
std::optional<QString> editedText(QWidget* widget) {
  if (auto* e = dynamic_cast<QLineEdit*>(widget)) {
    if (!e->isModified()) return std::nullopt;
    return e->text();
  }
  if (auto* t = dynamic_cast<QPlainTextEdit*>(widget)) {
    if (!t->document()->isModified()) return std::nullopt;
    return t->toPlainText();
  }
  if (auto* s = dynamic_cast<SpinBox*>(widget)) {
    if (!s->edited()) return std::nullopt;
    return s->text();
  }
  if (auto* c = dynamic_cast<QComboBox*>(widget)) {
    if (!c->property("tolveEdited").toBool()) return std::nullopt;
    return c->currentText();
  }
  return std::nullopt;
}

void clearEdited(QWidget* widget) {
  if (auto* e = dynamic_cast<QLineEdit*>(widget)) e->setModified(false);
  if (auto* t = dynamic_cast<QPlainTextEdit*>(widget)) t->document()->setModified(false);
  if (auto* s = dynamic_cast<SpinBox*>(widget)) s->clearEdited();
  widget->setProperty("tolveEdited", false);
}

// Commits what the user typed into a control, when anything was typed. While
// the window takes no input (another window is open above it) the text stays
// marked as typed, to be handed over once it does.
void commitIfEdited(QtBackend::View& v, int n) {
  auto it = v.widgets.find(n);
  if (it == v.widgets.end()) return;
  QWidget* widget = it->second;
  std::optional<QString> t = editedText(widget);
  if (!t) return;
  if (deliver(v, [&](Window& w) { input::commit(w, n, fromQt(*t)); })) clearEdited(widget);
}

// Commits what the user typed and has not handed over yet, before an action
// that does not move the focus (the close box, a menu item's shortcut).
void commitEdits(QtBackend::View& v) {
  for (int n : v.window->order())
    if (const Control* c = v.window->control(n); c && takesText(c->kind)) commitIfEdited(v, n);
}

}  // namespace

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
    bool taken = false;
    deliver(*v_, [&](Window& w) { taken = input::key(w, 0, code, keyChar(e)); });
    if (!taken && code == KeyEsc) deliver(*v_, [](Window& w) { input::closeRequested(w); });
  }
  // Moves and sizes the runtime does not know yet are the user's.
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    if (!v_ || !v_->placed) return;
    const long x = v_->du.toUnitsX(pos().x()), y = v_->du.toUnitsY(pos().y());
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
    if (s & Qt::WindowMinimized) deliver(*v_, [](Window& w) { input::iconized(w); });
    else if (s & Qt::WindowMaximized) deliver(*v_, [](Window& w) { input::maximized(w); });
    else deliver(*v_, [](Window& w) { input::restored(w); });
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
      if (n && takesText(kind)) commitIfEdited(*v, n);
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
    return mouse(*v, n, kind, m, o);
  }

 private:
  bool key(QtBackend::View& v, int n, ControlKind kind, QKeyEvent* e) {
    const int code = keyCode(e);
    if (code == 0) return false;
    const int base = code & 0xFF;
    if (takesText(kind) && (base == KeyEnter || base == KeyTab)) {
      // Multi-line text keeps its Enter as a new line.
      if (!(kind == ControlKind::Text && base == KeyEnter)) commitIfEdited(v, n);
    }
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
  filter_ = std::make_unique<InputFilter>(this);
  clock_.start();
}

QtBackend::~QtBackend() {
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
  QFont f(face.empty() ? QStringLiteral("Liberation Sans")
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

void QtBackend::placeWindow(View& v) {
  Window& w = *v.window;
  Syncing guard(v);
  v.frame->setWindowTitle(windowText(w.property(0, PropText)));
  if (QImage icon = loadPicture(w.property(0, PropIcon)); !icon.isNull())
    v.frame->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  if (long c = w.propertyInt(0, PropColor); w.hasProperty(0, PropColor) && c != ColorNone) {
    QPalette pal = v.client->palette();
    pal.setColor(QPalette::Window, colourOf(c));
    v.client->setPalette(pal);
    v.client->setAutoFillBackground(true);
  }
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
  if (!centred) {
    v.frame->move(v.du.toPixelsX(static_cast<int>(x)), v.du.toPixelsY(static_cast<int>(y)));
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    QRect r(QPoint(0, 0), v.frame->frameGeometry().size());
    r.moveCenter(area.center());
    v.frame->move(r.topLeft());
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
        if (a != v.actions.end()) before = a->second;
        else if (auto sm = v.menus.find(d.number); sm != v.menus.end()) before = sm->second->menuAction();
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
  syncVisibility(v);
}

void QtBackend::buildControl(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  if (!c) return;
  // The place a control sits on: the toolbar for its own controls, else the client area.
  QWidget* parent = v.client;
  for (const Control* p = w.control(c->parent); p; p = w.control(p->parent))
    if (p->kind == ControlKind::ToolBar && v.toolArea) parent = v.toolArea;

  QWidget* widget = nullptr;
  auto addAction = [&](QAction* a) {
    v.actions[n] = a;
    QObject::connect(a, &QAction::triggered, v.frame, [&v, n, this] {
      View* live = view(*v.window);
      if (!live) return;
      commitEdits(*live);
      deliver(*live, [n](Window& win) { input::press(win, n, KeyMouseLeftClick); });
    });
  };

  switch (c->kind) {
    case ControlKind::MenuBar:
      v.menuBar = v.frame->menuBar();
      return;
    case ControlKind::Menu: {
      QMenu* menu = nullptr;
      auto parentMenu = v.menus.find(c->parent);
      if (parentMenu != v.menus.end()) menu = parentMenu->second->addMenu(QString());
      else menu = v.frame->menuBar()->addMenu(QString());
      v.menus[n] = menu;
      return;
    }
    case ControlKind::Item: {
      auto parentMenu = v.menus.find(c->parent);
      QAction* a = nullptr;
      if (parentMenu != v.menus.end()) a = parentMenu->second->addAction(QString());
      else a = v.frame->menuBar()->addAction(QString());
      addAction(a);
      return;
    }
    case ControlKind::ToolBar: {
      // The toolbar sits on the client area at its place, above what the
      // structure puts under it; its controls are placed inside it.
      auto* bar = new QFrame(v.client);
      bar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
      bar->setAutoFillBackground(true);
      bar->setObjectName(QStringLiteral("control%1").arg(n));
      bar->installEventFilter(filter_.get());
      bar->setFocusPolicy(Qt::NoFocus);
      v.toolArea = bar;
      v.toolBarControl = n;
      v.controlOf[bar] = n;
      v.widgets[n] = bar;
      return;
    }
    case ControlKind::String:
    case ControlKind::VariableString:
    case ControlKind::Prompt: {
      auto* l = new QLabel(parent);
      l->setTextFormat(Qt::PlainText);
      widget = l;
      break;
    }
    case ControlKind::Entry: {
      auto* e = new QLineEdit(parent);
      for (const Attribute& a : c->attributes)
        if (a.name == "PASSWORD") e->setEchoMode(QLineEdit::Password);
      widget = e;
      break;
    }
    case ControlKind::Text: {
      auto* t = new QPlainTextEdit(parent);
      t->setTabChangesFocus(true);
      widget = t;
      break;
    }
    case ControlKind::Button: {
      auto* b = new QPushButton(parent);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, b, [this, &v, n] { deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); }); });
      widget = b;
      break;
    }
    case ControlKind::Check: {
      auto* b = new QCheckBox(parent);
      QObject::connect(b, &QCheckBox::clicked, b, [this, &v, n] {
        deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
        sync(v, n);  // shows the value the runtime gave the variable
      });
      widget = b;
      break;
    }
    case ControlKind::Radio: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the option's value decides which radio is on
      const int option = c->parent;
      QObject::connect(b, &QRadioButton::clicked, b, [this, &v, n, option] {
        deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
        sync(v, option);
      });
      widget = b;
      break;
    }
    case ControlKind::Option:
    case ControlKind::Group: {
      auto* g = new QGroupBox(parent);
      g->setFocusPolicy(Qt::NoFocus);
      widget = g;
      break;
    }
    case ControlKind::List: {
      if (isDropList(w, n)) {
        auto* combo = new QComboBox(parent);
        // A choice, by the mouse or the keys, is the chosen row: the item's
        // text, EVENT:NewSelection and EVENT:Accepted, as on every backend.
        QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [&v, n](int index) {
          deliver(v, [&](Window& win) { input::selectRow(win, n, index + 1, v.lastKeyCode); });
        });
        widget = combo;
        break;
      }
      auto* list = new ListView(parent);
      list->onScroll = [this, &v, n](ListScroll s) {
        static const Event events[] = {Event::ScrollUp, Event::ScrollDown, Event::PageUp,
                                       Event::PageDown, Event::ScrollTop,  Event::ScrollBottom};
        deliver(v, [&](Window& win) { input::scroll(win, n, events[static_cast<int>(s)]); });
      };
      list->onThumbDrag = [this, &v, n](int pos) { deliver(v, [&](Window& win) { input::scrollDrag(win, n, pos); }); };
      list->onClick = [this, &v, n, list](int row, Qt::MouseButton button, bool dbl) {
        const int code = mouseKeyCode(button, dbl, QGuiApplication::keyboardModifiers());
        if (code == 0) return;
        // A click below the rows keeps the highlighted row (0 on an empty list):
        // a right click there still asks for the list's popup.
        const int target = row > 0 ? row : list->selected();
        deliver(v, [&](Window& win) { input::selectRow(win, n, target, code); });
      };
      widget = list;
      break;
    }
    case ControlKind::Combo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setCompleter(nullptr);  // what the user types stands until it is committed
      // A choice from the drop list: a bound combo takes it as the chosen row
      // (EVENT:NewSelection, EVENT:Accepted), as on every backend. Leaving
      // the box with typed text that names an item also comes here, after the
      // commit on leaving: the runtime then shows that text already and
      // nothing more is handed over.
      QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [&v, n, combo](int index) {
        const Control* c = v.window->control(n);
        const std::string chosen = fromQt(combo->itemText(index));
        if (!c || text::trimRight(c->shown) == text::trimRight(chosen)) return;
        const bool bound = c->variable != nullptr;
        deliver(v, [&](Window& win) {
          if (bound) input::selectRow(win, n, index + 1, v.lastKeyCode);
          else input::commit(win, n, chosen);
        });
      });
      QObject::connect(combo, &QComboBox::editTextChanged, combo, [&v, combo] {
        if (v.syncing == 0) combo->setProperty("tolveEdited", true);
      });
      widget = combo;
      break;
    }
    case ControlKind::Spin: {
      // Typed text goes to the runtime on Enter, Tab or leaving the box; a
      // step of the arrows at once.
      auto* spin = new SpinBox(parent);
      spin->onStepped([&v, n] {
        if (v.syncing == 0) commitIfEdited(v, n);
      });
      widget = spin;
      break;
    }
    case ControlKind::Sheet: {
      auto* tabs = new QTabWidget(parent);
      QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, &v, n](int index) {
        if (v.syncing != 0) return;
        deliver(v, [&](Window& win) { input::selectTab(win, n, index + 1); });
        sync(v, n);  // the runtime's choice stands
      });
      widget = tabs;
      break;
    }
    case ControlKind::Tab: {
      auto* sheet = dynamic_cast<QTabWidget*>(v.widgets.count(c->parent) ? v.widgets[c->parent] : nullptr);
      if (!sheet) return;
      Syncing guard(v);
      auto* page = new QWidget;
      page->setProperty("tolveTab", n);
      sheet->addTab(page, QString());
      // The tab's controls sit on the client area at their window places; the
      // page itself stays empty.
      return;
    }
    case ControlKind::Progress:
      widget = new QProgressBar(parent);
      static_cast<QProgressBar*>(widget)->setTextVisible(false);
      break;
    case ControlKind::Box:
      widget = new BoxWidget(parent);
      break;
    case ControlKind::Line:
      widget = new LineWidget(parent);
      break;
    case ControlKind::Panel: {
      auto* f = new QFrame(parent);
      f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      widget = f;
      break;
    }
    case ControlKind::Image:
      widget = new ImageWidget(parent);
      break;
    case ControlKind::Region:
      widget = new RegionWidget(parent);
      break;
    default:
      return;
  }
  widget->setObjectName(QStringLiteral("control%1").arg(n));
  widget->installEventFilter(filter_.get());
  if (takesFocus(c->kind) || c->kind == ControlKind::List) {
    widget->setFocusPolicy(Qt::StrongFocus);
  } else if (c->kind != ControlKind::Option && c->kind != ControlKind::Group) {
    widget->setFocusPolicy(Qt::NoFocus);
  }
  bool boxed = false;
  for (const Attribute& a : c->attributes) {
    Qt::Alignment align = a.name == "RIGHT" ? Qt::AlignRight : a.name == "CENTER" ? Qt::AlignHCenter
                          : a.name == "LEFT" ? Qt::AlignLeft : Qt::Alignment();
    if (align) {
      if (auto* e = dynamic_cast<QLineEdit*>(widget)) e->setAlignment(align | Qt::AlignVCenter);
      if (auto* l = dynamic_cast<QLabel*>(widget)) l->setAlignment(align | Qt::AlignVCenter);
    }
    boxed = boxed || a.name == "BOXED";
    // SKIP: reached by the mouse, passed over by Tab.
    if (a.name == "SKIP" && widget->focusPolicy() != Qt::NoFocus) widget->setFocusPolicy(Qt::ClickFocus);
  }
  if (c->kind == ControlKind::Option && !boxed) {
    // An option group without BOXED shows only its radios.
    widget->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
    widget->setProperty("tolveUnboxed", true);
  }
  v.widgets[n] = widget;
  v.controlOf[widget] = n;
  // The parts that take the mouse in the control's place: a list's or a
  // text's viewport, the typing field of a spin box or combo.
  QWidget* mousePart = nullptr;
  if (auto* area = dynamic_cast<QAbstractScrollArea*>(widget)) mousePart = area->viewport();
  else if (c->kind == ControlKind::Spin || c->kind == ControlKind::Combo) mousePart = widget->findChild<QLineEdit*>();
  if (mousePart) {
    mousePart->installEventFilter(filter_.get());
    v.controlOf[mousePart] = n;
  }
  if (c->kind == ControlKind::Option) {
    auto* group = new QButtonGroup(widget);
    group->setExclusive(false);
    v.groups[n] = group;
  }
  if (c->kind == ControlKind::Radio) {
    if (auto g = v.groups.find(c->parent); g != v.groups.end()) g->second->addButton(static_cast<QRadioButton*>(widget));
  }
}

// Sets every property of a control on its widget.
void QtBackend::applyAll(View& v, int n) {
  static const Prop props[] = {PropText,    PropTip,      PropIcon,     PropFontName, PropColor,  PropFillColor,
                               PropDisabled, PropReadOnly, PropRangeLow, PropFrom,     PropChecked, PropIconList,
                               PropVScroll,  PropCursor,   PropImageData, PropVScrollPos, PropDefault,
                               PropColumnText, PropFlat};
  for (Prop p : props) propertyChanged(*v.window, n, p, 0);
  place(v, n);
  sync(v, n);
}

// Places a control where its structure (or the program) puts it.
void QtBackend::place(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  if (!c) return;
  Syncing guard(v);
  auto it = v.widgets.find(n);
  if (it == v.widgets.end()) return;
  QWidget* widget = it->second;
  long x = w.propertyInt(n, PropXPos), y = w.propertyInt(n, PropYPos);
  long width = w.propertyInt(n, PropWidth), height = w.propertyInt(n, PropHeight);
  const bool naturalW = !w.hasProperty(n, PropWidth) || width == DefaultExtent;
  const bool naturalH = !w.hasProperty(n, PropHeight) || height == DefaultExtent;
  if (auto* line = dynamic_cast<LineWidget*>(widget)) {
    // A line's size may be negative: it then runs up or to the left.
    line->rising = (width < 0) != (height < 0);
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
  }
  QRect r = v.du.toPixels(static_cast<int>(x), static_cast<int>(y), naturalW ? 0 : static_cast<int>(width),
                          naturalH ? 0 : static_cast<int>(height));
  QSize hint = widget->sizeHint();
  if (naturalW) r.setWidth(hint.width());
  if (naturalH) r.setHeight(hint.height());
  if (dynamic_cast<LineWidget*>(widget)) r.setSize(r.size().expandedTo(QSize(1, 1)));
  widget->setGeometry(r);
  if (widget == v.toolArea) widget->raise();
}

// Shows the control's current value: its shown text, a list's rows, a check's state...
void QtBackend::sync(View& v, int n) {
  Window& w = *v.window;
  const Control* c = w.control(n);
  if (!c) return;
  Syncing guard(v);
  QWidget* widget = v.widgets.count(n) ? v.widgets[n] : nullptr;
  switch (c->kind) {
    case ControlKind::VariableString:
      if (auto* l = dynamic_cast<QLabel*>(widget)) {
        l->setText(inSymbolFace(w, n) ? symbolText(text::trimRight(c->shown)) : toQt(text::trimRight(c->shown)));
        if (!w.hasProperty(n, PropWidth) || w.propertyInt(n, PropWidth) == DefaultExtent) place(v, n);
      }
      break;
    case ControlKind::Entry:
      if (auto* e = dynamic_cast<QLineEdit*>(widget)) {
        QString t = toQt(text::trimRight(c->shown));
        if (e->text() != t) e->setText(t);
        e->setModified(false);
      }
      break;
    case ControlKind::Text:
      if (auto* t = dynamic_cast<QPlainTextEdit*>(widget)) {
        QString s = toQt(text::trimRight(c->shown));
        if (t->toPlainText() != s) t->setPlainText(s);
        t->document()->setModified(false);
      }
      break;
    case ControlKind::Spin:
      // The runtime's text as its picture shows it: a blank value stays blank.
      if (auto* s = dynamic_cast<SpinBox*>(widget)) {
        s->setPicture(w.property(n, PropPicture));
        s->setShown(toQt(text::trim(c->shown)));
      }
      break;
    case ControlKind::Combo:
      if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        combo->setEditText(toQt(text::trimRight(c->shown)));
        combo->setProperty("tolveEdited", false);
      }
      break;
    case ControlKind::Check:
      if (auto* b = dynamic_cast<QCheckBox*>(widget)) b->setChecked(w.isChecked(n));
      break;
    case ControlKind::Radio:
      if (auto* b = dynamic_cast<QRadioButton*>(widget)) b->setChecked(w.isChecked(n));
      break;
    case ControlKind::Option:
      for (int m : w.order()) {
        const Control* r = w.control(m);
        if (r && r->parent == n && r->kind == ControlKind::Radio) sync(v, m);
      }
      break;
    case ControlKind::Progress:
      if (auto* p = dynamic_cast<QProgressBar*>(widget)) {
        long low = w.propertyInt(n, PropRangeLow), high = w.propertyInt(n, PropRangeHigh);
        if (!w.hasProperty(n, PropRangeHigh)) low = 0, high = 100;
        p->setRange(static_cast<int>(low), static_cast<int>(std::max(low, high)));
        long value = c->variable ? static_cast<long>(c->variable->number().toInt()) : w.propertyInt(n, PropProgress);
        p->setValue(static_cast<int>(std::clamp(value, low, std::max(low, high))));
      }
      break;
    case ControlKind::Sheet:
      if (auto* tabs = dynamic_cast<QTabWidget*>(widget)) {
        int chosen = static_cast<int>(w.propertyInt(n, PropSelected));
        if (chosen >= 1 && chosen <= tabs->count()) tabs->setCurrentIndex(chosen - 1);
        syncVisibility(v);
      }
      break;
    case ControlKind::List:
      if (auto* list = dynamic_cast<ListView*>(widget)) {
        std::vector<ListRow> rows;
        if (!w.listSource(n) && w.hasProperty(n, PropFrom)) {
          // Fixed items.
          for (const QString& item : toQt(w.property(n, PropFrom)).split(QLatin1Char('|')))
            rows.push_back(ListRow{QStringList{item}, {}});
        }
        if (ListSource* src = w.listSource(n)) {
          const int count = src->rows();
          const int columns = std::max<int>(1, static_cast<int>(w.columns(n).size()));
          rows.reserve(static_cast<size_t>(count));
          for (int r = 1; r <= count; ++r) {
            ListRow row;
            for (int col = 1; col <= columns; ++col) {
              row.cells << toQt(text::trimRight(src->cell(r, col)));
              row.icons.push_back(src->icon(r, col));
            }
            rows.push_back(std::move(row));
          }
        }
        list->setRows(std::move(rows));
        list->setSelected(static_cast<int>(w.propertyInt(n, PropSelected)));
      } else if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        int index = combo->findText(toQt(text::trimRight(c->shown)));
        combo->setCurrentIndex(index);
      }
      break;
    default:
      break;
  }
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
      if (auto* list = dynamic_cast<ListView*>(widget)) {
        list->onScroll = nullptr;
        list->onThumbDrag = nullptr;
        list->onKey = nullptr;
        list->onClick = nullptr;
      }
      if (auto* spin = dynamic_cast<SpinBox*>(widget)) spin->onStepped(nullptr);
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
        placeWindow(*v);
        break;
      case PropXPos:
      case PropYPos:
        v->frame->move(v->du.toPixelsX(static_cast<int>(w.propertyInt(0, PropXPos))),
                       v->du.toPixelsY(static_cast<int>(w.propertyInt(0, PropYPos))));
        break;
      case PropWidth:
      case PropHeight: {
        QSize size(v->du.toPixelsX(static_cast<int>(w.propertyInt(0, PropWidth))),
                   v->du.toPixelsY(static_cast<int>(w.propertyInt(0, PropHeight))));
        if (isSet(w, 0, PropResizable)) {
          QSize extra = v->frame->size() - v->client->size();
          v->frame->resize(size + extra);
        } else {
          v->client->setFixedSize(size);
          v->frame->adjustSize();
        }
        break;
      }
      case PropStatusZoneText:
        if (index >= 1 && index <= static_cast<int>(v->zones.size()))
          v->zones[static_cast<size_t>(index - 1)]->setText(windowText(value));
        break;
      case PropCursor:
        if (value.empty()) v->frame->unsetCursor();
        else v->frame->setCursor(value == CursorWait ? QCursor(Qt::WaitCursor) : QCursor(Qt::ArrowCursor));
        break;
      case PropMaximized:
        v->frame->setWindowState(value == "1" ? Qt::WindowMaximized : Qt::WindowNoState);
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
  QMenu* menu = v->menus.count(n) ? v->menus[n] : nullptr;
  const QString shown = controlText(w, n, w.property(n, PropText));
  switch (p) {
    case PropText:
      if (action) action->setText(shown);
      if (menu) menu->setTitle(shown);
      if (c->kind == ControlKind::Tab) {
        if (auto* sheet = dynamic_cast<QTabWidget*>(v->widgets.count(c->parent) ? v->widgets[c->parent] : nullptr)) {
          for (int i = 0; i < sheet->count(); ++i)
            if (sheet->widget(i)->property("tolveTab").toInt() == n) sheet->setTabText(i, shown);
        }
      }
      if (!widget) break;
      if (auto* l = dynamic_cast<QLabel*>(widget); l && c->kind != ControlKind::VariableString) {
        // A prompt's access key selects the control after it; a string shows
        // its text as it stands ("Names & Information").
        QWidget* buddy = nullptr;
        if (c->kind == ControlKind::Prompt) {
          const std::vector<int> order = w.order();
          auto self = std::find(order.begin(), order.end(), n);
          for (auto it = self; it != order.end() && !buddy; ++it) {
            const Control* d = w.control(*it);
            if (*it != n && d && takesFocus(d->kind) && v->widgets.count(*it)) buddy = v->widgets[*it];
          }
        }
        if (buddy) {
          l->setTextFormat(Qt::PlainText);
          l->setText(shown);
          l->setBuddy(buddy);
        } else if (c->kind == ControlKind::String) {
          l->setText(shown);
        } else {
          QString plain = shown;
          plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
          plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
          l->setText(plain);
        }
      }
      else if (auto* b = dynamic_cast<QAbstractButton*>(widget)) b->setText(shown);
      else if (auto* g = dynamic_cast<QGroupBox*>(widget)) g->setTitle(g->property("tolveUnboxed").toBool() ? QString() : shown);
      else if (auto* img = dynamic_cast<ImageWidget*>(widget)) {
        if (!w.hasProperty(n, PropImageData)) img->setImage(loadPicture(value));
        place(*v, n);
      }
      break;
    case PropImageData:
      if (auto* img = dynamic_cast<ImageWidget*>(widget); img && w.hasProperty(n, PropImageData)) {
        img->setImage(decodePicture(value));
        place(*v, n);
      }
      break;
    case PropTip:
      if (widget) widget->setToolTip(windowText(value));
      if (action) action->setToolTip(windowText(value));
      break;
    case PropIcon:
      if (auto* b = dynamic_cast<QPushButton*>(widget)) {
        QImage icon = loadPicture(value);
        b->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
        if (!icon.isNull()) b->setIconSize(icon.size().boundedTo(b->size().isEmpty() ? icon.size() : b->size() - QSize(4, 4)));
      }
      break;
    case PropFontName:
    case PropFontSize:
    case PropFontStyle:
    case PropFontColor:
      if (widget && (w.hasProperty(n, PropFontName) || w.hasProperty(n, PropFontSize) ||
                     w.hasProperty(n, PropFontStyle))) {
        QFont f = fontFor(w.hasProperty(n, PropFontName) ? w.property(n, PropFontName) : w.property(0, PropFontName),
                          w.hasProperty(n, PropFontSize) ? w.propertyInt(n, PropFontSize) : w.propertyInt(0, PropFontSize),
                          w.propertyInt(n, PropFontStyle));
        widget->setFont(f);
      }
      // A text drawn in the "Symbol" face, or no longer, is shown anew.
      if (p == PropFontName && c->kind != ControlKind::Image) {
        if (c->kind == ControlKind::VariableString) sync(*v, n);
        else if (w.hasProperty(n, PropText)) propertyChanged(w, n, PropText, 0);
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
    case PropFillColor:
      if (auto* box = dynamic_cast<BoxWidget*>(widget)) {
        if (w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone)
          box->border = colourOf(w.propertyInt(n, PropColor));
        box->fill = w.hasProperty(n, PropFillColor) && w.propertyInt(n, PropFillColor) != ColorNone
                        ? colourOf(w.propertyInt(n, PropFillColor))
                        : QColor();
        box->update();
      } else if (auto* line = dynamic_cast<LineWidget*>(widget)) {
        if (w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone)
          line->colour = colourOf(w.propertyInt(n, PropColor));
        line->update();
      } else if (c->kind == ControlKind::Panel && p == PropFillColor && widget && w.hasProperty(n, PropFillColor) &&
                 w.propertyInt(n, PropFillColor) != ColorNone) {
        QPalette pal = widget->palette();
        pal.setColor(QPalette::Window, colourOf(w.propertyInt(n, PropFillColor)));
        widget->setPalette(pal);
        widget->setAutoFillBackground(true);
      } else if (widget && p == PropColor && w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone) {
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
      break;
    case PropReadOnly:
      if (auto* e = dynamic_cast<QLineEdit*>(widget)) e->setReadOnly(isSet(w, n, PropReadOnly));
      if (auto* t = dynamic_cast<QPlainTextEdit*>(widget)) t->setReadOnly(isSet(w, n, PropReadOnly));
      if (auto* s = dynamic_cast<SpinBox*>(widget)) s->setReadOnly(isSet(w, n, PropReadOnly));
      break;
    case PropRangeLow:
    case PropRangeHigh:
      if (auto* s = dynamic_cast<SpinBox*>(widget)) {
        if (w.hasProperty(n, PropRangeHigh))
          s->setRange(Decimal(w.propertyInt(n, PropRangeLow)), Decimal(w.propertyInt(n, PropRangeHigh)));
        else
          s->setRange(std::nullopt, std::nullopt);
      }
      if (c->kind == ControlKind::Progress) sync(*v, n);
      break;
    case PropProgress:
      sync(*v, n);
      break;
    case PropPicture:
      if (c->kind == ControlKind::Spin) sync(*v, n);
      break;
    case PropFrom:
      if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
        combo->clear();
        if (!value.empty()) combo->addItems(toQt(value).split(QLatin1Char('|')));
      }
      sync(*v, n);
      break;
    case PropChecked:
      if (action) {
        bool checkable = false;
        for (const Attribute& a : c->attributes) checkable = checkable || a.name == "CHECK";
        action->setCheckable(checkable || w.hasProperty(n, PropChecked));
        action->setChecked(isSet(w, n, PropChecked));
      }
      break;
    case PropIconList:
      if (auto* list = dynamic_cast<ListView*>(widget)) {
        std::vector<QIcon> icons;
        for (int i = 1; w.hasProperty(n, PropIconList, i); ++i) {
          QImage img = loadPicture(w.property(n, PropIconList, i));
          icons.push_back(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
        }
        list->setIcons(std::move(icons));
      }
      break;
    case PropColumnText:
      if (auto* list = dynamic_cast<ListView*>(widget)) {
        QStringList headers;
        std::vector<ListColumn> columns;
        bool any = false;
        const auto cols = w.columns(n);
        for (size_t i = 0; i < cols.size(); ++i) {
          QString h = windowText(w.property(n, PropColumnText, static_cast<int>(i + 1)));
          any = any || !h.isEmpty();
          headers << h;
          ListColumn col;
          col.width = i + 1 < cols.size() ? v->du.toPixelsX(static_cast<int>(cols[i].width)) : 0;
          col.align = cols[i].align == 'R' ? Qt::AlignRight : cols[i].align == 'C' ? Qt::AlignHCenter : Qt::AlignLeft;
          col.hasIcon = cols[i].icons;
          columns.push_back(col);
        }
        list->setColumns(std::move(columns));
        list->setHeaders(any ? headers : QStringList());
      }
      break;
    case PropSelected:
      sync(*v, n);
      break;
    case PropVScroll:
      if (auto* list = dynamic_cast<ListView*>(widget)) list->setScrollBarShown(isSet(w, n, PropVScroll));
      break;
    case PropVScrollPos:
      if (auto* list = dynamic_cast<ListView*>(widget)) list->setThumb(static_cast<int>(w.propertyInt(n, PropVScrollPos)));
      break;
    case PropXPos:
    case PropYPos:
    case PropWidth:
    case PropHeight:
      place(*v, n);
      if (c->kind == ControlKind::ToolBar) {
        for (int m : w.order())
          if (const Control* d = w.control(m); d && d->parent == n) place(*v, m);
      }
      break;
    case PropCursor:
      if (widget) {
        if (value.empty()) widget->unsetCursor();
        else widget->setCursor(value == CursorWait ? Qt::WaitCursor : Qt::PointingHandCursor);
      }
      break;
    case PropDefault:
      if (auto* b = dynamic_cast<QPushButton*>(widget)) b->setDefault(isSet(w, n, PropDefault));
      break;
    case PropFlat:
      if (auto* b = dynamic_cast<QPushButton*>(widget)) b->setFlat(isSet(w, n, PropFlat));
      break;
    default:
      break;
  }
}

std::optional<std::string> QtBackend::readProperty(const Window& w, int n, Prop p, int /*index*/) {
  View* v = view(w);
  if (!v) return std::nullopt;
  auto it = v->widgets.find(n);
  QWidget* widget = it == v->widgets.end() ? nullptr : it->second;
  switch (p) {
    case PropVisibleRows:
      if (auto* list = dynamic_cast<ListView*>(widget)) return std::to_string(list->visibleRows());
      break;
    case PropWidth:
    case PropHeight:
      // A control placed at its natural size: the size it has.
      if (widget && n != 0 && (!w.hasProperty(n, p) || w.propertyInt(n, p) == DefaultExtent))
        return std::to_string(p == PropWidth ? v->du.toUnitsX(widget->width()) : v->du.toUnitsY(widget->height()));
      break;
    case PropMaxWidth:
      if (auto* img = dynamic_cast<ImageWidget*>(widget)) return std::to_string(v->du.toUnitsX(img->image().width()));
      break;
    case PropMaxHeight:
      if (auto* img = dynamic_cast<ImageWidget*>(widget)) return std::to_string(v->du.toUnitsY(img->image().height()));
      break;
    default:
      break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Waiting for input

void QtBackend::waitForInput(Window& w, std::optional<long long> until) {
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
  box.setText(body);
  switch (r.icon) {
    case IconWarning: box.setIcon(QMessageBox::Warning); break;
    case IconQuestion: box.setIcon(QMessageBox::Question); break;
    case IconHand: box.setIcon(QMessageBox::Critical); break;
    case IconInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  struct Choice { int value; QMessageBox::StandardButton button; };
  static const Choice choices[] = {
      {ButtonOk, QMessageBox::Ok},         {ButtonYes, QMessageBox::Yes},       {ButtonNo, QMessageBox::No},
      {ButtonAbort, QMessageBox::Abort},   {ButtonRetry, QMessageBox::Retry},   {ButtonIgnore, QMessageBox::Ignore},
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
    // Asks before replacing an existing file.
    chosen = QFileDialog::getSaveFileName(parent, title, start, fileFilter(r.filters));
  } else {
    chosen = QFileDialog::getOpenFileName(parent, title, start, fileFilter(r.filters));
  }
  if (chosen.isEmpty()) return std::nullopt;
  return fromQt(chosen);
}

std::optional<PrinterChoice> QtBackend::printerDialog(const std::string& title, const PrinterChoice& current) {
  QPrinter printer;
  if (!current.printer.empty()) printer.setPrinterName(toQt(current.printer));
  printer.setCopyCount(std::max(1, current.copies));
  printer.setCollateCopies(current.collate);
  if (current.toFile) printer.setOutputFileName(toQt(current.fileName));
  QPrintDialog dialog(&printer, innermostFrame(*this));
  dialog.setWindowTitle(toQt(title));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrinterChoice out;
  out.printer = fromQt(printer.printerName());
  out.copies = printer.copyCount();
  out.collate = printer.collateCopies();
  out.fileName = fromQt(printer.outputFileName());
  out.toFile = !out.fileName.empty();
  return out;
}

void QtBackend::setClipboard(std::string_view t) { QGuiApplication::clipboard()->setText(toQt(t)); }

std::string QtBackend::clipboard() { return fromQt(QGuiApplication::clipboard()->text()); }

void QtBackend::setCursor(std::string_view cursor) {
  if (cursor_ == CursorWait) QGuiApplication::restoreOverrideCursor();
  cursor_ = std::string(cursor);
  if (cursor_ == CursorWait) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtBackend::beep(int, int) { QApplication::beep(); }

}  // namespace tolve::ui::qt
