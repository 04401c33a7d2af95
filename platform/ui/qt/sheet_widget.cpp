#include "platform/ui/qt/sheet_widget.h"

#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>
#include <algorithm>

namespace tolve::ui::qt {
namespace {

// The room around a tab's text: four pixels at either end and three at
// either side, where the style's own tabs take three times as much.
constexpr int kTextEnds = 8, kTextSides = 6;

class TabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return kTextEnds;
    if (metric == PM_TabBarTabVSpace) return kTextSides;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

// The tabs standing in columns down the sheet's left side; a click chooses one.
class SheetWidget::Columns : public QWidget {
 public:
  explicit Columns(SheetWidget* sheet) : QWidget(sheet), sheet_(sheet) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    for (int i = 0; i < sheet_->count(); ++i) {
      QStyleOptionTab tab;
      tab.initFrom(this);
      tab.shape = QTabBar::RoundedWest;
      tab.text = sheet_->tabText(i);
      tab.rect = sheet_->areas_[static_cast<size_t>(i)];
      tab.position = QStyleOptionTab::Middle;
      tab.state &= ~QStyle::State_HasFocus;
      if (i == sheet_->currentIndex()) tab.state |= QStyle::State_Selected;
      if (!sheet_->isTabEnabled(i)) tab.state &= ~QStyle::State_Enabled;
      p.drawControl(QStyle::CE_TabBarTab, tab);
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    for (int i = 0; i < sheet_->count(); ++i)
      if (sheet_->areas_[static_cast<size_t>(i)].contains(e->position().toPoint()) && sheet_->isTabEnabled(i)) {
        sheet_->setCurrentIndex(i);
        return;
      }
  }

 private:
  SheetWidget* sheet_;
};

SheetWidget::SheetWidget(QWidget* parent, bool left) : QTabWidget(parent), left_(left) {
  auto* style = new TabStyle;
  style->setParent(this);
  tabBar()->setStyle(style);
  if (left_) {
    setTabPosition(QTabWidget::West);
    columns_ = new Columns(this);
    columns_->setStyle(style);
    columns_->hide();
    connect(this, &QTabWidget::currentChanged, columns_, [this] { columns_->update(); });
  }
}

QRect SheetWidget::tabArea(int index) const {
  if (index < 0 || index >= count()) return {};
  if (inColumns()) return areas_[static_cast<size_t>(index)];
  const QRect tab = tabBar()->tabRect(index);
  if (!tabBar()->rect().contains(tab)) return {};
  return QRect(tabBar()->mapTo(this, tab.topLeft()), tab.size());
}

void SheetWidget::layOutTabs() {
  const int before = columnsWidth_;
  columnsWidth_ = 0;
  areas_.clear();
  if (left_ && count() > 0) {
    // Down the side, each as long as its text; a column more where the next does not fit.
    const QFontMetrics fm(font());
    const int across = fm.height() + kTextSides + 2;
    int length = 0;
    for (int i = 0; i < count(); ++i) length += fm.horizontalAdvance(tabText(i)) + kTextEnds + 4;
    if (length > height()) {
      int x = 0, y = 0;
      for (int i = 0; i < count(); ++i) {
        const int tab = std::min(height(), fm.horizontalAdvance(tabText(i)) + kTextEnds + 4);
        if (y > 0 && y + tab > height()) x += across, y = 0;
        areas_.emplace_back(x, y, across, tab);
        y += tab;
      }
      columnsWidth_ = x + across;
    }
  }
  if (columns_) {
    tabBar()->setVisible(!inColumns());
    columns_->setVisible(inColumns());
    columns_->setGeometry(0, 0, columnsWidth_, height());
    columns_->update();
  }
  if (before != columnsWidth_) update();
}

void SheetWidget::paintEvent(QPaintEvent* e) {
  if (!inColumns()) return QTabWidget::paintEvent(e);
  // The page's frame beside the columns.
  QStylePainter p(this);
  QStyleOptionTabWidgetFrame frame;
  initStyleOption(&frame);
  frame.rect = rect().adjusted(columnsWidth_ - 1, 0, 0, 0);
  frame.tabBarSize = QSize(columnsWidth_, height());
  p.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void SheetWidget::resizeEvent(QResizeEvent* e) {
  QTabWidget::resizeEvent(e);
  layOutTabs();
}

void SheetWidget::tabInserted(int index) {
  QTabWidget::tabInserted(index);
  layOutTabs();
}

void SheetWidget::tabRemoved(int index) {
  QTabWidget::tabRemoved(index);
  layOutTabs();
}

}  // namespace tolve::ui::qt
