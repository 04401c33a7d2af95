#pragma once
// A SHEET's widget: its tabs as the structures were drawn for, each as wide
// as its text and a little room around it (so that a row of tabs fits along
// the sheet and clears the controls placed just under it). With its tabs down
// its left side (LEFT), tabs that do not fit one above the other stand in as
// many columns as they need, as the structures expect, rather than run off
// the sheet behind arrows.
//
//   auto* sheet = new SheetWidget(parent, /*left=*/true);
//   sheet->addTab(new QWidget, "All");
//   sheet->tabArea(0);   // where its first tab is drawn
#include <QTabWidget>
#include <vector>

namespace tolve::ui::qt {

class SheetWidget : public QTabWidget {
 public:
  SheetWidget(QWidget* parent, bool left);

  // Where tab `index` is drawn, on the sheet; empty while it is out of sight
  // (scrolled off a row of tabs wider than the sheet).
  QRect tabArea(int index) const;
  // Lays the tabs out again (their texts changed).
  void layOutTabs();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void tabInserted(int index) override;
  void tabRemoved(int index) override;

 private:
  class Columns;
  bool inColumns() const { return columnsWidth_ > 0; }

  bool left_;
  Columns* columns_ = nullptr;
  std::vector<QRect> areas_;  // the tabs in columns, on the sheet
  int columnsWidth_ = 0;      // 0: the tabs stand in one row or column of the style's own
};

}  // namespace tolve::ui::qt
