#include "platform/ui/qt/view.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {

QColor colourOf(long rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFF)); }

View* ViewAccess::holding(QtBackend* b, const QWidget* widget) {
  for (auto& [w, v] : b->views_)
    if (widget && v->mainWindow && widget->window() == v->mainWindow) return v.get();
  return nullptr;
}

bool isSet(const Window& w, int n, Prop p) {
  std::string v = w.property(n, p);
  return !v.empty() && v != "0";
}

bool inSymbolFace(const Window& w, int n) {
  return isSymbolFace(w.hasProperty(n, PropFontName) ? w.property(n, PropFontName) : w.property(0, PropFontName));
}

QString controlText(const Window& w, int n, std::string_view value) {
  return inSymbolFace(w, n) ? symbolText(value) : accessKeyText(windowText(value));
}

bool takesText(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Text || k == ControlKind::Spin || k == ControlKind::Combo;
}

bool hasAttribute(const Control& c, std::string_view name) {
  for (const Attribute& a : c.attributes)
    if (a.name == name) return true;
  return false;
}

bool isDropList(const Window& w, int n) {
  const Control* c = w.control(n);
  return c && c->kind == ControlKind::List && hasAttribute(*c, "DROP");
}

Qt::Alignment alignmentOf(const Control& c) {
  Qt::Alignment align;
  for (const Attribute& a : c.attributes) {
    if (a.name == "RIGHT")
      align = Qt::AlignRight;
    else if (a.name == "CENTER")
      align = Qt::AlignHCenter;
    else if (a.name == "LEFT")
      align = Qt::AlignLeft;
  }
  return align;
}

void limitTyping(QLineEdit* line, std::string_view picture) {
  const int width = picture::entryWidth(picture);
  line->setMaxLength(width > 0 ? width : 32767);  // Qt's own bound
}

void styleGroupBox(QGroupBox* box) {
  const QFontMetrics fm(box->font());
  box->setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: %1px; }"
                     "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                     " left: %2px; padding: 0px 2px; }")
          .arg(fm.height() / 2)
          .arg(fm.averageCharWidth()));
}

bool commitIfEdited(View& v, int n) {
  auto it = v.widgets.find(n);
  const Control* c = v.window->control(n);
  const ControlAdapter* adapter = c ? adapterFor(c->kind) : nullptr;
  if (it == v.widgets.end() || !adapter) return true;
  QWidget* widget = it->second;
  std::optional<QString> t = adapter->typed(widget);
  if (!t) return true;
  bool taken = true;
  if (!deliver(v, [&](Window& w) { taken = input::commit(w, n, fromQt(*t)); })) return true;
  adapter->typedTaken(widget);
  return taken;
}

bool commitEdits(View& v) {
  bool all = true;
  for (int n : v.window->order())
    if (const Control* c = v.window->control(n); c && takesText(c->kind)) all = commitIfEdited(v, n) && all;
  return all;
}

QRect placeOf(View& v, int n, QWidget* widget, long x, long y, long width, long height) {
  const Window& w = *v.window;
  const bool naturalW = !w.hasProperty(n, PropWidth) || width == DefaultExtent;
  const bool naturalH = !w.hasProperty(n, PropHeight) || height == DefaultExtent;
  QRect r = v.du.toPixels(static_cast<int>(x), static_cast<int>(y), naturalW ? 0 : static_cast<int>(width),
                          naturalH ? 0 : static_cast<int>(height));
  const QSize hint = widget->sizeHint();
  if (naturalW) r.setWidth(hint.width());
  if (naturalH) r.setHeight(hint.height());
  return r;
}

namespace {

// Kinds a text at its natural width must not run into.
bool showsText(ControlKind k) {
  switch (k) {
    case ControlKind::String:
    case ControlKind::VariableString:
    case ControlKind::Prompt:
    case ControlKind::Entry:
    case ControlKind::Text:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Radio:
    case ControlKind::List:
    case ControlKind::Combo:
    case ControlKind::Spin:
    case ControlKind::Progress:
      return true;
    default:
      return false;
  }
}

// Kinds whose place encloses the controls drawn on them.
bool frames(ControlKind k) {
  return k == ControlKind::Panel || k == ControlKind::Group || k == ControlKind::Sheet || k == ControlKind::Box ||
         k == ControlKind::Option;
}

// Kinds that meet their neighbours (meetNeighbours).
bool meets(ControlKind k) {
  return k == ControlKind::Entry || k == ControlKind::Spin || k == ControlKind::Combo || k == ControlKind::Button;
}

// Kinds placed by textRoom.
bool fitsItsText(ControlKind k) {
  return k == ControlKind::String || k == ControlKind::VariableString || k == ControlKind::Prompt ||
         k == ControlKind::Check || k == ControlKind::Radio;
}

}  // namespace

