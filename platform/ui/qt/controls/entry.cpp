// ENTRY: a one-line field; PASSWORD hides what is typed. Typing stops at
// the width of a text's or pattern's picture (picture::entryWidth). Typed
// text is handed over on Enter, Tab, leaving the field or before any action.
#include <QLineEdit>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

class EntryAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* e = new QLineEdit(parent);
    const Control& c = *v.window->control(n);
    if (hasAttribute(c, "PASSWORD")) e->setEchoMode(QLineEdit::Password);
    if (Qt::Alignment align = alignmentOf(c)) e->setAlignment(align | Qt::AlignVCenter);
    limitTyping(e, v.window->property(n, PropPicture));
    return e;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    auto* e = dynamic_cast<QLineEdit*>(widget);
    if (!e) return;
    QString t = toQt(text::trimRight(v.window->control(n)->shown));
    if (e->text() != t) e->setText(t);
    e->setModified(false);
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* e = dynamic_cast<QLineEdit*>(widget);
    if (e && p == PropReadOnly) e->setReadOnly(isSet(*v.window, n, p));
    if (e && p == PropPicture) limitTyping(e, v.window->property(n, PropPicture));
    return false;
  }
  std::optional<QString> typed(QWidget* widget) const override {
    auto* e = dynamic_cast<QLineEdit*>(widget);
    if (!e || !e->isModified()) return std::nullopt;
    return e->text();
  }
  void typedTaken(QWidget* widget) const override {
    if (auto* e = dynamic_cast<QLineEdit*>(widget)) e->setModified(false);
  }
};

}  // namespace

const ControlAdapter& entryAdapter() {
  static const EntryAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
