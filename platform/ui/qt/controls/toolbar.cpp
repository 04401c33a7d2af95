// TOOLBAR: a raised strip on the client area at its place, on top of what the
// structure puts under it; its own controls are placed inside it.
#include <QFrame>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

class ToolBarAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget*) const override {
    auto* bar = new QFrame(v.client);
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    bar->setAutoFillBackground(true);
    bar->setObjectName(QStringLiteral("control%1").arg(n));
    bar->installEventFilter(ViewAccess::filter(v));
    bar->setFocusPolicy(Qt::NoFocus);
    v.toolArea = bar;
    v.toolBarControl = n;
    v.controlOf[bar] = n;
    v.widgets[n] = bar;
    return nullptr;
  }
  // Moved or sized: its controls go with it.
  bool property(View& v, int n, Prop p, QWidget*) const override {
    if (p != PropXPos && p != PropYPos && p != PropWidth && p != PropHeight) return false;
    ViewAccess::place(v, n);
    const Window& w = *v.window;
    for (int m : w.order())
      if (const Control* d = w.control(m); d && d->parent == n) ViewAccess::place(v, m);
    return true;
  }
};

}  // namespace

const ControlAdapter& toolBarAdapter() {
  static const ToolBarAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
