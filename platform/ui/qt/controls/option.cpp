// OPTION: the group of radios choosing one value; drawn as a group box only
// when BOXED.
#include <QButtonGroup>
#include <QGroupBox>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Makes the frame of the group and the button group its radios join. The button group is filed
// under the option's number, where a radio looks for it when created, so the option must be
// created first. Which radio is on is settled by sync, which passes the call on to each radio that
// is its child.
class OptionAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* g = new QGroupBox(parent);
    g->setFocusPolicy(Qt::NoFocus);
    if (!hasAttribute(*v.window->control(n), "BOXED")) {
      g->setStyleSheet(QStringLiteral("QGroupBox { border: none; }"));
      g->setProperty("tolveUnboxed", true);
    } else {
      styleGroupBox(g);
    }
    auto* group = new QButtonGroup(g);
    // Qt will not uncheck the checked button of an exclusive group, so a value matching no radio
    // could not be shown.
    group->setExclusive(false);
    v.groups[n] = group;
    return g;
  }
  void sync(View& v, int n, QWidget*) const override {
    const Window& w = *v.window;
    for (int m : w.order()) {
      const Control* r = w.control(m);
      if (r && r->parent == n && r->kind == ControlKind::Radio) ViewAccess::sync(v, m);
    }
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    // An unboxed option keeps an empty title, whatever its text.
    if (auto* g = dynamic_cast<QGroupBox*>(widget); g && p == PropText)
      g->setTitle(g->property("tolveUnboxed").toBool() ? QString()
                                                       : controlText(*v.window, n, v.window->property(n, PropText)));
    return false;
  }
};

}  // namespace

const ControlAdapter& optionAdapter() {
  static const OptionAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
