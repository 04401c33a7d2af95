#include "platform/ui/qt/list_view.h"

#include "platform/ui/qt/fitted_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace tolve::ui::qt {

ListView::ListView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, 100);
  bar->setSingleStep(1);
  bar->setPageStep(10);
  bar->setTracking(false);
  // The thumb only moves when the program says so; every other bar action is a
  // request. actionTriggered comes before the value changes, so the slider
  // position is put back at once for the step actions.
  QObject::connect(bar, &QScrollBar::actionTriggered, this, [this](int action) { scrollAction(action); });
  QObject::connect(bar, &QScrollBar::sliderReleased, this, [this] {
    int pos = verticalScrollBar()->sliderPosition();
    verticalScrollBar()->setValue(pos);
    if (onThumbDrag) onThumbDrag(pos);
  });
  // Across, the list scrolls by itself: the columns move, the rows stay.
  QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), [this] { viewport()->update(); });
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
}

void ListView::scrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::Down);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::Up);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::PageDown);
      break;
    case QAbstractSlider::SliderPageStepSub:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::PageUp);
      break;
    case QAbstractSlider::SliderToMinimum:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::Top);
      break;
    case QAbstractSlider::SliderToMaximum:
      bar->setSliderPosition(bar->value());
      emitScroll(ListScroll::Bottom);
      break;
    default:
      break;  // SliderMove: the thumb follows the mouse until released
  }
}

void ListView::emitScroll(ListScroll s) {
  if (onScroll) onScroll(s);
}

void ListView::setColumns(std::vector<ListColumn> columns) {
  columns_ = std::move(columns);
  fitHorizontalBar();
  viewport()->update();
}

int ListView::columnsWidth() const {
  int width = 0;
  for (const ListColumn& c : columns_) width += std::max(0, c.width);
  return width;
}

void ListView::fitHorizontalBar() {
  // Before the list is shown, from the frame's inside (as visibleRows): the
  // viewport is laid out late.
  const int room = isVisible()
                       ? viewport()->width()
                       : contentsRect().width() - (scrollBarShown_ ? verticalScrollBar()->sizeHint().width() : 0);
  const int over = columnsWidth() - room;
  QScrollBar* bar = horizontalScrollBar();
  if (over > 0) {
    bar->setRange(0, over);
    bar->setPageStep(std::max(1, room));
    bar->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 4));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  } else {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setRange(0, 0);
  }
}

void ListView::setHeaders(QStringList headers) {
  headers_ = std::move(headers);
  viewport()->update();
}

void ListView::setRows(std::vector<ListRow> rows) {
  rows_ = std::move(rows);
  selected_ = std::clamp(selected_, 0, static_cast<int>(rows_.size()));
  if (selected_ == 0 && !rows_.empty()) selected_ = 1;
  viewport()->update();
}

void ListView::setIcons(std::vector<QIcon> icons) {
  icons_ = std::move(icons);
  viewport()->update();
}

void ListView::setSelected(int row) {
  selected_ = std::clamp(row, 0, static_cast<int>(rows_.size()));
  viewport()->update();
}

int ListView::rowHeight() const { return fontMetrics().height() + 2; }

int ListView::headerHeight() const { return headers_.isEmpty() ? 0 : rowHeight() + 2; }

int ListView::visibleRows() const {
  // From the frame's inside rather than the viewport, which is laid out only
  // once the list is shown: the program asks as soon as the window opens.
  int h = contentsRect().height() - headerHeight();
  if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) h -= horizontalScrollBar()->sizeHint().height();
  return std::max(1, h / rowHeight());
}

QRect ListView::rowRect(int row) const {
  return QRect(0, headerHeight() + (row - 1) * rowHeight(), viewport()->width(), rowHeight());
}

int ListView::rowAt(int y) const {
  if (y < headerHeight()) return 0;
  int row = (y - headerHeight()) / rowHeight() + 1;
  return row <= static_cast<int>(rows_.size()) ? row : 0;
}

void ListView::setThumb(int position) {
  QScrollBar* bar = verticalScrollBar();
  if (bar->isSliderDown()) return;  // the user holds it; the release reports
  bar->setValue(std::clamp(position, 0, 100));
}

int ListView::thumb() const { return verticalScrollBar()->value(); }

void ListView::setScrollBarShown(bool shown) {
  scrollBarShown_ = shown;
  setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  fitHorizontalBar();
}

