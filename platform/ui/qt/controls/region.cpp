// REGION: a mouse-sensitive area that draws nothing.
#include <QWidget>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Lays a plain child widget over the control's place; with no system background Qt does not fill
// it, so what lies under it stays in view.
class RegionWidget : public QWidget {
 public:
  explicit RegionWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
};

class RegionAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override { return new RegionWidget(parent); }
};

}  // namespace

const ControlAdapter& regionAdapter() {
  static const RegionAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
