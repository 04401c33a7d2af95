// SHEET: tabs; the runtime decides which tab shows and which of the window's
// controls are visible with it. LEFT or RIGHT puts the tabs in a column on
// that side, their captions written across as on top.
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"

namespace tolve::ui::qt {
namespace {

// Tabs in a column, captions across: each as wide as the widest caption needs,
// as tall as a line when the column would not hold them all at their own height.
class ColumnTabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;

 protected:
  QSize tabSizeHint(int index) const override {
    QSize s = QTabBar::tabSizeHint(index).transposed();
    const int room = parentWidget() ? parentWidget()->height() : 0;
    if (count() > 0 && room > 0)
      s.setHeight(std::max(fontMetrics().height() + 2, std::min(s.height(), room / count())));
    return s;
  }
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    for (int i = 0; i < count(); ++i) {
      QStyleOptionTab tab;
      initStyleOption(&tab, i);
      p.drawControl(QStyle::CE_TabBarTabShape, tab);
      tab.shape = QTabBar::RoundedNorth;  // the caption as on a tab on top
      p.drawControl(QStyle::CE_TabBarTabLabel, tab);
    }
  }
};

class SheetWidget : public QTabWidget {
 public:
  SheetWidget(QWidget* parent, QTabWidget::TabPosition side) : QTabWidget(parent) {
    if (side == QTabWidget::West || side == QTabWidget::East) setTabBar(new ColumnTabBar(this));
    setTabPosition(side);
  }
};

QTabWidget::TabPosition sideOf(const Control& c) {
  if (hasAttribute(c, "LEFT")) return QTabWidget::West;
  if (hasAttribute(c, "RIGHT")) return QTabWidget::East;
  if (hasAttribute(c, "BELOW")) return QTabWidget::South;
  return QTabWidget::North;
}

class SheetAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* tabs = new SheetWidget(parent, sideOf(*v.window->control(n)));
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
