#include "platform/ui/qt/mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <vector>

#include "platform/ui/qt/view.h"

namespace tolve::ui::qt {
namespace {

// A control that answers an access key: where it stands in the window's
// order, and what the key does with it.
struct Holder {
  size_t at;
  int control;
  std::function<void()> act;
};

bool usable(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

bool hasKey(const QString& text, int key) { return QKeySequence::mnemonic(text)[0].toCombined() == key; }

// The controls of the window that `key` reaches, in the window's order.
std::vector<Holder> holdersOf(View& v, int key) {
  const Window& w = *v.window;
  const std::vector<int> order = w.order();
  std::vector<Holder> out;
  auto focusOn = [](QWidget* target) { return [target] { target->setFocus(Qt::ShortcutFocusReason); }; };
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = order[i];
    const Control* c = w.control(n);
    if (!c || !w.isVisible(n) || !w.isUsable(n)) continue;
    auto it = v.widgets.find(n);
    QWidget* widget = it == v.widgets.end() ? nullptr : it->second;
    if (auto* label = qobject_cast<QLabel*>(widget); label && usable(label) && hasKey(label->text(), key)) {
      if (usable(label->buddy())) out.push_back({i, n, focusOn(label->buddy())});
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
               button && usable(button) && hasKey(button->text(), key)) {
      out.push_back({i, n, focusOn(button)});
    } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && usable(group) && hasKey(group->title(), key)) {
      // The first control in it that takes the focus.
      for (size_t j = i + 1; j < order.size(); ++j) {
        bool inside = false;
        for (const Control* d = w.control(order[j]); d && !inside; d = w.control(d->parent)) inside = d->parent == n;
        auto first = v.widgets.find(order[j]);
        if (inside && first != v.widgets.end() && usable(first->second) &&
            first->second->focusPolicy() != Qt::NoFocus && w.isUsable(order[j])) {
          out.push_back({i, n, focusOn(first->second)});
          break;
        }
      }
    } else if (c->kind == ControlKind::Tab) {
      auto sheet = v.widgets.find(c->parent);
      auto* tabs = sheet == v.widgets.end() ? nullptr : qobject_cast<QTabWidget*>(sheet->second);
      if (!tabs || !usable(tabs) || !tabs->tabBar()->isVisible()) continue;
      for (int t = 0; t < tabs->count(); ++t)
        if (tabs->widget(t)->property("tolveTab").toInt() == n && tabs->isTabEnabled(t) &&
            hasKey(tabs->tabText(t), key))
          out.push_back({i, n, [tabs, t] { tabs->setCurrentIndex(t); }});
    }
  }
  return out;
}

// Where the focus stands in the window's order (-1: nowhere in it).
long focusPlace(View& v) {
  const std::vector<int> order = v.window->order();
  for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
    auto it = v.controlOf.find(f);
    if (it == v.controlOf.end()) continue;
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == it->second) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

bool MnemonicCycler::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::Shortcut) return false;
  auto* receiver = qobject_cast<QWidget*>(o);
  View* v = receiver ? ViewAccess::holding(backend_, receiver) : nullptr;
  auto* se = static_cast<QShortcutEvent*>(e);
  // A key only one control has is Qt's to carry out; a group box's is ours,
  // its controls being the window's and not its own.
  if (!v || (!se->isAmbiguous() && !qobject_cast<QGroupBox*>(receiver))) return false;
  if (v->syncing > 0 || InnermostWindow() != v->window) return true;
  const int key = se->key()[0].toCombined();
  const std::vector<Holder> holders = holdersOf(*v, key);
  if (holders.empty()) return true;
  // On from the control that has the focus, or from the one this key went to
  // last while the focus stays where that left it (a tab takes no focus).
  long from = focusPlace(*v);
  if (v->mnemonicKey == key && v->mnemonicFocus && v->mnemonicFocus == QApplication::focusWidget())
    for (const Holder& h : holders)
      if (h.control == v->mnemonicLast) from = static_cast<long>(h.at);
  const Holder* next = &holders.front();
  for (const Holder& h : holders)
    if (static_cast<long>(h.at) > from) {
      next = &h;
      break;
    }
  const int chosen = next->control;
  next->act();
  v->mnemonicLast = chosen;
  v->mnemonicKey = key;
  v->mnemonicFocus = QApplication::focusWidget();
  return true;
}

}  // namespace tolve::ui::qt
