// COMBO: a field with a drop list. What the user types stands until it is
// committed; a choice from the list is the chosen row (bound) or the text.
#include <QComboBox>
#include <QLineEdit>

#include "platform/ui/input.h"
#include "platform/ui/qt/control_adapter.h"
#include "platform/ui/qt/controls/adapters.h"
#include "platform/ui/qt/dialog_text.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

class ComboAdapter : public ControlAdapter {
 public:
  QWidget* create(View& v, int n, QWidget* parent) const override {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);  // what the user types stands until it is committed
    limitTyping(combo->lineEdit(), v.window->property(n, PropPicture));
    // A choice from the drop list: a bound combo takes it as the chosen row
    // (EVENT:NewSelection, EVENT:Accepted), as on every backend. Leaving
    // the box with typed text that names an item also comes here, after the
    // commit on leaving: the runtime then shows that text already and
    // nothing more is handed over.
    QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [&v, n, combo](int index) {
      const Control* c = v.window->control(n);
      const std::string chosen = fromQt(combo->itemText(index));
      if (!c || text::trimRight(c->shown) == text::trimRight(chosen)) return;
      const bool bound = c->variable != nullptr;
      deliver(v, [&](Window& win) {
        if (bound)
          input::selectRow(win, n, index + 1, v.lastKeyCode);
        else
          input::commit(win, n, chosen);
      });
    });
    QObject::connect(combo, &QComboBox::editTextChanged, combo, [&v, combo] {
      if (v.syncing == 0) combo->setProperty("tolveEdited", true);
    });
    return combo;
  }
  QWidget* mousePart(QWidget* widget) const override { return widget->findChild<QLineEdit*>(); }
  void sync(View& v, int n, QWidget* widget) const override {
    if (auto* combo = dynamic_cast<QComboBox*>(widget)) {
      combo->setEditText(toQt(text::trimRight(v.window->control(n)->shown)));
      combo->setProperty("tolveEdited", false);
    }
  }
  bool property(View& v, int n, Prop p, QWidget* widget) const override {
    auto* combo = dynamic_cast<QComboBox*>(widget);
    if (combo && p == PropPicture) limitTyping(combo->lineEdit(), v.window->property(n, PropPicture));
    if (combo && p == PropFrom) {
      combo->clear();
      if (const std::string items = v.window->property(n, PropFrom); !items.empty())
        combo->addItems(toQt(items).split(QLatin1Char('|')));
    }
    return false;  // then shown as every control is
  }
  std::optional<QString> typed(QWidget* widget) const override {
    auto* c = dynamic_cast<QComboBox*>(widget);
    if (!c || !c->property("tolveEdited").toBool()) return std::nullopt;
    return c->currentText();
  }
  void typedTaken(QWidget* widget) const override { widget->setProperty("tolveEdited", false); }
};

}  // namespace

const ControlAdapter& comboAdapter() {
  static const ComboAdapter a;
  return a;
}

}  // namespace tolve::ui::qt
