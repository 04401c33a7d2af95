// IMAGE: its picture (a file of the resources, or picture data the program
// set) scaled into its place; at its natural size when its place gives none.
#include <QPainter>
#include <QWidget>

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
    p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};

class ImageAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override { return new ImageWidget(parent); }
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