std::vector<QRect> ListView::cellRects(int top, int height) const {
  // Column edges: fixed widths left to right, a 0 width takes the rest.
  const int width = viewport()->width();
  std::vector<QRect> rects;
  if (columns_.empty()) {
    rects.emplace_back(0, top, width, height);
    return rects;
  }
  std::vector<int> widths;
  int used = 0;
  for (const ListColumn& c : columns_) {
    widths.push_back(std::max(0, c.width));
    used += std::max(0, c.width);
  }
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].width <= 0) widths[i] = std::max(0, width - used);
  // A column narrower than its heading or a value it shows (each condensed
  // as far as it may be) takes room from those wider than theirs, each giving
  // in proportion to what it can spare, where the list has that room (not
  // when its columns run on past its edge). The columns short of least are
  // served first, so that a state or a zip code shows whole before a long
  // name does.
  if (!columnsRunOn_) {
    std::vector<int> need(columns_.size(), 0);
    for (size_t i = 0; i < columns_.size(); ++i) {
      const qsizetype column = static_cast<qsizetype>(i);
      if (column < headers_.size() && !headers_[column].isEmpty())
        need[i] = fittedWidth(fontMetrics(), headers_[column], 0) + 2 * kHeaderMargin;
      for (const ListRow& row : rows_) {
        // A cell with an icon asks room for the icon only.
        if (i < row.icons.size() && row.icons[i] > 0)
          need[i] = std::max(need[i], rowHeight() - 2 + 2 * kCellMargin);
        else if (column < row.cells.size() && !row.cells[column].isEmpty())
          need[i] = std::max(need[i], fittedWidth(fontMetrics(), row.cells[column], 0) + 2 * kCellMargin);
      }
    }
    long surplus = 0;
    for (size_t i = 0; i < columns_.size(); ++i) surplus += std::max(0, widths[i] - need[i]);
    std::vector<size_t> short_;
    for (size_t i = 0; i < columns_.size(); ++i)
      if (widths[i] < need[i]) short_.push_back(i);
    std::stable_sort(short_.begin(), short_.end(),
                     [&](size_t a, size_t b) { return need[a] - widths[a] < need[b] - widths[b]; });
    long given = 0;
    std::vector<int> grown = widths;
    for (size_t i : short_) {
      const long deficit = need[i] - widths[i];
      if (given + deficit > surplus) break;
      given += deficit;
      grown[i] = need[i];
    }
    if (given > 0) {
      long taken = 0;
      for (size_t i = 0; i < columns_.size(); ++i) {
        if (widths[i] <= need[i]) continue;
        const long share = (widths[i] - need[i]) * given / surplus;
        grown[i] = widths[i] - static_cast<int>(share);
        taken += share;
      }
      // What the rounding left over comes off the widest.
      const auto widest = std::max_element(grown.begin(), grown.end()) - grown.begin();
      grown[static_cast<size_t>(widest)] -= static_cast<int>(given - taken);
      widths = grown;
    }
  }
  int x = -horizontalScrollBar()->value();
  for (size_t i = 0; i < columns_.size(); ++i) {
    rects.emplace_back(x, top, widths[i], height);
    x += widths[i];
  }
  return rects;
}

QRect ListView::headerTextRect(int column) const {
  const auto rects = cellRects(0, headerHeight());
  if (column < 1 || column > static_cast<int>(rects.size())) return {};
  return rects[static_cast<size_t>(column - 1)].adjusted(kHeaderMargin, 0, -kHeaderMargin, 0);
}

QRect ListView::textIn(const ListRow& row, size_t column, const QRect& cell) const {
  QRect text = cell.adjusted(kCellMargin, 0, -kCellMargin, 0);
  const int icon = column < row.icons.size() ? row.icons[column] : 0;
  if (icon <= 0 || icon > static_cast<int>(icons_.size())) return text;
  text.setLeft(text.left() + rowHeight() - 2 + kCellMargin);
  // Beside its icon a text shows only where it fits: the icon says it (a tag mark).
  const qsizetype c = static_cast<qsizetype>(column);
  if (c < row.cells.size() && fittedWidth(fontMetrics(), row.cells[c], text.width()) > text.width()) return {};
  return text;
}

QRect ListView::cellTextRect(int row, int column) const {
  const auto rects = cellRects(rowRect(row).top(), rowHeight());
  if (row < 1 || row > static_cast<int>(rows_.size()) || column < 1 || column > static_cast<int>(rects.size()))
    return {};
  return textIn(rows_[static_cast<size_t>(row - 1)], static_cast<size_t>(column - 1),
                rects[static_cast<size_t>(column - 1)]);
}

