// SHEET: tabs; the runtime decides which tab shows and which of the window's
// controls are visible with it. LEFT puts the tabs down its left side. Its
// tabs are as wide and high as the structures were drawn for (the text and a
// little room around it), so that they fit along the sheet and clear the
// controls placed just under them.
#include <QProxyStyle>
#include <QTabBar>
#include <QTabWidget>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// The room around a tab's text: four pixels on each side and three above and
// below, where the style's own tabs take three times as much.
class TabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return 8;
    if (metric == PM_TabBarTabVSpace) return 6;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

class SheetAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* tabs = new QTabWidget(parent);
    auto* style = new TabStyle;
    style->setParent(tabs);
    tabs->tabBar()->setStyle(style);
    if (hasAttribute(*v.window->control(n), "LEFT")) tabs->setTabPosition(QTabWidget::West);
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
