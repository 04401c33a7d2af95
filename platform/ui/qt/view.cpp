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
  return inSymbolFace(w, n) ? symbolText(value) : windowText(value);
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
  return placeOf(v, n, widget, w.propertyInt(n, PropXPos), w.propertyInt(n, PropYPos), w.propertyInt(n, PropWidth),
                 w.propertyInt(n, PropHeight));
}

std::optional<QString> ControlAdapter::typed(QWidget*) const { return std::nullopt; }

void ControlAdapter::typedTaken(QWidget*) const {}

void ControlAdapter::detach(QWidget*) const {}

}  // namespace tolve::ui::qt
