// PROGRESS: a bar from its range's low to high (0 to 100 when none is given),
// at its variable's value or its PropProgress.
#include <QProgressBar>
#include <algorithm>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/values/variable.h"

namespace tolve::ui::qt {
namespace {

// Shows a number as a bar without text. Sync works out range and value afresh each time, and a
// change of either end of the range runs it again, so the value is always fitted to the current
// range.
class ProgressAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override {
    auto* p = new QProgressBar(parent);
    p->setTextVisible(false);
    return p;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    auto* p = dynamic_cast<QProgressBar*>(widget);
    if (!p) return;
    const Window& w = *v.window;
    const Control* c = w.control(n);
    long low = w.propertyInt(n, PropRangeLow), high = w.propertyInt(n, PropRangeHigh);
    // The high end decides: a low of 10 given without a high is dropped too, for 0 to 100.
    if (!w.hasProperty(n, PropRangeHigh)) low = 0, high = 100;
    p->setRange(static_cast<int>(low), static_cast<int>(std::max(low, high)));
    long value = c->variable ? static_cast<long>(c->variable->number().toInt()) : w.propertyInt(n, PropProgress);
    // QProgressBar ignores a value outside its range, so 130 in 0 to 100 is set as 100. A high
    // below the low counts as the low, which std::clamp needs.
    p->setValue(static_cast<int>(std::clamp(value, low, std::max(low, high))));
  }
  bool property(View& v, int n, Prop p, QWidget*) const override {
    if (p == PropRangeLow || p == PropRangeHigh) ViewAccess::sync(v, n);
    return false;
  }
};

}  // namespace

const ControlAdapter& progressAdapter() {
  static const ProgressAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
