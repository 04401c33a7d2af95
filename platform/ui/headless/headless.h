#pragma once
// The headless backend: a scripted user and a virtual clock, for tests.
//
//   headless::Script script;
//   script.on("UpdateMAIL").type("MAI:FirstName", "Anna").press("?OK");
//   script.on("BrowseMAIL").press("&Insert").answerMessage(ButtonYes).close();
//   auto outcome = headless::run(script, [] { callProcedure(); });
//   EXPECT_TRUE(outcome.ok) << outcome.failure;
//
// Actions are queued per window (the procedure's name, "Proc/Label" for a
// further window of its file) and played, in order, when that window is the
// innermost and the program waits for input. Dialog answers are actions too:
// the next message box, popup menu, file or printer dialog shown while that
// window is the innermost takes the answer at the front of its queue (before a
// window opens, the queue of on("")). An answer given "if asked" is passed
// over, without failing the run, when its question does not come: the window
// waits for input first, another kind of dialog or another message comes, or
// the run ends; asked() then says whether it came.
// When the program waits for input and nothing is scripted, the virtual clock
// runs to the next timer; with no timer the run fails, naming the window and
// what it shows. A dialog without a scripted answer fails the run with its text.
// A control is named by number, by USE label ("?OkButton", "MAI:FirstName") or
// by its text ("&OK" or "OK"); a hidden or disabled control cannot be used.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ui/backend.h"
#include "platform/ui/events.h"

namespace tolve::ui {
class Window;
}

namespace tolve::ui::headless {

// A script's failure: what needed an answer, the window and what it showed.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A control of a script's step. Implicit on purpose: a step takes a number
// (a generated name) or a text as it stands.
struct Ctl {
  Ctl(int n) : number(n) {}
  Ctl(const char* s) : name(s) {}
  Ctl(std::string s) : name(std::move(s)) {}
  int number = 0;
  std::string name;
};

class Script;

// The actions of one window, in order. Each returns *this to chain.
class WindowScript {
 public:
  // Focus, commit the text (EVENT:Accepted); typing into an entry, combo or
  // spin stops at its picture's width (picture::entryWidth), as on the screen.
  WindowScript& type(Ctl control, std::string text);
  WindowScript& press(Ctl control);                          // button, menu item, check box, radio
  WindowScript& click(Ctl control, int keyCode = 1);         // region (EVENT:Accepted) or alerted mouse key
  WindowScript& clickAt(Ctl control, long x, long y);        // at a place, in the window's dialog units
  WindowScript& key(Ctl control, int keyCode, char ch = 0);  // a key on a control (0: the window)
  WindowScript& typeKeys(Ctl control, std::string chars);    // each character as a key
  WindowScript& accessKey(char letter);                      // Alt with a letter or digit, at the focus
  WindowScript& selectRow(Ctl list, int row);
  WindowScript& rightClickRow(Ctl list, int row);
  // A right click below a list's rows (all an empty list has): the list's
  // popup, the highlighted row kept, as on the screen.
  WindowScript& rightClickList(Ctl list);
  WindowScript& doubleClickRow(Ctl list, int row);
  WindowScript& scroll(Ctl list, Event e);
  WindowScript& dragThumb(Ctl list, int pos);
  WindowScript& selectTab(Ctl sheet, int tab);
  WindowScript& focus(Ctl control);
  WindowScript& close();  // the close box
  WindowScript& move(long x, long y);
  WindowScript& resize(long width, long height);
  WindowScript& maximize();
  WindowScript& wait(long long hundredths);  // lets virtual time pass
  // Runs a check (or anything) at this point, with the window open.
  WindowScript& check(std::function<void(Window&)> f);
  // Dialog answers. `expect` (when not empty) must be part of the message text.
  WindowScript& answerMessage(int button, std::string expect = {});
  // The answer to a message that may not come (see above).
  WindowScript& answerMessageIfAsked(int button, std::string expect = {});
  WindowScript& answerPopup(int item);
  WindowScript& answerPopup(std::string itemText);
  WindowScript& answerFile(std::string path);
  WindowScript& cancelFile();
  WindowScript& answerPrinter(std::optional<PrinterChoice> choice);