void ListView::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const int width = viewport()->width();
  const int rh = rowHeight();
  const QPalette& pal = palette();
  if (!headers_.isEmpty()) {
    auto rects = cellRects(0, headerHeight());
    p.fillRect(QRect(0, 0, width, headerHeight()), pal.button());
    p.setPen(pal.color(QPalette::ButtonText));
    for (size_t i = 0; i < rects.size() && static_cast<qsizetype>(i) < headers_.size(); ++i) {
      drawFitted(p, headerTextRect(static_cast<int>(i) + 1),
                 static_cast<int>((Qt::AlignVCenter | (columns_.empty() ? Qt::AlignLeft : columns_[i].align)).toInt()),
                 headers_[static_cast<qsizetype>(i)]);
      p.setPen(pal.color(QPalette::Mid));
      p.drawLine(rects[i].topRight(), rects[i].bottomRight());
      p.setPen(pal.color(QPalette::ButtonText));
    }
  }
  for (int r = 1; r <= static_cast<int>(rows_.size()); ++r) {
    QRect line = rowRect(r);
    if (line.top() > viewport()->height()) break;
    const bool current = r == selected_;
    if (current) p.fillRect(line, pal.brush(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    p.setPen(current ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    const ListRow& row = rows_[static_cast<size_t>(r - 1)];
    auto rects = cellRects(line.top(), rh);
    for (size_t c = 0; c < rects.size() && static_cast<qsizetype>(c) < row.cells.size(); ++c) {
      const int icon = c < row.icons.size() ? row.icons[c] : 0;
      if (icon > 0 && icon <= static_cast<int>(icons_.size())) {
        const int side = rh - 2;
        icons_[static_cast<size_t>(icon - 1)].paint(
            &p, QRect(rects[c].left() + kCellMargin, rects[c].top() + 1, side, side));
      }
      const QRect text = textIn(row, c, rects[c]);
      if (text.isEmpty()) continue;
      Qt::Alignment align = columns_.empty() ? Qt::AlignLeft : columns_[c].align;
      // Kept inside its cell: condensed when it needs more room, never into the next.
      p.save();
      p.setClipRect(rects[c]);
      drawFitted(p, text, static_cast<int>((Qt::AlignVCenter | align).toInt() | Qt::TextSingleLine),
                 row.cells[static_cast<qsizetype>(c)]);
      p.restore();
    }
  }
}

void ListView::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Up:
      emitScroll(ListScroll::Up);
      return;
    case Qt::Key_Down:
      emitScroll(ListScroll::Down);
      return;
    case Qt::Key_PageUp:
      emitScroll(ctrl ? ListScroll::Top : ListScroll::PageUp);
      return;
    case Qt::Key_PageDown:
      emitScroll(ctrl ? ListScroll::Bottom : ListScroll::PageDown);
      return;
    case Qt::Key_Home:
      emitScroll(ListScroll::Top);
      return;
    case Qt::Key_End:
      emitScroll(ListScroll::Bottom);
      return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      event->ignore();
      return;
    default:
      break;
  }
  if (onKey) {
    onKey(event);
  } else {
    event->ignore();
  }
}

void ListView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  int row = rowAt(event->position().toPoint().y());
  if (row > 0) setSelected(row);
  if (onClick) onClick(row, event->button(), false);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
  int row = rowAt(event->position().toPoint().y());
  if (row > 0) setSelected(row);
  if (onClick) onClick(row, event->button(), true);
}

void ListView::wheelEvent(QWheelEvent* event) {
  // A wheel turned across (or with Shift) moves the columns across.
  const QPoint delta = event->angleDelta();
  if (delta.x() != 0 || (delta.y() != 0 && (event->modifiers() & Qt::ShiftModifier))) {
    QScrollBar* across = horizontalScrollBar();
    across->setValue(across->value() - (delta.x() != 0 ? delta.x() : delta.y()) * across->singleStep() / 40);
    event->accept();
    return;
  }
  // One row per 40 units, as three rows per notch.
  wheelRemainder_ += event->angleDelta().y();
  while (wheelRemainder_ >= 40) {
    wheelRemainder_ -= 40;
    emitScroll(ListScroll::Up);
  }
  while (wheelRemainder_ <= -40) {
    wheelRemainder_ += 40;
    emitScroll(ListScroll::Down);
  }
  event->accept();
}

void ListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  fitHorizontalBar();
  viewport()->update();
}

bool ListView::viewportEvent(QEvent* event) {
  // Keep QAbstractScrollArea from scrolling the viewport on its own.
  if (event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace tolve::ui::qt
