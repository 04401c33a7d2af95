// LINE: from the top-left corner of its place to the bottom-right, or the
// other diagonal when the structure gave a negative width or height (it then
// runs up or to the left).
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Draws a one-pixel line from corner to corner of its own widget. The adapter's placement turns
// the structure's signed width and height into an ordinary rectangle and notes in rising which
// diagonal is meant, while property hands over the colour. The paint event then works from those
// two fields and the widget's size.
class LineWidget : public QWidget {
 public:
  using QWidget::QWidget;
  bool rising = false;
  QColor colour = Qt::black;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(QPen(colour, 1));
    const int right = std::max(0, width() - 1), bottom = std::max(0, height() - 1);
    if (rising)
      p.drawLine(0, bottom, right, 0);
    else
      p.drawLine(0, 0, right, bottom);
  }
};

class LineAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override { return new LineWidget(parent); }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* line = dynamic_cast<LineWidget*>(widget);
    if (!line || (p != PropColor && p != PropFillColor)) return false;
    const Window& w = *v.window;
    if (w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone)
      line->colour = colourOf(w.propertyInt(n, PropColor));
    line->update();
    return true;
  }
  QRect placement(View& v, int n, QWidget* widget) const override {
    const Window& w = *v.window;
    long x = w.propertyInt(n, PropXPos), y = w.propertyInt(n, PropYPos);
    long width = w.propertyInt(n, PropWidth), height = w.propertyInt(n, PropHeight);
    // Read before the signs are dropped below: width 50 with height -20 rises, while -50 with -20
    // is the falling diagonal again.
    if (auto* line = dynamic_cast<LineWidget*>(widget)) line->rising = (width < 0) != (height < 0);
    // With x 100 and width -30 the place starts at 70 and is 30 wide.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    QRect r = placeOf(v, n, widget, x, y, width, height);
    // A level or upright line can come out 0 pixels high or wide, and an empty widget would paint
    // nothing.
    r.setSize(r.size().expandedTo(QSize(1, 1)));
    return r;
  }
};

}  // namespace

const ControlAdapter& lineAdapter() {
  static const LineAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