QRect placeInPixels(const View& v, int m) {
  const Window& w = *v.window;
  auto extent = [&](Prop p) {
    const long e = w.propertyInt(m, p);
    return static_cast<int>(!w.hasProperty(m, p) || e == DefaultExtent || e < 1 ? 1 : e);
  };
  return v.du.toPixels(static_cast<int>(w.propertyInt(m, PropXPos)), static_cast<int>(w.propertyInt(m, PropYPos)),
                       extent(PropWidth), extent(PropHeight));
}

int textRoom(View& v, int n, const QRect& r, int lastWord) {
  constexpr int kGap = 2;  // pixels between a text and the next control
  const Window& w = *v.window;
  const int holder = w.control(n)->parent;  // the controls shown with it: those of its own holder (tab, group)
  int room = r.width();
  for (const auto& [m, other] : v.widgets) {
    const Control* d = w.control(m);
    if (m == n || !d || other->parentWidget() != v.widgets.at(n)->parentWidget()) continue;
    if (!w.isVisible(m)) continue;  // out of sight: it takes no room (shown, the texts are placed again)
    const QRect o = placeInPixels(v, m);
    // The frames it may lie in: a panel, box or group beside it in its
    // holder, and its holders themselves (a group, the sheet of its tab).
    bool holds = d->kind != ControlKind::Sheet && d->parent == holder;
    for (const Control* h = w.control(holder); h && !holds; h = w.control(h->parent)) holds = h->number == m;
    if (frames(d->kind) && holds) {
      // The frame it starts in: its inside ends a little before the frame's right edge.
      if (o.contains(r.topLeft()) && o.width() > 1) room = std::min(room, o.right() - r.left() - 2 * kGap);
    } else if (!frames(d->kind) && d->parent == holder &&
               (showsText(d->kind) || (d->kind == ControlKind::Image && o.left() >= r.left() + lastWord)) &&
               o.left() > r.left() && o.top() < r.bottom() && o.top() + o.height() > r.top()) {
      room = std::min(room, o.left() - r.left() - kGap);
    }
  }
  if (v.widgets.at(n)->parentWidget() == v.client)
    room = std::min(room, v.du.toPixelsX(static_cast<int>(w.propertyInt(0, PropWidth))) - r.left() - kGap);
  return std::max(1, room);
}

void placeDependents(View& v) {
  for (const auto& [n, widget] : v.widgets)
    if (const Control* c = v.window->control(n);
        c && (fitsItsText(c->kind) || meets(c->kind) || c->kind == ControlKind::Image))
      ViewAccess::place(v, n);
}

QRect meetNeighbours(const View& v, int n, QRect r) {
  const Window& w = *v.window;
  const Control* c = w.control(n);
  if (!c || !meets(c->kind) || r.isEmpty()) return r;
  for (const auto& [m, other] : v.widgets) {
    const Control* d = w.control(m);
    if (m == n || !d || !meets(d->kind) || d->parent != c->parent) continue;
    const QRect o = placeInPixels(v, m);
    const int across = std::min(r.right(), o.right()) - std::max(r.left(), o.left()) + 1;
    const int down = std::min(r.bottom(), o.bottom()) - std::max(r.top(), o.top()) + 1;
    if (across <= 0 || down <= 0) continue;
    // A little: at most a third of the smaller of the two, the other way across in full.
    if (down * 3 <= std::min(r.height(), o.height()) && across * 3 > 2 * std::min(r.width(), o.width())) {
      if (o.top() > r.top())
        r.setBottom(o.top() + down / 2 - 1);
      else if (o.top() < r.top())
        r.setTop(r.top() + down / 2);
    } else if (across * 3 <= std::min(r.width(), o.width()) && down * 3 > 2 * std::min(r.height(), o.height())) {
      if (o.left() > r.left())
        r.setRight(o.left() + across / 2 - 1);
      else if (o.left() < r.left())
        r.setLeft(r.left() + across / 2);
    }
  }
  return r;
}

// ---- What every kind does unless it says otherwise

QWidget* ControlAdapter::mousePart(QWidget* widget) const {
  auto* area = dynamic_cast<QAbstractScrollArea*>(widget);
  return area ? area->viewport() : nullptr;
}

void ControlAdapter::sync(View&, int, QWidget*) const {}

bool ControlAdapter::property(View&, int, Prop, QWidget*) const { return false; }

std::optional<std::string> ControlAdapter::read(View&, int, Prop, QWidget*) const { return std::nullopt; }

QRect ControlAdapter::placement(View& v, int n, QWidget* widget) const {
  const Window& w = *v.window;
  return meetNeighbours(v, n,
                        placeOf(v, n, widget, w.propertyInt(n, PropXPos), w.propertyInt(n, PropYPos),
                                w.propertyInt(n, PropWidth), w.propertyInt(n, PropHeight)));
}

std::optional<QString> ControlAdapter::typed(QWidget*) const { return std::nullopt; }

void ControlAdapter::typedTaken(QWidget*) const {}

void ControlAdapter::detach(QWidget*) const {}

}  // namespace tolve::ui::qt
