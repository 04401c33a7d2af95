#include "platform/ui/qt/access_key_filter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/ui/input.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/qt/view.h"

namespace tolve::ui::qt {
namespace {

// Alt (with or without Shift) and a letter or digit: an access key.
bool isAccessKey(const QKeyEvent* k) {
  const Qt::KeyboardModifiers held = k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  const int key = k->key();
  return held == Qt::AltModifier && ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}

bool takesTyping(const QObject* o) {
  return qobject_cast<const QLineEdit*>(o) || qobject_cast<const QAbstractSpinBox*>(o) ||
         qobject_cast<const QComboBox*>(o) || qobject_cast<const QTextEdit*>(o) ||
         qobject_cast<const QPlainTextEdit*>(o);
}

// The control of the view that a widget is, or lies in (0: the window itself).
int controlHolding(const View& v, const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto it = v.controlOf.find(w); it != v.controlOf.end()) return it->second;
  return 0;
}

}  // namespace

bool AccessKeyFilter::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  if (!isAccessKey(k)) return false;
  auto* widget = qobject_cast<QWidget*>(o);
  View* v = widget ? ViewAccess::holding(backend_, widget) : nullptr;
  if (!v) {
    // Qt's own dialogs: their shortcuts act; a key none took does not type.
    if (e->type() == QEvent::KeyPress && takesTyping(o)) {
      QApplication::beep();
      return true;
    }
    return false;
  }
  if (e->type() == QEvent::ShortcutOverride) {
    // Ours, not a shortcut's: it comes back as a key press.
    e->accept();
    return true;
  }
  if (v->syncing > 0 || InnermostWindow() != v->window || !v->window->isOpen()) return true;
  // What was typed goes first; a refused text keeps the focus and the key goes no further.
  if (!commitEdits(*v)) return true;
  const int n = controlHolding(*v, widget);
  const int code = keyCode(k);
  v->lastKeyCode = code;
  deliver(*v, [&](Window& w) { input::key(w, n, code, keyChar(k)); });
  return true;
}

}  // namespace tolve::ui::qt
