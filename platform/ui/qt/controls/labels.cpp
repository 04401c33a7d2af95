// STRING, VARIABLE STRING (a string showing a variable) and PROMPT: a label.
// A prompt's access key selects the control after it; a string shows its text
// as it stands ("Names & Information"); a variable string shows its variable.
#include <QLabel>
#include <algorithm>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

class LabelAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    if (Qt::Alignment align = alignmentOf(*v.window->control(n))) l->setAlignment(align | Qt::AlignVCenter);
    return l;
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
