#pragma once
// The window runtime: opening windows, their nested modal event loops, posted
// events, properties, the accept-all pass, timers and the runtime's dialogs.
//
// A procedure's loop, the steps that ModalWindow (modal_window.h) takes for a
// pop-up and the frame for a procedure's window:
//   auto window = LoadWindow("Phones", {.inOrder = {&number}});
//   OpenWindowStructure(*window);
//   BeginEventLoop(*window);
//   do {
//     switch (CurrentEvent()) { ... }
//   } while (!AwaitNextEvent(AfterEvent::CarryOutDefault));
//   CloseWindowStructure(*window);
//
// Only the innermost open window takes input. Functions without a window act
// on the innermost open window (the window of the loop that runs).
// The current key code and character are the runtime's: set by the user's
// input when its event is delivered, never by posted events, and settable.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/keys.h"
#include "platform/ui/props.h"
#include "platform/ui/window.h"

namespace tolve::ui {

class RuntimeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The backend the runtime uses (not owned). Calls that need a backend while
// none is set throw RuntimeError.
void SetBackend(Backend* backend);
Backend* CurrentBackend();

// Windows.
void OpenWindowStructure(Window& w);             // shows it as the innermost window; queues EVENT:OpenWindow
void CloseWindowStructure(Window& w);            // closes it (its loop ends); the window beneath gets EVENT:GainFocus
void DisposeWindow(std::unique_ptr<Window>& w);  // closes when open, then frees it
Window* InnermostWindow();                       // nullptr when none is open
std::vector<Window*> OpenWindows();              // outermost first
void CloseAllWindows();

// What the loop does once the current event is handled: carry out the
// runtime's default action for it (the close box closes the window, a
// STD(Close) button posts EVENT:CloseWindow, a refused input is said and its
// control selected), skip it (a form that refuses to close, a refusal the
// program says in its own words), or leave the loop at once without it (the
// window stays open).
enum class AfterEvent { CarryOutDefault, SkipDefault, LeaveLoop };

// The event loop of a window (the innermost). BeginEventLoop returns when the
// first event is ready. AwaitNextEvent ends the handling of the current event
// as `after` says; it returns true when the loop is over (the window closed,
// or AfterEvent::LeaveLoop), false when the next event is ready.
void BeginEventLoop(Window& w);
bool AwaitNextEvent(AfterEvent after = AfterEvent::CarryOutDefault);
bool AwaitNextEvent(Window& w, AfterEvent after);
// Ends the loops of the innermost window (all of a procedure's loops): each
// one's next AwaitNextEvent returns true; the window stays open.
void UnwindEventLoops(int levels = 0);

// The current event of the innermost window.
Event CurrentEvent();
int CurrentEventControl();
int AcceptedControl();  // the control of the current EVENT:Accepted, else 0
int RejectCode();       // RejectReason of the current EVENT:Rejected
int CurrentKeyCode();
char CurrentKeyChar();
void SetCurrentKeyCode(int code, char ch = 0);
int FocusedControl();
// Where the mouse was at the user's last mouse input, in dialog units from the
// innermost window's client area.
long MouseX();
long MouseY();

// Queues an event for a control (0: the window) of a window (default: the innermost).
void PostEvent(Event e, int control = 0);
void PostEvent(Window& w, Event e, int control = 0);

// Focus: SelectControl(n) gives control n (or the next control after it that
// can take the focus) the focus and queues EVENT:Selected for it.
// SelectControl(0) starts the accept-all pass: PropAcceptAll is set and every
// usable control that takes input gets EVENT:Accepted in structure order; a
// required control left blank (or zero) ends the pass there with the focus on
// it; a pass that gets through every control ends with EVENT:Completed and
// PropAcceptAll cleared. Selecting a control during the pass ends it.
void SelectControl(int control);
void SelectControl(Window& w, int control);

// Shows each control's variable through its picture (0, 0: all controls).
// A text the user typed and the control refused stays shown through a
// display of the whole window while the variable still holds what it held;
// a display naming the control shows the variable.
void DisplayControls(int first = 0, int last = 0);
void DisplayControls(Window& w, int first, int last);
// Copies what the controls show into their variables (0, 0: all controls).
void UpdateFromControls(int first = 0, int last = 0);

// Properties (control 0: the window). Setting tells the backend.
std::string GetProperty(Window& w, int control, Prop p, int index = 0);
long GetPropertyInt(Window& w, int control, Prop p, int index = 0);
void SetProperty(Window& w, int control, Prop p, std::string_view value, int index = 0);
void SetProperty(Window& w, int control, Prop p, long value, int index = 0);
// On the innermost window.
std::string GetProperty(int control, Prop p, int index = 0);
long GetPropertyInt(int control, Prop p, int index = 0);
void SetProperty(int control, Prop p, std::string_view value, int index = 0);
void SetProperty(int control, Prop p, long value, int index = 0);
// The system target (PropDeferMoves, PropIcon: the default icon of new windows).
std::string GetSystemProperty(Prop p, int index = 0);
void SetSystemProperty(Prop p, std::string_view value, int index = 0);
// Registers an alert key in the first free slot of a control (0: the window).
void AlertKey(Window& w, int control, int keyCode);

// Controls made and removed at run time (number 0: the next free number).
int CreateControl(Window& w, int number, ControlKind kind, int parent = 0);
void DestroyControl(Window& w, int number);
int FirstControl(Window& w);
int LastControl(Window& w);
struct ControlPosition {
  long x = 0, y = 0, width = 0, height = 0;
};
ControlPosition GetControlPosition(Window& w, int control);
void SetControlPosition(Window& w, int control, const ControlPosition& p);
// List: the highlighted row (PropSelected).
int ControlChoice(Window& w, int control);

// Dialogs. In texts "|" starts a new line. A message without a caption takes
// the title of the innermost window.
int ShowMessage(std::string_view text, std::string_view caption = {}, Icon icon = IconNone, int buttons = ButtonOk,
                int defaultButton = 0);
// Items separated by "|"; "-" is a separator, a leading "~" greys an item, a
// leading "+" checks it, "&" marks the access key. The result is the chosen
// item's number (counting items, not separators), 0 when none was chosen.
int PopupMenu(std::string_view items, int x = -1, int y = -1);
std::vector<PopupItem> parsePopupItems(std::string_view items);
// Filters "Name|*.ext|Name|*.a;*.b". True with `path` set when a file was chosen.
bool FileDialog(std::string_view title, std::string& path, std::string_view filters, int flags = FileDialogOpen);
inline bool ShowFileDialog(std::string_view title, std::string& path, std::string_view filters,
                           int flags = FileDialogOpen) {
  return FileDialog(title, path, filters, flags);
}
std::vector<FileFilter> parseFileFilters(std::string_view filters);
std::optional<PrinterChoice> PrinterDialog(const PrinterRequest& request);
void SetClipboard(std::string_view text);
inline void SetClipboardText(std::string_view text) { SetClipboard(text); }
std::string Clipboard();
void SetMouseCursor(std::string_view cursor);
void SoundBeep(int frequency = 150, int duration = 16);
void DispatchPendingTimers();

// Text as a window shows it: a doubled "%%" is one "%".
std::string shownText(std::string_view text);

}  // namespace tolve::ui
