#pragma once
// The backend interface: what the runtime needs from a windowing system. The
// runtime core owns the windows' state, event queues, modal nesting, timers and
// the accept-all pass; a backend shows windows, turns the user's actions into
// calls of the input functions (input.h), answers the dialogs and keeps time.
// Two backends: headless (tests: a scripted user and a virtual clock) and Qt.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/props.h"

namespace tolve::ui {

class Window;

// Message-box buttons (a sum of them is the button set) and icons.
constexpr int ButtonOk = 1;
constexpr int ButtonYes = 2;
constexpr int ButtonNo = 4;
constexpr int ButtonAbort = 8;
constexpr int ButtonRetry = 16;
constexpr int ButtonIgnore = 32;
constexpr int ButtonCancel = 64;

enum Icon : int {
  IconNone = 0,
  IconWarning,  // the exclamation mark
  IconQuestion,
  IconHand,  // the stop sign
  IconInformation,
  IconExclamation = IconWarning,
  IconStop = IconHand,
  IconAsterisk = IconInformation,
};

struct MessageRequest {
  std::string text;  // lines separated by "\n" ("|" in the caller's text)
  std::string caption;
  Icon icon = IconNone;
  int buttons = ButtonOk;
  int defaultButton = 0;  // 0: the first button of the set
};

struct PopupItem {
  std::string text;  // with its "&" access key, without the "~" and "+" marks
  int number = 0;    // 1.. for items, 0 for a separator
  bool separator = false;
  bool enabled = true;
  bool checked = false;
};
struct PopupRequest {
  std::vector<PopupItem> items;
  int x = -1, y = -1;  // dialog units in the innermost window; -1: at the mouse
};

enum FileDialogFlags : int {
  FileDialogOpen = 0,
  FileDialogSave = 1,       // asks before replacing an existing file
  FileDialogKeepDir = 2,    // leave the current directory as it was
  FileDialogDirectory = 4,  // choose a folder
};
struct FileFilter {
  std::string name;      // "PDF Files"
  std::string patterns;  // "*.PDF" or "*.txt;*.csv"
};
struct FileRequest {
  std::string title;
  std::string path;  // the proposed file
  std::vector<FileFilter> filters;
  int flags = FileDialogOpen;
};

struct PrinterChoice {
  std::string printer;  // "" = the default printer
  int copies = 1;
  bool collate = false;
  bool toFile = false;
  std::string fileName;
};
// What a printer dialog offers: a print dialog the printers, copies,
// collation and a PDF file; a printer setup the printers alone. `note` says
// what the user should know first (why no printer can be chosen).
struct PrinterRequest {
  enum Kind { Print, Setup };
  std::string title;
  Kind kind = Print;
  PrinterChoice current;
  std::vector<std::string> printers;  // as the print service names them
  std::string note;
};

// The mouse cursor: a cursor file of the resources, or one of these.
inline constexpr std::string_view CursorArrow = "";
inline constexpr std::string_view CursorWait = "<wait>";

class Backend {
 public:
  virtual ~Backend() = default;

  // Windows. openWindow shows the window (its controls, properties and shown
  // texts are in the Window); closeWindow hides and forgets it.
  virtual void openWindow(Window& w) = 0;
  virtual void closeWindow(Window& w) = 0;
  // The program changed a property (control 0: the window).
  virtual void propertyChanged(Window& w, int control, Prop p, int index) = 0;
  // A control's shown text, check state, chosen item (PropSelected of a drop
  // list or combo) or a list's rows changed (DisplayControls, input).
  virtual void controlDisplayed(Window& w, int control) = 0;
  virtual void controlCreated(Window& w, int control) = 0;
  virtual void controlDestroyed(Window& w, int control) = 0;
  virtual void focusChanged(Window& w, int control) = 0;
  // A property only the backend knows (an image's natural size, the real size of
  // a control placed at its natural size); nothing to read the runtime's store.
  virtual std::optional<std::string> readProperty(const Window& /*w*/, int /*control*/, Prop /*p*/, int /*index*/) {
    return std::nullopt;
  }

  // Waits for the user's input to the innermost window `w` and hands it to the
  // input functions; returns once some input was handed over, or when the clock
  // reaches `until` (with `until` at or before now() it only takes input that is
  // already waiting). Without `until` it waits as long as it takes. For a
  // timer of one hundredth `until` is a hundredth away and the runtime fires the
  // timer when no input came: a backend may treat that wait as a mere look for
  // waiting input, so work done in such timer slices runs at full speed.
  virtual void waitForInput(Window& w, std::optional<long long> until) = 0;
  // The clock in hundredths of a second (any origin).
  virtual long long now() = 0;

  // Dialogs: the button value, the chosen item (0: none), the chosen path.
  virtual int messageBox(const MessageRequest& r) = 0;
  virtual int popupMenu(const PopupRequest& r) = 0;
  virtual std::optional<std::string> fileDialog(const FileRequest& r) = 0;
  virtual std::optional<PrinterChoice> printerDialog(const PrinterRequest& r) = 0;

  virtual void setClipboard(std::string_view text) = 0;
  virtual std::string clipboard() = 0;
  virtual void setCursor(std::string_view cursor) = 0;
  virtual void beep(int frequency, int duration) = 0;
  // Opens a menu of the window's menu bar, its access key having been pressed
  // (the user then chooses an item, or closes it).
  virtual void openMenu(Window& /*w*/, int /*menu*/) {}
  // Lets pending timers and repaints run during long work (DispatchPendingTimers).
  virtual void processPending() {}
};

}  // namespace tolve::ui
