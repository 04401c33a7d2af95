#pragma once
// The user's input, as the backends hand it to the runtime. Each call acts on
// an open window (normally the innermost), updates the runtime's state and
// queues the events the input raises; the program sees them in its loop.
#include <string_view>

#include "platform/ui/events.h"

namespace tolve::ui {
class Window;
}

namespace tolve::ui::input {

// A button, menu item, region or toolbar button pressed (or clicked): EVENT:Accepted.
// A check box toggles its value, a radio sets its option's value, before the event.
void press(Window& w, int control, int keyCode = 0);
// A backend commits the focused control's text before it hands over a press or
// a close, so what the user sees is what the program gets.
// Text committed to an entry, text, spin or combo: the control's variable takes
// it through the picture and EVENT:Accepted follows; input that does not fit
// raises EVENT:Rejected (RejectCode), leaves the variable as it was and stays
// shown for correction (the default action of EVENT:Rejected says what the
// field takes, refusal.h, and selects it). Returns false when it was rejected.
bool commit(Window& w, int control, std::string_view text);
// A key on a control (0: the window). Alerted keys raise EVENT:AlertKey; Alt
// with a letter or digit is an access key (access_keys.h) and is always
// taken; on a list (not a drop list, whose arrows move its choice and whose
// letters choose the item they begin) every typed character, Backspace and
// Space raise EVENT:AlertKey too, and the arrows, page keys, Ctrl+Home and
// Ctrl+End the scroll events; Enter presses the default button. Returns true
// when the runtime took the key (the backend then does nothing more with it).
bool key(Window& w, int control, int keyCode, char ch = 0);
// A row of a list clicked (keyCode: KeyMouseLeftClick, KeyMouseRightClick or
// KeyMouseLeftDouble): PropSelected and EVENT:NewSelection (a right click on a
// row raises a left click's EVENT:NewSelection first); a double click
// raises EVENT:AlertKey when alerted, else EVENT:Accepted. A drop list (a list
// bound to a variable) or a combo stores the item's text, then
// EVENT:NewSelection and EVENT:Accepted.
void selectRow(Window& w, int list, int row, int keyCode);
// Scrolling a list: one of EVENT:ScrollUp..ScrollBottom, or the thumb dragged to `pos` (EVENT:ScrollDrag).
void scroll(Window& w, int list, Event e);
void scrollDrag(Window& w, int list, int pos);
// A tab of a sheet chosen (1..): EVENT:TabChanging, then the sheet's PropSelected and EVENT:NewSelection.
void selectTab(Window& w, int sheet, int tab);
// Focus moved to a control by the user: EVENT:Selected.
void focus(Window& w, int control);
// The close box: EVENT:CloseWindow.
void closeRequested(Window& w);
// The window moved or resized (dialog units): EVENT:Moved / EVENT:Sized.
void moved(Window& w, long x, long y);
void resized(Window& w, long width, long height);
void maximized(Window& w);
void iconized(Window& w);
void restored(Window& w);
// A mouse click on a control that alerts the mouse key (images): EVENT:AlertKey.
void click(Window& w, int control, int keyCode);
// A mouse click at a place (dialog units in the window) over a control: the
// mouse position (MouseX, MouseY) is taken; a region with IMM gets
// EVENT:MouseDown and EVENT:MouseUp, anything else acts as click().
void clickAt(Window& w, int control, long x, long y, int keyCode);

}  // namespace tolve::ui::input
