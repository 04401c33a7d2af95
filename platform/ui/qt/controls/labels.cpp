// STRING, VARIABLE STRING (a string showing a variable) and PROMPT: a label.
// A prompt's access key selects the control after it; a string shows its text
// without access keys ("Names & Information"); a variable string shows its variable.
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <climits>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/fitted_text.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

// A label whose text is wider than its place is drawn condensed (fitted_text.h).
class FittedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* e) override {
    const QRect room = contentsRect();
    const int flags = buddy() ? (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic
                                                                                                 : Qt::TextHideMnemonic)
                              : 0;
    // Blanks at its end need no room.
    QString shown = text();
    while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
    if (shown.isEmpty() || wordWrap() || fittedWidth(fontMetrics(), shown, INT_MAX, flags != 0) <= room.width())
      return QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    // A place tall enough for more lines takes them; else the line is condensed.
    const int wrapped = static_cast<int>(alignment()) | flags | Qt::TextWordWrap;
    // (the last line's descenders may touch its edge)
    const QRect lines = fontMetrics().boundingRect(room, wrapped, shown);
    if (room.height() >= 2 * fontMetrics().height() && lines.width() <= room.width() &&
        lines.height() <= room.height() + fontMetrics().descent())
      p.drawText(room, wrapped, shown);
    else
      drawFitted(p, room, static_cast<int>(alignment()) | flags | Qt::TextSingleLine, shown);
  }
};

class LabelAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* l = new FittedLabel(parent);
    l->setTextFormat(Qt::PlainText);
    const Control& c = *v.window->control(n);
    if (Qt::Alignment align = alignmentOf(c)) l->setAlignment(align | Qt::AlignVCenter);
    // A text covers what lies under it (a sheet's tab, a box's line), unless TRN.
    l->setAutoFillBackground(!hasAttribute(c, "TRN"));
    return l;
  }
  // A label ends a little before the next control on its line begins (its
  // text then drawn condensed), as a grid of labels needs: at its natural
  // width, and where the structure itself lets it run into its neighbour.
  QRect placement(View& v, int n, QWidget* widget) const override {
    QRect r = ControlAdapter::placement(v, n, widget);
    // Where its last word begins: pictures before it lie in its blanks.
    int lastWord = 0;
    if (auto* l = dynamic_cast<QLabel*>(widget)) {
      const QString t = l->text().trimmed();
      const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
      if (blank > 0) lastWord = l->contentsMargins().left() + l->fontMetrics().horizontalAdvance(t.left(blank + 1));
    }
    r.setWidth(textRoom(v, n, r, lastWord));
    showBackdrop(v, n, widget, r);
    return r;
  }

 private:
  // An opaque label takes the colour of what it lies on: a sheet's page, a
  // filled panel or box, else the window.
  static void showBackdrop(View& v, int n, QWidget* widget, const QRect& r) {
    const Window& w = *v.window;
    if (!widget->autoFillBackground() || (w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone))
      return;
    QColor under;
    long area = -1;
    for (const auto& [m, other] : v.widgets) {
      const Control* d = w.control(m);
      if (m == n || !d || other->parentWidget() != widget->parentWidget()) continue;
      QColor colour;
      QRect o = placeInPixels(v, m);
      if (auto* sheet = dynamic_cast<QTabWidget*>(other)) {
        o.setTop(o.top() + sheet->tabBar()->sizeHint().height());  // its page, below its tabs
        colour = pageColour(sheet);
      } else if ((d->kind == ControlKind::Panel || d->kind == ControlKind::Box) && w.hasProperty(m, PropFillColor) &&
                 w.propertyInt(m, PropFillColor) != ColorNone) {
        colour = colourOf(w.propertyInt(m, PropFillColor));
      }
      const long size = static_cast<long>(o.width()) * o.height();
      if (colour.isValid() && o.contains(r.center()) && (area < 0 || size < area)) {
        under = colour;
        area = size;
      }
    }
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, under.isValid() ? under : widget->parentWidget()->palette().color(QPalette::Window));
    widget->setPalette(pal);
  }
  // The colour the style fills a sheet's page with.
  static QColor pageColour(QTabWidget* sheet) {
    QImage page(16, 16, QImage::Format_ARGB32_Premultiplied);
    page.fill(sheet->palette().color(QPalette::Window));
    QPainter p(&page);
    QStyleOptionTabWidgetFrame o;
    o.initFrom(sheet);
    o.rect = page.rect();
    sheet->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, sheet);
    p.end();
    return page.pixelColor(8, 8);
  }
};

class StringAdapter : public LabelAdapter {
 public:
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (p != PropText) return false;
    // No control to reach: no access key, "&&" and a lone "&" as "&".
    if (auto* l = dynamic_cast<QLabel*>(widget)) {
      const QString shown = controlText(*v.window, n, v.window->property(n, PropText));
      l->setText(inSymbolFace(*v.window, n) ? shown : withoutAccessKeys(shown));
    }
    return false;
  }
};

class PromptAdapter : public LabelAdapter {
 public:
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* l = dynamic_cast<QLabel*>(widget);
    if (p != PropText || !l) return false;
    const Window& w = *v.window;
    const QString shown = controlText(w, n, w.property(n, PropText));
    QWidget* buddy = nullptr;
    const std::vector<int> order = w.order();
    for (auto it = std::find(order.begin(), order.end(), n); it != order.end() && !buddy; ++it) {
      const Control* d = w.control(*it);
      if (*it != n && d && takesFocus(d->kind) && v.widgets.count(*it)) buddy = v.widgets[*it];
    }
    if (buddy) {
      l->setTextFormat(Qt::PlainText);
      l->setText(shown);
      l->setBuddy(buddy);
    } else {
      l->setText(withoutAccessKeys(shown));
    }
    return false;
  }
};

class VariableStringAdapter : public LabelAdapter {
 public:
  void sync(View& v, int n, QWidget* widget) const override {
    auto* l = dynamic_cast<QLabel*>(widget);
    if (!l) return;
    const Window& w = *v.window;
    const Control* c = w.control(n);
    l->setText(inSymbolFace(w, n) ? symbolText(text::trimRight(c->shown)) : toQt(text::trimRight(c->shown)));
    if (!w.hasProperty(n, PropWidth) || w.propertyInt(n, PropWidth) == DefaultExtent) ViewAccess::place(v, n);
  }
};

}  // namespace

const ControlAdapter& stringAdapter() {
  static const StringAdapter a;
  return a;
}
const ControlAdapter& promptAdapter() {
  static const PromptAdapter a;
  return a;
}
const ControlAdapter& variableStringAdapter() {
  static const VariableStringAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
