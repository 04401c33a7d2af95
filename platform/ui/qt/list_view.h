#pragma once
// The list of a browse: shows exactly the rows it is given (one page, filled by
// the program) and never scrolls or moves its highlight by itself. Keys and the
// scroll bar become requests to the program:
//  - arrows, page keys, Home/End and the wheel -> scroll requests,
//  - every other key (typed characters, Backspace, Space, Insert, Delete...)
//    -> a key to be delivered as an alert key,
//  - the scroll bar's thumb runs from 0 to 100, independent of any row count;
//    releasing a dragged thumb -> a drag request with its position,
//  - a click selects the row under the mouse and reports it; a double click and
//    a right click are reported as such.
// Columns together wider than the list scroll across under a horizontal scroll
// bar of the list's own (the rows stay as they are); narrower, no bar shows.
#include <QAbstractScrollArea>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QKeyEvent;

namespace tolve::ui::qt {

enum class ListScroll { Up, Down, PageUp, PageDown, Top, Bottom };

struct ListColumn {
  int width = 0;  // pixels; 0 = the rest of the row
  Qt::Alignment align = Qt::AlignLeft;
  bool hasIcon = false;  // the cell's icon is drawn before its text
};

struct ListRow {
  QStringList cells;
  std::vector<int> icons;  // per cell: icon number (1-based into the icon list), 0 none
};

class ListView : public QAbstractScrollArea {
 public:
  explicit ListView(QWidget* parent = nullptr);

  // What the owner learns. Each may be left empty.
  std::function<void(ListScroll)> onScroll;
  std::function<void(int position)> onThumbDrag;                                   // 0..100
  std::function<void(QKeyEvent*)> onKey;                                           // every key that is not a scroll key
  std::function<void(int row, Qt::MouseButton button, bool doubleClick)> onClick;  // row 1-based, 0 below the rows

  void setColumns(std::vector<ListColumn> columns);
  void setHeaders(QStringList headers);  // empty: no header line
  // Columns wider than the list together run on past its edge (HSCROLL)
  // instead of giving way to the last one.
  void setColumnsRunOn(bool on) { columnsRunOn_ = on; }
  bool columnsRunOn() const { return columnsRunOn_; }
  const QStringList& headers() const { return headers_; }
  int columnCount() const { return static_cast<int>(columns_.size()); }
  // Where a column's header text is drawn (column 1-based), in the viewport.
  QRect headerTextRect(int column) const;
  // Where a cell's text is drawn (row and column 1-based, after its icon), in
  // the viewport; empty when the text is not shown (no room beside its icon).
  QRect cellTextRect(int row, int column) const;
  void setRows(std::vector<ListRow> rows);
  const std::vector<ListRow>& rows() const { return rows_; }
  void setIcons(std::vector<QIcon> icons);

  // Highlighted row, 1-based; 0 for none. Clipped to the rows present.
  void setSelected(int row);
  int selected() const { return selected_; }

  // Rows that fit in the list's height (at least 1).
  int visibleRows() const;
  int rowHeight() const;
  // Top of row `row` (1-based) in viewport coordinates.
  QRect rowRect(int row) const;

  void setThumb(int position);  // 0..100
  int thumb() const;
  void setScrollBarShown(bool shown);
  bool scrollBarShown() const { return scrollBarShown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  static constexpr int kCellMargin = 2;    // pixels between a cell's text and its edges
  static constexpr int kHeaderMargin = 2;  // the same for a heading
  int headerHeight() const;
  // The columns' widths together, and the horizontal bar shown or hidden for them.
  int columnsWidth() const;
  void fitHorizontalBar();
  std::vector<QRect> cellRects(int top, int height) const;
  // Where a cell's text goes in `cell` (its column's place on the row); empty
  // when it is not shown (no room beside the cell's icon).
  QRect textIn(const ListRow& row, size_t column, const QRect& cell) const;
  int rowAt(int y) const;
  void scrollAction(int action);
  void emitScroll(ListScroll s);

  std::vector<ListColumn> columns_;
  QStringList headers_;
  bool columnsRunOn_ = false;
  std::vector<ListRow> rows_;
  std::vector<QIcon> icons_;
  int selected_ = 0;
  bool scrollBarShown_ = true;
  int wheelRemainder_ = 0;
};

}  // namespace tolve::ui::qt
