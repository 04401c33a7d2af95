// STRING, VARIABLE STRING (a string showing a variable) and PROMPT: a label.
// A prompt's access key selects the control after it; a string shows its text
// as it stands ("Names & Information"); a variable string shows its variable.
#include <QLabel>
#include <QPainter>
#include <QStyle>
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
    if (text().isEmpty() || wordWrap() || fittedWidth(fontMetrics(), text(), INT_MAX, flags != 0) <= room.width())
      return QLabel::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    // A place tall enough for more lines takes them; else the line is condensed.
    const int wrapped = static_cast<int>(alignment()) | flags | Qt::TextWordWrap;
    // (the last line's descenders may touch its edge)
    const QRect lines = fontMetrics().boundingRect(room, wrapped, text());
    if (room.height() >= 2 * fontMetrics().height() && lines.width() <= room.width() &&
        lines.height() <= room.height() + fontMetrics().descent())
      p.drawText(room, wrapped, text());
    else
      drawFitted(p, room, static_cast<int>(alignment()) | flags | Qt::TextSingleLine, text());
  }
};

// Kinds a label at its natural width must not run into.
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

class LabelAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* l = new FittedLabel(parent);
    l->setTextFormat(Qt::PlainText);
    if (Qt::Alignment align = alignmentOf(*v.window->control(n))) l->setAlignment(align | Qt::AlignVCenter);
    return l;
  }
  // A label ends a little before the next control on its line begins (its
  // text then drawn condensed), as a grid of labels needs: at its natural
  // width, and where the structure itself lets it run into its neighbour.
  QRect placement(View& v, int n, QWidget* widget) const override {
    constexpr int kGap = 2;  // pixels between a text and the next control
    QRect r = ControlAdapter::placement(v, n, widget);
    const Window& w = *v.window;
    int room = r.width();
    const int holder = w.control(n)->parent;  // the controls shown with it: those of its own holder (tab, group)
    for (const auto& [m, other] : v.widgets) {
      const Control* d = w.control(m);
      if (m == n || !d || d->parent != holder || !showsText(d->kind)) continue;
      const QRect o =
          v.du.toPixels(static_cast<int>(w.propertyInt(m, PropXPos)), static_cast<int>(w.propertyInt(m, PropYPos)), 1,
                        std::max(1, static_cast<int>(w.propertyInt(m, PropHeight))));
      if (o.left() > r.left() && o.top() < r.bottom() && o.top() + o.height() > r.top())
        room = std::min(room, o.left() - r.left() - kGap);
    }
    r.setWidth(std::max(1, room));
    return r;
  }
};

class StringAdapter : public LabelAdapter {
 public:
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (p != PropText) return false;
    if (auto* l = dynamic_cast<QLabel*>(widget)) l->setText(controlText(*v.window, n, v.window->property(n, PropText)));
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
      QString plain = shown;
      plain.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
      plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
      l->setText(plain);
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
