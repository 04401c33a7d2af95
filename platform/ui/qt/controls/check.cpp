// CHECK: a check box; a click toggles the variable in the runtime, which
// then shows the value it gave.
#include <QCheckBox>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

class CheckAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* b = new QCheckBox(parent);
    QObject::connect(b, &QCheckBox::clicked, b, [&v, n] {
      deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
      ViewAccess::sync(v, n);  // shows the value the runtime gave the variable
    });
    return b;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    if (auto* b = dynamic_cast<QCheckBox*>(widget)) b->setChecked(v.window->isChecked(n));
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
