// LIST: the program's own list (ListView), or with DROP a drop-down list. A
// list never moves by itself: clicks choose rows and scrolling asks the
// program, which fills the rows.
#include <QComboBox>
#include <QGuiApplication>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/list_view.h"
#include "platform/ui/qt/picture_loader.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

// Shows rows of text and icons in one of two widgets, picked once in create; the later methods
// find out by dynamic_cast which one they were given. What the user does goes out through
// callbacks that deliver an input call to the window, and the outcome comes back through sync,
// which refills the rows and sets the highlight from the window's state. Columns, headers, icons
// and the scroll bar arrive separately through property. Rows and columns count from 1 on the
// window's side.
class ListAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    if (isDropList(*v.window, n)) {
      auto* combo = new QComboBox(parent);
      // A choice, by the mouse or the keys, is the chosen row: the item's
      // text, EVENT:NewSelection and EVENT:Accepted, as on every backend.
      QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [&v, n](int index) {
        // Qt counts the entries from 0, the window from 1: the first entry is row 1.
        deliver(v, [&](Window& win) { input::selectRow(win, n, index + 1, v.lastKeyCode); });
      });
      return combo;
    }
    auto* list = new ListView(parent);
    list->setColumnsRunOn(hasAttribute(*v.window->control(n), "HSCROLL"));
    list->onScroll = [&v, n](ListScroll s) {
      // Indexed by the value of the ListScroll, so the order here must follow that enum's.
      static const Event events[] = {Event::ScrollUp, Event::ScrollDown, Event::PageUp,
                                     Event::PageDown, Event::ScrollTop,  Event::ScrollBottom};
      deliver(v, [&](Window& win) { input::scroll(win, n, events[static_cast<int>(s)]); });
    };
    list->onThumbDrag = [&v, n](int pos) { deliver(v, [&](Window& win) { input::scrollDrag(win, n, pos); }); };
    list->onClick = [&v, n, list](int row, Qt::MouseButton button, bool dbl) {
      const int code = mouseKeyCode(button, dbl, QGuiApplication::keyboardModifiers());
      // No key code for this button: nothing is delivered and the highlight stays.
      if (code == 0) return;
      // A click below the rows keeps the highlighted row (0 on an empty list):
      // a right click there still asks for the list's popup.
      const int target = row > 0 ? row : list->selected();
      deliver(v, [&](Window& win) { input::selectRow(win, n, target, code); });
    };
    return list;
  }

  void sync(View& v, int n, QWidget* widget) const override {
    const Window& w = *v.window;
    if (auto* list = dynamic_cast<ListView*>(widget)) {
      std::vector<ListRow> rows;
      // Fixed items count only while the list has no source; "Red|Green" gives two rows of one
      // cell each.
      if (!w.listSource(n) && w.hasProperty(n, PropFrom)) {
        // Fixed items.
        for (const QString& item : toQt(w.property(n, PropFrom)).split(QLatin1Char('|')))
          rows.push_back(ListRow{QStringList{item}, {}});
      }
      if (ListSource* src = w.listSource(n)) {
        const int count = src->rows();
        // A list without declared columns still shows its source's column 1.
        const int columns = std::max<int>(1, static_cast<int>(w.columns(n).size()));
        rows.reserve(static_cast<size_t>(count));
        for (int r = 1; r <= count; ++r) {
          ListRow row;
          for (int col = 1; col <= columns; ++col) {
            row.cells << toQt(text::trimRight(src->cell(r, col)));
            // One icon entry for each cell, so that both lists in the row keep the same column
            // index.
            row.icons.push_back(src->icon(r, col));
          }
          rows.push_back(std::move(row));
        }
      }
      list->setRows(std::move(rows));
      list->setSelected(static_cast<int>(w.propertyInt(n, PropSelected)));
    } else if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
      // A text that is not among the items gives -1, which leaves the box with no choice shown.
      // Setting the index from here does not emit activated, so it is not delivered back as a
      // choice by the user.
      int index = combo->findText(toQt(text::trimRight(w.control(n)->shown)));
      combo->setCurrentIndex(index);
    }
  }

  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    const Window& w = *v.window;
    if (auto* combo = dynamic_cast<QComboBox*>(widget); combo && p == PropFrom) {
      combo->clear();
      // Splitting an empty text would still give one blank entry, hence the test.
      if (const std::string items = w.property(n, PropFrom); !items.empty())
        combo->addItems(toQt(items).split(QLatin1Char('|')));
      return false;  // then shown as every control is
    }
    auto* list = dynamic_cast<ListView*>(widget);
    if (!list) return false;
    switch (p) {
      case PropIconList: {
        std::vector<QIcon> icons;
        // Numbered from 1 up to the first gap: with 1, 2 and 4 set, only 1 and 2 are read.
        for (int i = 1; w.hasProperty(n, PropIconList, i); ++i) {
          QImage img = loadPicture(w.property(n, PropIconList, i));
          // A picture that does not load still takes its place as an empty icon, else the icons
          // after it would move down one number.
          icons.push_back(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
        }
        list->setIcons(std::move(icons));
        break;
      }
      case PropColumnText: {
        QStringList headers;
        std::vector<ListColumn> columns;
        bool any = false;
        const auto cols = w.columns(n);
        for (size_t i = 0; i < cols.size(); ++i) {
          QString h = windowText(w.property(n, PropColumnText, static_cast<int>(i + 1)));
          any = any || !h.isEmpty();
          headers << h;
          ListColumn col;
          // The last column passes 0 in place of its declared width; of three columns the first
          // two are converted from dialog units to pixels.
          col.width = i + 1 < cols.size() ? v.du.toPixelsX(static_cast<int>(cols[i].width)) : 0;
          col.align = cols[i].align == 'R' ? Qt::AlignRight : cols[i].align == 'C' ? Qt::AlignHCenter : Qt::AlignLeft;
          col.hasIcon = cols[i].icons;
          columns.push_back(col);
        }
        list->setColumns(std::move(columns));
        // One header with text is enough to keep them all, blanks included, so they stay in step
        // with the columns; if each is blank, an empty list is passed.
        list->setHeaders(any ? headers : QStringList());
        break;
      }
      case PropVScroll:
        list->setScrollBarShown(isSet(w, n, PropVScroll));
        break;
      case PropVScrollPos:
        list->setThumb(static_cast<int>(w.propertyInt(n, PropVScrollPos)));
        break;
      default:
        break;
    }
    return false;
  }

  // How many rows fit is known to the widget, not to the window, so it is asked here; for other
  // properties, and for a drop-down, nullopt says there is no answer from the widget.
  std::optional<std::string> read(View&, int, Prop p, QWidget* widget) const override {
    if (auto* list = dynamic_cast<ListView*>(widget); list && p == PropVisibleRows)
      return std::to_string(list->visibleRows());
    return std::nullopt;
  }

  // The callbacks made in create hold a reference to the View, so they are dropped here and the
  // list can no longer call into it.
  void detach(QWidget* widget) const override {
    if (auto* list = dynamic_cast<ListView*>(widget)) {
      list->onScroll = nullptr;
      list->onThumbDrag = nullptr;
      list->onKey = nullptr;
      list->onClick = nullptr;
    }
  }
};

}  // namespace

const ControlAdapter& listAdapter() {
  static const ListAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
