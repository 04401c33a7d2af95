// RADIO: one choice of an OPTION group; the option's value decides which
// radio is on, so Qt's own exclusiveness stays off.
#include <QButtonGroup>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/fitted_text.h"

namespace tolve::ui::qt {
namespace {

// Its text condensed when it needs more room than its place gives (fitted_text.h).
class FittedRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QStyleOptionButton o;
    initStyleOption(&o);
    if (!paintFittedCheck(*this, o, true)) QRadioButton::paintEvent(e);
  }
};

class RadioAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* b = new FittedRadioButton(parent);
    b->setAutoExclusive(false);
    const int option = v.window->control(n)->parent;
    QObject::connect(b, &QRadioButton::clicked, b, [&v, n, option] {
      deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
      ViewAccess::sync(v, option);
    });
    if (auto g = v.groups.find(option); g != v.groups.end()) g->second->addButton(b);
    return b;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    if (auto* b = dynamic_cast<QRadioButton*>(widget)) b->setChecked(v.window->isChecked(n));
  }
  QRect placement(View& v, int n, QWidget* widget) const override {
    QRect r = ControlAdapter::placement(v, n, widget);
    r.setWidth(textRoom(v, n, r));
    return r;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (auto* b = dynamic_cast<QRadioButton*>(widget); b && p == PropText)
      b->setText(controlText(*v.window, n, v.window->property(n, PropText)));
    return false;
  }
};

}  // namespace

const ControlAdapter& radioAdapter() {
  static const RadioAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
