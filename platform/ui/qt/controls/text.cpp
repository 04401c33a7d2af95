// TEXT: a multi-line field; Enter makes a new line, Tab leaves it.
#include <QPlainTextEdit>

#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

class TextAdapter : public ControlAdapter {
 public:
  QWidget* create(View&, int, QWidget* parent) const override {
    auto* t = new QPlainTextEdit(parent);
    t->setTabChangesFocus(true);
    return t;
  }
  void sync(View& v, int n, QWidget* widget) const override {
    auto* t = dynamic_cast<QPlainTextEdit*>(widget);
    if (!t) return;
    QString s = toQt(text::trimRight(v.window->control(n)->shown));
    if (t->toPlainText() != s) t->setPlainText(s);
    t->document()->setModified(false);
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    if (auto* t = dynamic_cast<QPlainTextEdit*>(widget); t && p == PropReadOnly) t->setReadOnly(isSet(*v.window, n, p));
    return false;
  }
  std::optional<QString> typed(QWidget* widget) const override {
    auto* t = dynamic_cast<QPlainTextEdit*>(widget);
    if (!t || !t->document()->isModified()) return std::nullopt;
    return t->toPlainText();
  }
  void typedTaken(QWidget* widget) const override {
    if (auto* t = dynamic_cast<QPlainTextEdit*>(widget)) t->document()->setModified(false);
  }
};

}  // namespace

const ControlAdapter& textAdapter() {
  static const TextAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
