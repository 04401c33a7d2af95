// GROUP: a titled box around other controls (they stay the window's, placed
// on its client area).
#include <QGroupBox>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

class GroupAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override {
    auto* g = new QGroupBox(parent);
    g->setFocusPolicy(Qt::NoFocus);
    styleGroupBox(g);
    return g;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (auto* g = dynamic_cast<QGroupBox*>(widget); g && p == PropText)
      g->setTitle(controlText(*v.window, n, v.window->property(n, PropText)));
    return false;
  }
};

}  // namespace

const ControlAdapter& groupAdapter() {
  static const GroupAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
