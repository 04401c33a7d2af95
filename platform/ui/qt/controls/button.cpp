// BUTTON: a push button. A click, Space, its access key or Enter press it:
// what was typed elsewhere and not left yet is handed over first, then
// EVENT:Accepted, unless that text was refused. Qt's own default-button
// handling stays off.
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <climits>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/fitted_text.h"
#include "platform/ui/qt/picture_loader.h"

namespace tolve::ui::qt {
namespace {

// A button whose icon and text do not both fit shows its text alone, drawn
// condensed when it needs to be (a text says more than a picture, and some
// pictures are blank); one whose text does not fit even so shows its icon
// alone (its tip and access key stay).
class FittedButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &o, this);
    const int iconRoom = o.icon.isNull() ? 0 : o.iconSize.width() + 4;
    const int need = fittedWidth(fontMetrics(), o.text, INT_MAX, true);
    if (o.text.isEmpty() || need + iconRoom <= contents.width()) {
      p.drawControl(QStyle::CE_PushButton, o);
      return;
    }
    // A button tall enough for more lines takes them; else the line is condensed.
    const QString text = o.text;
    const int wrapped = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextWordWrap;
    const QRect lines = fontMetrics().boundingRect(contents, wrapped, text);
    const bool twoLines = contents.height() >= 2 * fontMetrics().height() && contents.contains(lines);
    const bool textFits = twoLines || fittedWidth(fontMetrics(), text, contents.width(), true) <= contents.width();
    if (!o.icon.isNull() && !textFits) {
      o.text.clear();
      p.drawControl(QStyle::CE_PushButton, o);
      return;
    }
    o.text.clear();
    o.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, o);
    p.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText));
    if (twoLines)
      p.drawText(contents, wrapped, text);
    else
      drawFitted(p, contents, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, text);
  }
};

class ButtonAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* b = new FittedButton(parent);
    b->setAutoDefault(false);
    // A text refused on the way to the button (its entry left for it when
    // the mouse went down) stops the press: the program says why.
    QObject::connect(b, &QPushButton::clicked, b, [&v, n] {
      const bool refused = v.refusedClick == n;
      v.refusedClick = 0;
      if (refused || !commitEdits(v)) return;
      deliver(v, [&v, n](Window& win) { input::press(win, n, v.lastKeyCode); });
    });
    return b;
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* b = dynamic_cast<QPushButton*>(widget);
    if (!b) return false;
    const Window& w = *v.window;
    switch (p) {
      case PropText:
        b->setText(controlText(w, n, w.property(n, PropText)));
        break;
      case PropIcon: {
        QImage icon = loadPicture(w.property(n, PropIcon));
        b->setIcon(icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)));
        if (!icon.isNull())
          b->setIconSize(icon.size().boundedTo(b->size().isEmpty() ? icon.size() : b->size() - QSize(4, 4)));
        break;
      }
      case PropDefault:
        b->setDefault(isSet(w, n, PropDefault));
        break;
      case PropFlat:
        b->setFlat(isSet(w, n, PropFlat));
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

const ControlAdapter& buttonAdapter() {
  static const ButtonAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
