// CHECK: a check box; a click toggles the variable in the runtime, which
// then shows the value it gave.
#include <QCheckBox>
#include <QStyleOptionButton>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/fitted_text.h"

namespace tolve::ui::qt {
namespace {

// Its text condensed when it needs more room than its place gives (fitted_text.h).
class FittedCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QStyleOptionButton o;
    initStyleOption(&o);
    if (!paintFittedCheck(*this, o, false)) QCheckBox::paintEvent(e);
  }
};

class CheckAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* b = new FittedCheckBox(parent);
    QObject::connect(b, &QCheckBox::clicked, b, [&v, n] {
      deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
      ViewAccess::sync(v, n);  // shows the value the runtime gave the variable
    });
    return b;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    if (auto* b = dynamic_cast<QCheckBox*>(widget)) b->setChecked(v.window->isChecked(n));
  }
  QRect placement(View& v, int n, QWidget* widget) const override {
    QRect r = ControlAdapter::placement(v, n, widget);
    r.setWidth(textRoom(v, n, r));
    return r;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (auto* b = dynamic_cast<QCheckBox*>(widget); b && p == PropText)
      b->setText(controlText(*v.window, n, v.window->property(n, PropText)));
    return false;
  }
};

}  // namespace

const ControlAdapter& checkAdapter() {
  static const CheckAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
