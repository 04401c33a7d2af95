#pragma once
// Qt's keys as the runtime's key codes (virtual key codes with Shift, Ctrl and
// Alt bits) and the character typed.
#include <Qt>

class QKeyEvent;

namespace tolve::ui::qt {

// The runtime key code of a key with its modifiers; 0 for a key the runtime
// has no code for (a modifier pressed alone, for one).
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int keyCode(const QKeyEvent* event);

// The Windows-1252 character a key event typed; 0 when it typed none.
char keyChar(const QKeyEvent* event);

// The runtime key code of a mouse button, with the modifiers' bits.
int mouseKeyCode(Qt::MouseButton button, bool doubleClick, Qt::KeyboardModifiers modifiers);

}  // namespace tolve::ui::qt