  // Actions not yet played.
  size_t pending() const;

  struct Action;  // the backend's

 private:
  friend class Script;
  explicit WindowScript(Script* s, std::string name) : script_(s), name_(std::move(name)) {}
  WindowScript& add(Action a);
  Script* script_;
  std::string name_;
};

struct Message {
  std::string window;  // the innermost window's name when it was shown
  MessageRequest request;
  int answer = 0;
};

class Script {
 public:
  Script();
  ~Script();
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  WindowScript& on(const std::string& window);

  // What happened: the message boxes shown, popups, printer dialogs, beeps, the cursor, the clipboard.
  const std::vector<Message>& messages() const;
  // Whether a message box whose text holds `text` was shown.
  bool asked(std::string_view text) const;
  const std::vector<PopupRequest>& popups() const;
  const std::vector<PrinterRequest>& printerDialogs() const;
  int beeps() const;
  const std::string& cursor() const;
  const std::string& clipboard() const;
  // Windows opened, in order (their names).
  const std::vector<std::string>& opened() const;
  // Every scripted action played (false: some are left over).
  bool finished() const;
  std::string leftOver() const;

  // Answers the properties only a real backend would know (an image's natural
  // size for PropMaxWidth and PropMaxHeight...); nothing: the runtime's store.
  using PropertyReader = std::function<std::optional<std::string>(const Window&, int control, Prop p, int index)>;
  void setPropertyReader(PropertyReader reader);

  // Answers the message boxes the script does not answer itself (none is
  // scripted next for the window), wherever they come: for a run whose
  // messages depend on timing (another station, a server ending sessions).
  //   script.answerUnscriptedMessages([](const MessageRequest& m) { return ButtonOk; });
  using MessageAnswerer = std::function<int(const MessageRequest&)>;
  void answerUnscriptedMessages(MessageAnswerer answerer);

  // Virtual time passed since the script started, in hundredths.
  long long clock() const;
  // The longest stretch of virtual time that timers may run without a scripted
  // action before the run fails (a loop that would never end); 1 hour by default.
  void setIdleLimit(long long hundredths);

  struct State;  // the backend's
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// The backend that plays a script.
class Backend : public ui::Backend {
 public:
  explicit Backend(Script& script);
  void openWindow(Window& w) override;
  void closeWindow(Window& w) override;
  void propertyChanged(Window& w, int control, Prop p, int index) override;
  void controlDisplayed(Window& w, int control) override;
  void controlCreated(Window& w, int control) override;
  void controlDestroyed(Window& w, int control) override;
  void focusChanged(Window& w, int control) override;
  std::optional<std::string> readProperty(const Window& w, int control, Prop p, int index) override;
  void waitForInput(Window& w, std::optional<long long> until) override;
  long long now() override;
  int messageBox(const MessageRequest& r) override;
  int popupMenu(const PopupRequest& r) override;
  std::optional<std::string> fileDialog(const FileRequest& r) override;
  std::optional<PrinterChoice> printerDialog(const PrinterRequest& r) override;
  void setClipboard(std::string_view text) override;
  std::string clipboard() override;
  void setCursor(std::string_view cursor) override;
  void beep(int frequency, int duration) override;

 private:
  Script& script_;
};

struct Outcome {
  bool ok = true;
  std::string failure;  // the script's error, or an exception's text
};

// Runs `body` with the headless backend playing `script`, and closes every
// window left open afterwards. A ScriptError (or any other exception) ends the
// run and is reported in the outcome. When `requireFinished` is set, actions
// left unplayed are a failure too.
Outcome run(Script& script, const std::function<void()>& body, bool requireFinished = true);

// The key code of a character the scripted user types (typeKeys), as the Qt
// backend gives it on the usual keyboard layout: capitals and the shifted
// signs carry KeyShift ('A' is KeyShift + KeyA, '!' KeyShift + Key1), the
// punctuation keys their own codes; 0 for a character without a key.
int typedKeyCode(char c);

}  // namespace tolve::ui::headless
