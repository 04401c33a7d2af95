// PANEL: a sunken panel, filled with its fill colour when it has one.
#include <QFrame>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Builds a framed widget and colours it through its palette; without a fill colour, or with
// ColorNone, the palette is left as it is.
class PanelAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override {
    auto* f = new QFrame(parent);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return f;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (p != PropFillColor || !widget) return false;
    const Window& w = *v.window;
    if (w.hasProperty(n, PropFillColor) && w.propertyInt(n, PropFillColor) != ColorNone) {
      QPalette pal = widget->palette();
      pal.setColor(QPalette::Window, colourOf(w.propertyInt(n, PropFillColor)));
      widget->setPalette(pal);
      // A child widget does not paint its Window colour by itself, so the palette alone would
      // change nothing to see.
      widget->setAutoFillBackground(true);
    }
    return true;
  }
};

}  // namespace

const ControlAdapter& panelAdapter() {
  static const PanelAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
