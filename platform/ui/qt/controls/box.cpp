// BOX: a rectangle outlined in its colour, filled when it has a fill colour.
#include <QPainter>
#include <QWidget>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

class BoxWidget : public QWidget {
 public:
  using QWidget::QWidget;
  QColor border = Qt::black;
  QColor fill;  // invalid: not filled

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (fill.isValid()) p.fillRect(rect(), fill);
    p.setPen(border);
    // A one-pixel outline reaches one pixel past its rectangle's size: a 100 by 50 widget draws 99
    // by 49, covering columns 0 to 99 and rows 0 to 49, or its right and bottom edges would be
    // clipped.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

class BoxAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override { return new BoxWidget(parent); }
  // True for the two colours keeps the backend's shared colour handling off the box; a null widget
  // fails the cast and gives false.
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* box = dynamic_cast<BoxWidget*>(widget);
    if (!box || (p != PropColor && p != PropFillColor)) return false;
    const Window& w = *v.window;
    if (w.hasProperty(n, PropColor) && w.propertyInt(n, PropColor) != ColorNone)
      box->border = colourOf(w.propertyInt(n, PropColor));
    // Without a fill colour the invalid QColor replaces the old one, so a filled box can become
    // hollow again.
    box->fill = w.hasProperty(n, PropFillColor) && w.propertyInt(n, PropFillColor) != ColorNone
                    ? colourOf(w.propertyInt(n, PropFillColor))
                    : QColor();
    box->update();
    return true;
  }
};

}  // namespace

const ControlAdapter& boxAdapter() {
  // One instance serves every box, since the colours live in each BoxWidget.
  static const BoxAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
