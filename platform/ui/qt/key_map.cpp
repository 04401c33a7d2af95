#include "platform/ui/qt/key_map.h"

#include <QKeyEvent>

#include "platform/ui/keys.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {
namespace {

// Keys that type a shifted character on the usual layout: the base key and Shift.
int shiftedPunctuation(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Exclam:
      return Key0 + 1;
    case Qt::Key_At:
      return Key0 + 2;
    case Qt::Key_NumberSign:
      return Key0 + 3;
    case Qt::Key_Dollar:
      return Key0 + 4;
    case Qt::Key_Percent:
      return Key0 + 5;
    case Qt::Key_AsciiCircum:
      return Key0 + 6;
    case Qt::Key_Ampersand:
      return Key0 + 7;
    case Qt::Key_Asterisk:
      return Key0 + 8;
    case Qt::Key_ParenLeft:
      return Key0 + 9;
    case Qt::Key_ParenRight:
      return Key0;
    case Qt::Key_Colon:
      return 0xBA;
    case Qt::Key_Plus:
      return 0xBB;
    case Qt::Key_Less:
      return 0xBC;
    case Qt::Key_Underscore:
      return 0xBD;
    case Qt::Key_Greater:
      return 0xBE;
    case Qt::Key_Question:
      return 0xBF;
    case Qt::Key_AsciiTilde:
      return 0xC0;
    case Qt::Key_BraceLeft:
      return 0xDB;
    case Qt::Key_Bar:
      return 0xDC;
    case Qt::Key_BraceRight:
      return 0xDD;
    case Qt::Key_QuoteDbl:
      return KeyQuote;
    default:
      return 0;
  }
}

int baseKey(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return KeyA + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Key0 + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return KeyF1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return KeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return KeyEnter;
    case Qt::Key_Escape:
      return KeyEsc;
    case Qt::Key_Space:
      return KeySpace;
    case Qt::Key_PageUp:
      return KeyPgUp;
    case Qt::Key_PageDown:
      return KeyPgDn;
    case Qt::Key_End:
      return KeyEnd;
    case Qt::Key_Home:
      return KeyHome;
    case Qt::Key_Left:
      return KeyLeft;
    case Qt::Key_Up:
      return KeyUp;
    case Qt::Key_Right:
      return KeyRight;
    case Qt::Key_Down:
      return KeyDown;
    case Qt::Key_Insert:
      return KeyInsert;
    case Qt::Key_Delete:
      return KeyDelete;
    case Qt::Key_Pause:
      return 0x13;
    case Qt::Key_Print:
      return 0x2C;
    case Qt::Key_Semicolon:
      return 0xBA;
    case Qt::Key_Equal:
      return 0xBB;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Slash:
      return 0xBF;
    case Qt::Key_QuoteLeft:
      return 0xC0;
    case Qt::Key_BracketLeft:
      return 0xDB;
    case Qt::Key_Backslash:
      return 0xDC;
    case Qt::Key_BracketRight:
      return 0xDD;
    case Qt::Key_Apostrophe:
      return KeyQuote;
    default:
      return 0;
  }
}

}  // namespace

int keyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
  int code = baseKey(qtKey);
  bool shift = modifiers & Qt::ShiftModifier;
  if (code == 0) {
    code = shiftedPunctuation(qtKey);
    if (code == 0) return 0;
    shift = true;
  }
  if (qtKey == Qt::Key_Backtab) shift = true;
  if (shift) code |= KeyShift;
  if (modifiers & Qt::ControlModifier) code |= KeyCtrl;
  if (modifiers & Qt::AltModifier) code |= KeyAlt;
  return code;
}

int keyCode(const QKeyEvent* event) { return keyCode(event->key(), event->modifiers()); }

char keyChar(const QKeyEvent* event) {
  const QString t = event->text();
  if (t.size() != 1 || !t[0].isPrint()) return 0;
  std::string c = text::fromUtf8(t.toStdString());
  return c.size() == 1 ? c[0] : 0;
}

int mouseKeyCode(Qt::MouseButton button, bool doubleClick, Qt::KeyboardModifiers modifiers) {
  int code = 0;
  switch (button) {
    case Qt::LeftButton:
      code = doubleClick ? KeyMouseLeftDouble : KeyMouseLeftClick;
      break;
    case Qt::RightButton:
      code = doubleClick ? KeyMouseRightDouble : KeyMouseRightClick;
      break;
    case Qt::MiddleButton:
      code = KeyMouseCenterClick;
      break;
    default:
      return 0;
  }
  if (modifiers & Qt::ShiftModifier) code |= KeyShift;
  if (modifiers & Qt::ControlModifier) code |= KeyCtrl;
  if (modifiers & Qt::AltModifier) code |= KeyAlt;
  return code;
}

}  // namespace tolve::ui::qt
