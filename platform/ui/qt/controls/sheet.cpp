// SHEET: tabs (SheetWidget: LEFT puts them down its left side); the runtime
// decides which tab shows and which of the window's controls are visible
// with it.
#include <QTabWidget>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/sheet_widget.h"

namespace tolve::ui::qt {
namespace {

class SheetAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* tabs = new SheetWidget(parent, hasAttribute(*v.window->control(n), "LEFT"));
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [&v, n](int index) {
      if (v.syncing != 0) return;
      deliver(v, [&](Window& win) { input::selectTab(win, n, index + 1); });
      ViewAccess::sync(v, n);  // the runtime's choice stands
    });
    return tabs;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    if (auto* tabs = dynamic_cast<QTabWidget*>(widget)) {
      int chosen = static_cast<int>(v.window->propertyInt(n, PropSelected));
      if (chosen >= 1 && chosen <= tabs->count()) tabs->setCurrentIndex(chosen - 1);
      ViewAccess::syncVisibility(v);
    }
  }
};

}  // namespace

const ControlAdapter& sheetAdapter() {
  static const SheetAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
