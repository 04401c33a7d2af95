// IMAGE: its picture (a file of the resources, or picture data the program
// set) scaled into its place with its shape kept, centred; at its natural
// size when its place gives none.
// A place the program made larger than the structure's box (a photograph
// loaded at its own shape) is kept inside the window and off the controls
// beside the box, made smaller with its shape kept.
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/picture_loader.h"

namespace tolve::ui::qt {
namespace {

class ImageWidget : public QWidget {
 public:
  using QWidget::QWidget;
  void setImage(QImage image) {
    image_ = std::move(image);
    update();
  }
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return image_.isNull() ? QSize(16, 16) : image_.size(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Its shape kept, centred in its place.
    QRect within(QPoint(0, 0), image_.size().scaled(size(), Qt::KeepAspectRatio));
    within.moveCenter(rect().center());
    p.drawImage(within, image_);
  }

 private:
  QImage image_;
};

// The structure's box of control `n` (AT), in pixels; empty when it gives no size.
QRect designBox(const View& v, int n) {
  for (const Attribute& a : v.window->control(n)->attributes) {
    if (a.name != "AT" || a.args.size() < 4) continue;
    long at[4];
    for (size_t i = 0; i < 4; ++i) at[i] = std::atol(a.args[i].c_str());
    return v.du.toPixels(static_cast<int>(at[0]), static_cast<int>(at[1]), static_cast<int>(at[2]),
                         static_cast<int>(at[3]));
  }
  return {};
}

bool worked(ControlKind k) { return takesFocus(k) || k == ControlKind::List || k == ControlKind::Region; }

class ImageAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override { return new ImageWidget(parent); }
  QRect placement(View& v, int n, QWidget* widget) const override {
    QRect r = ControlAdapter::placement(v, n, widget);
    const QRect box = designBox(v, n);
    if (r.isEmpty() || box.isEmpty() || (r.width() <= box.width() && r.height() <= box.height())) return r;
    const Window& w = *v.window;
    // How far across and down it may reach: the window's edges, and the
    // controls the user works that it would cover and its box does not.
    double scale = 1.0;
    scale =
        std::min(scale, static_cast<double>(v.du.toPixelsX(static_cast<int>(w.propertyInt(0, PropWidth))) - r.left()) /
                            r.width());
    scale =
        std::min(scale, static_cast<double>(v.du.toPixelsY(static_cast<int>(w.propertyInt(0, PropHeight))) - r.top()) /
                            r.height());
    for (const auto& [m, other] : v.widgets) {
      const Control* d = w.control(m);
      if (m == n || !d || !worked(d->kind) || other->parentWidget() != widget->parentWidget()) continue;
      const QRect o = placeInPixels(v, m);
      if (!o.intersects(r) || o.intersects(box)) continue;
      // Clear of it by ending before it across or above it down, whichever keeps more.
      const double across = o.left() > r.left() ? static_cast<double>(o.left() - r.left()) / r.width() : 0.0;
      const double down = o.top() > r.top() ? static_cast<double>(o.top() - r.top()) / r.height() : 0.0;
      scale = std::min(scale, std::max(across, down));
    }
    if (scale < 1.0)
      r.setSize(
          QSize(std::max(1, static_cast<int>(r.width() * scale)), std::max(1, static_cast<int>(r.height() * scale))));
    return r;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* img = dynamic_cast<ImageWidget*>(widget);
    if (!img) return false;
    const Window& w = *v.window;
    if (p == PropText) {
      if (!w.hasProperty(n, PropImageData)) img->setImage(loadPicture(w.property(n, PropText)));
      ViewAccess::place(v, n);
    } else if (p == PropImageData && w.hasProperty(n, PropImageData)) {
      img->setImage(decodePicture(w.property(n, PropImageData)));
      ViewAccess::place(v, n);
    }
    return false;
  }
  std::optional<std::string> read(View& v, int, Prop p, QWidget* widget) const override {
    auto* img = dynamic_cast<ImageWidget*>(widget);
    if (!img) return std::nullopt;
    if (p == PropMaxWidth) return std::to_string(v.du.toUnitsX(img->image().width()));
    if (p == PropMaxHeight) return std::to_string(v.du.toUnitsY(img->image().height()));
    return std::nullopt;
  }
};

}  // namespace

const ControlAdapter& imageAdapter() {
  static const ImageAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
