/*
 * Plays a scripted user against the window runtime, on a clock that moves only when a script step
 * or a timer deadline moves it. The builder calls queue actions under a window's name; when that
 * window waits for input, the backend takes the front action and turns it into a call of the input
 * functions, while a dialog takes its answer from the queue of the innermost window. Script and
 * backend share one State, which also records messages, popups and beeps for later checks. Steps
 * must stand in the order the program asks for them, since a mismatch throws ScriptError. run()
 * installs the backend, executes the body and turns a failure into an Outcome.
 */
#include "platform/ui/headless/headless.h"

#include <algorithm>
#include <deque>

#include "platform/ui/input.h"
#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/picture.h"

namespace tolve::ui::headless {

// One queued step. It is a plain record whose fields are read according to `kind`; a field the
// kind does not use keeps its default.
struct WindowScript::Action {
  // The order matters twice: describe() indexes its name table by these values, and isAnswer()
  // takes AnswerMessage and what follows it as dialog answers. A new user action belongs before
  // AnswerMessage, and its name at the same place in the table.
  enum Kind {
    Type,
    Press,
    Click,
    ClickAt,
    Key,
    AccessKey,
    TypeKeys,
    SelectRow,
    RightClickRow,
    RightClickList,
    DoubleClickRow,
    Scroll,
    DragThumb,
    SelectTab,
    Focus,
    Close,
    Move,
    Resize,
    Maximize,
    Wait,
    Check,
    // Dialog answers.
    AnswerMessage,
    AnswerPopup,
    AnswerFile,
    CancelFile,
    AnswerPrinter,
  };
  Kind kind = Press;
  Ctl control = 0;
  std::string text;
  // The numbers of the step, by kind: a position or size (`n`, `m`), a key code with its
  // character, a row, a tab, a thumb position, a button, a popup item or a length of time.
  long long n = 0, m = 0;
  Event event = Event::None;
  std::function<void(Window&)> check;
  std::optional<PrinterChoice> printer;
  // Wait: the clock at which it ends, once started.
  std::optional<long long> until;
  // An answer given "if asked": passed over when its question does not come.
  bool ifAsked = false;

  bool isAnswer() const { return kind >= AnswerMessage; }
  // The step as error messages show it: its name, then the control's name or else its number, then
  // the text in quotes. Typing "Oslo" into ?City gives: type ?City "Oslo".
  std::string describe() const {
    static const char* const names[] = {
        "type",          "press",         "click",          "clickAt",        "key",          "accessKey", "typeKeys",
        "selectRow",     "rightClickRow", "rightClickList", "doubleClickRow", "scroll",       "dragThumb", "selectTab",
        "focus",         "close",         "move",           "resize",         "maximize",     "wait",      "check",
        "answerMessage", "answerPopup",   "answerFile",     "cancelFile",     "answerPrinter"};
    std::string out = names[kind];
    if (!control.name.empty())
      out += " " + control.name;
    else if (control.number)
      out += " " + std::to_string(control.number);
    if (!text.empty()) out += " \"" + text + "\"";
    return out;
  }
};

// What the script and its backend share. It outlives a single run(), so queues, records and the
// clock carry over when the same Script is run again.
struct Script::State {
  std::map<std::string, std::unique_ptr<WindowScript>> scripts;
  // Steps still to play, by window name. The empty name holds answers to dialogs shown while no
  // window is open.
  std::map<std::string, std::deque<WindowScript::Action>> queues;
  std::vector<Message> messages;
  std::vector<PopupRequest> popups;
  std::vector<PrinterRequest> printerDialogs;
  std::vector<std::string> opened;
  int beeps = 0;
  std::string cursor;
  std::string clipboard;
  long long clock = 0;
  // The clock when a step was last played or a dialog answered from the queue; waitForInput
  // measures idle time from here.
  long long lastAction = 0;
  // In hundredths of a second: 360000 is 3600 seconds, one hour of virtual time.
  long long idleLimit = 360000;
  Script::PropertyReader reader;
  Script::MessageAnswerer otherMessages;
};

Script::Script() : state_(std::make_unique<State>()) {}
Script::~Script() = default;

// Repeated calls with one name give the same WindowScript, so later steps join the end of the same
// queue. The object is held by pointer, so the reference stays valid while other windows are
// added.
WindowScript& Script::on(const std::string& window) {
  auto& slot = state_->scripts[window];
  if (!slot) slot.reset(new WindowScript(this, window));
  return *slot;
}

const std::vector<Message>& Script::messages() const { return state_->messages; }
void Script::answerUnscriptedMessages(MessageAnswerer answerer) { state_->otherMessages = std::move(answerer); }
const std::vector<PopupRequest>& Script::popups() const { return state_->popups; }
const std::vector<PrinterRequest>& Script::printerDialogs() const { return state_->printerDialogs; }
int Script::beeps() const { return state_->beeps; }
const std::string& Script::cursor() const { return state_->cursor; }
const std::string& Script::clipboard() const { return state_->clipboard; }
const std::vector<std::string>& Script::opened() const { return state_->opened; }
long long Script::clock() const { return state_->clock; }
void Script::setIdleLimit(long long hundredths) { state_->idleLimit = hundredths; }
void Script::setPropertyReader(PropertyReader reader) { state_->reader = std::move(reader); }

// Looks for `text` anywhere inside the messages recorded so far, including one whose answer
// failed, because messageBox records before it answers.
bool Script::asked(std::string_view text) const {
  for (const Message& m : state_->messages)
    if (m.request.text.find(text) != std::string::npos) return true;
  return false;
}

// Answers given "if asked" may stay unplayed, so they do not count here or in leftOver().
bool Script::finished() const {
  for (const auto& [name, q] : state_->queues)
    for (const auto& a : q)
      if (!a.ifAsked) return false;
  return true;
}

// Goes by window name in sorted order, so steps without a window come first, for example: (no
// window): answerMessage; Main: close.
std::string Script::leftOver() const {
  std::string out;
  for (const auto& [name, q] : state_->queues)
    for (const auto& a : q)
      if (!a.ifAsked) out += (out.empty() ? "" : "; ") + (name.empty() ? "(no window)" : name) + ": " + a.describe();
  return out;
}

// --- building a script -------------------------------------------------------

WindowScript& WindowScript::add(Action a) {
  script_->state().queues[name_].push_back(std::move(a));
  return *this;
}

// Uses find() so that asking about a window does not create an empty queue for it. Unlike
// finished(), it counts "if asked" answers too.
size_t WindowScript::pending() const {
  auto it = script_->state().queues.find(name_);
  return it == script_->state().queues.end() ? 0 : it->second.size();
}

// Builds and queues one action. The extra arguments are pasted back with their commas and so form
// one comma expression of assignments, done from left to right; with none given it is an empty
// statement. The last line has no semicolon because the place of use supplies it.
#define TOLVE_ACTION(kind_, ...) \
  Action a;                      \
  a.kind = Action::kind_;        \
  __VA_ARGS__;                   \
  return add(std::move(a))

WindowScript& WindowScript::type(Ctl c, std::string t) {
  TOLVE_ACTION(Type, a.control = std::move(c), a.text = std::move(t));
}
WindowScript& WindowScript::press(Ctl c) { TOLVE_ACTION(Press, a.control = std::move(c)); }
WindowScript& WindowScript::click(Ctl c, int keyCode) { TOLVE_ACTION(Click, a.control = std::move(c), a.n = keyCode); }
WindowScript& WindowScript::clickAt(Ctl c, long x, long y) {
  TOLVE_ACTION(ClickAt, a.control = std::move(c), a.n = x, a.m = y);
}
// The character passes through unsigned char so that one above 127 is not stored as a negative
// number; perform() casts it back.
WindowScript& WindowScript::key(Ctl c, int keyCode, char ch) {
  TOLVE_ACTION(Key, a.control = std::move(c), a.n = keyCode, a.m = static_cast<unsigned char>(ch));
}
// The letter is kept twice: as a number for perform() and as text so that describe() can show it.
WindowScript& WindowScript::accessKey(char letter) {
  TOLVE_ACTION(AccessKey, a.n = static_cast<unsigned char>(letter), a.text = std::string(1, letter));
}
WindowScript& WindowScript::typeKeys(Ctl c, std::string chars) {
  TOLVE_ACTION(TypeKeys, a.control = std::move(c), a.text = std::move(chars));
}
WindowScript& WindowScript::selectRow(Ctl c, int row) { TOLVE_ACTION(SelectRow, a.control = std::move(c), a.n = row); }
WindowScript& WindowScript::rightClickRow(Ctl c, int row) {
  TOLVE_ACTION(RightClickRow, a.control = std::move(c), a.n = row);
}
WindowScript& WindowScript::rightClickList(Ctl c) { TOLVE_ACTION(RightClickList, a.control = std::move(c)); }
WindowScript& WindowScript::doubleClickRow(Ctl c, int row) {
  TOLVE_ACTION(DoubleClickRow, a.control = std::move(c), a.n = row);
}
WindowScript& WindowScript::scroll(Ctl c, Event e) { TOLVE_ACTION(Scroll, a.control = std::move(c), a.event = e); }
WindowScript& WindowScript::dragThumb(Ctl c, int pos) { TOLVE_ACTION(DragThumb, a.control = std::move(c), a.n = pos); }
WindowScript& WindowScript::selectTab(Ctl c, int tab) { TOLVE_ACTION(SelectTab, a.control = std::move(c), a.n = tab); }
WindowScript& WindowScript::focus(Ctl c) { TOLVE_ACTION(Focus, a.control = std::move(c)); }
WindowScript& WindowScript::close() { TOLVE_ACTION(Close); }
WindowScript& WindowScript::move(long x, long y) { TOLVE_ACTION(Move, a.n = x, a.m = y); }
WindowScript& WindowScript::resize(long w, long h) { TOLVE_ACTION(Resize, a.n = w, a.m = h); }
WindowScript& WindowScript::maximize() { TOLVE_ACTION(Maximize); }
// Stores only the length. The end is fixed when waitForInput first meets the step, so the wait
// starts where the preceding steps left the clock.
WindowScript& WindowScript::wait(long long hundredths) { TOLVE_ACTION(Wait, a.n = hundredths); }
WindowScript& WindowScript::check(std::function<void(Window&)> f) { TOLVE_ACTION(Check, a.check = std::move(f)); }
WindowScript& WindowScript::answerMessage(int button, std::string expect) {
  TOLVE_ACTION(AnswerMessage, a.n = button, a.text = std::move(expect));
}
// With an empty `expect` it fits a message of any wording. It is dropped when the window asks for
// input first, or when another question comes.
WindowScript& WindowScript::answerMessageIfAsked(int button, std::string expect) {
  TOLVE_ACTION(AnswerMessage, a.n = button, a.text = std::move(expect), a.ifAsked = true);
}
// Item 0 dismisses the menu, because perform never sees this step and popupMenu reads a zero
// number without text as no choice.
WindowScript& WindowScript::answerPopup(int item) { TOLVE_ACTION(AnswerPopup, a.n = item); }
WindowScript& WindowScript::answerPopup(std::string itemText) {
  TOLVE_ACTION(AnswerPopup, a.text = std::move(itemText));
}
WindowScript& WindowScript::answerFile(std::string path) { TOLVE_ACTION(AnswerFile, a.text = std::move(path)); }
WindowScript& WindowScript::cancelFile() { TOLVE_ACTION(CancelFile); }
// An empty `choice` is handed back by printerDialog as it is, which is how a script leaves the
// dialog without choosing.
WindowScript& WindowScript::answerPrinter(std::optional<PrinterChoice> choice) {
  TOLVE_ACTION(AnswerPrinter, a.printer = std::move(choice));
}

#undef TOLVE_ACTION

// --- playing it --------------------------------------------------------------

namespace {

using Action = WindowScript::Action;

std::string withoutAmpersand(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '&') out.push_back(c);
  return out;
}

std::string innermostName() {
  Window* w = InnermostWindow();
  return w ? w->name() : std::string();
}

std::string shown(const std::string& name) { return name.empty() ? "(no window)" : "window " + name; }

// Finds the control of a step and refuses one the user could not reach. A number wins over a name;
// a name is tried as a label first and then as the control's text. Existence is tested before
// visibility and use, so each failure gets its own message, with the window's description added to
// show what was there.
int resolve(Window& w, const Ctl& c, const Action& a) {
  int n = c.number;
  if (n == 0 && !c.name.empty()) {
    n = w.find(c.name);
    if (n == 0) n = w.findByText(c.name);
  }
  if (n == 0 || !w.control(n)) throw ScriptError(w.name() + ": " + a.describe() + ": no such control\n" + w.describe());
  if (!w.isVisible(n)) throw ScriptError(w.name() + ": " + a.describe() + ": the control is hidden\n" + w.describe());
  if (!w.isUsable(n)) throw ScriptError(w.name() + ": " + a.describe() + ": the control is disabled\n" + w.describe());
  return n;
}

// Needs a number that resolve() has accepted, since the control is dereferenced without a test.
void requireKind(Window& w, int n, const Action& a, std::initializer_list<ControlKind> kinds) {
  ControlKind k = w.control(n)->kind;
  if (std::find(kinds.begin(), kinds.end(), k) == kinds.end())
    throw ScriptError(w.name() + ": " + a.describe() + ": control " + std::to_string(n) + " is a " + kindKeyword(k));
}

// Rows count from 1, so an empty list refuses every row.
void checkRow(Window& w, int list, long long row, const Action& a) {
  long rows = w.propertyInt(list, PropItems);
  if (row < 1 || row > rows)
    throw ScriptError(w.name() + ": " + a.describe() + ": the list shows " + std::to_string(rows) + " rows");
}

// Carries out one step that waitForInput has already taken off the queue. Steps aimed at a control
// go through resolve() first; only Key may name none.
void perform(Window& w, Action& a) {
  switch (a.kind) {
    case Action::Type: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::Entry, ControlKind::Text, ControlKind::Spin, ControlKind::Combo});
      if (w.propertyInt(n, PropReadOnly) != 0)
        throw ScriptError(w.name() + ": " + a.describe() + ": the control is read only");
      // Focus moves only when it is elsewhere, so typing twice into one control makes no second
      // focus call.
      if (w.focus() != n) input::focus(w, n);
      // Typing stops at the picture's width, as in a real entry, which
      // beeps at each character it refuses.
      const size_t room = static_cast<size_t>(picture::entryWidth(w.property(n, PropPicture)));
      const ControlKind kind = w.control(n)->kind;
      // A width of 0 sets no limit, and multi-line text is never cut. With room for 5, "ABCDEFG"
      // commits "ABCDE" and beeps once, however many characters were dropped.
      const bool cut = room > 0 && kind != ControlKind::Text && a.text.size() > room;
      input::commit(w, n, cut ? a.text.substr(0, room) : a.text);
      if (cut) SoundBeep();
      break;
    }
    case Action::Press: {
      int n = resolve(w, a.control, a);
      requireKind(
          w, n, a,
          {ControlKind::Button, ControlKind::Item, ControlKind::Check, ControlKind::Radio, ControlKind::Region});
      input::press(w, n, KeyMouseLeftClick);
      break;
    }
    case Action::Click:
      input::click(w, resolve(w, a.control, a), static_cast<int>(a.n));
      break;
    case Action::ClickAt:
      input::clickAt(w, resolve(w, a.control, a), static_cast<long>(a.n), static_cast<long>(a.m), KeyMouseLeftClick);
      break;
    case Action::Key: {
      // A key without a control is sent with 0; resolve() would reject it as no such control.
      int n = a.control.number == 0 && a.control.name.empty() ? 0 : resolve(w, a.control, a);
      input::key(w, n, static_cast<int>(a.n), static_cast<char>(a.m));
      break;
    }
    case Action::AccessKey: {
      const char letter = static_cast<char>(a.n);
      // Lower case keeps Shift out of the code: 'C' becomes 'c', which gives KeyA + 2, and the
      // call below adds only Alt. The key goes to the focused control, leaving it to the runtime
      // to find the owner of the access key.
      const int code = typedKeyCode(letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter);
      if (code == 0) throw ScriptError(w.name() + ": " + a.describe() + ": not a letter or digit");
      input::key(w, w.focus(), KeyAlt | code);
      break;
    }
    case Action::TypeKeys: {
      int n = resolve(w, a.control, a);
      // The control is resolved once, before the first character, so it is not checked again if a
      // key hides or disables it. A character without a key code is still sent, with code 0.
      for (char ch : a.text) input::key(w, n, typedKeyCode(ch), ch);
      break;
    }
    case Action::SelectRow:
    case Action::RightClickRow:
    case Action::DoubleClickRow: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::List, ControlKind::Combo});
      checkRow(w, n, a.n, a);
      // The three row steps differ only in the mouse key they report.
      int key = a.kind == Action::SelectRow       ? KeyMouseLeftClick
                : a.kind == Action::RightClickRow ? KeyMouseRightClick
                                                  : KeyMouseLeftDouble;
      input::selectRow(w, n, static_cast<int>(a.n), key);
      break;
    }
    case Action::RightClickList: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::List});
      const long rows = w.propertyInt(n, PropItems);
      const long highlighted = w.propertyInt(n, PropSelected);
      // The click lands on the highlighted row, or on row 0 when nothing valid is highlighted:
      // with 5 rows and row 3 highlighted it passes 3, with an empty list 0.
      input::selectRow(w, n, highlighted >= 1 && highlighted <= rows ? static_cast<int>(highlighted) : 0,
                       KeyMouseRightClick);
      break;
    }
    case Action::Scroll: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::List});
      input::scroll(w, n, a.event);
      break;
    }
    case Action::DragThumb: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::List});
      input::scrollDrag(w, n, static_cast<int>(a.n));
      break;
    }
    case Action::SelectTab: {
      int n = resolve(w, a.control, a);
      requireKind(w, n, a, {ControlKind::Sheet});
      // The window's order is one flat list, so a sheet's tabs are found by their parent; tabs of
      // another sheet are not counted.
      int tabs = 0;
      for (int m : w.order())
        if (w.control(m)->kind == ControlKind::Tab && w.control(m)->parent == n) ++tabs;
      if (a.n < 1 || a.n > tabs)
        throw ScriptError(w.name() + ": " + a.describe() + ": the sheet has " + std::to_string(tabs) + " tabs");
      input::selectTab(w, n, static_cast<int>(a.n));
      break;
    }
    case Action::Focus:
      input::focus(w, resolve(w, a.control, a));
      break;
    case Action::Close:
      input::closeRequested(w);
      break;
    case Action::Move:
      input::moved(w, static_cast<long>(a.n), static_cast<long>(a.m));
      break;
    case Action::Resize:
      input::resized(w, static_cast<long>(a.n), static_cast<long>(a.m));
      break;
    case Action::Maximize:
      input::maximized(w);
      break;
    // Runs between two inputs of the window, at its place in the queue. A ScriptError thrown here
    // reaches run() as a failure unless the program catches it.
    case Action::Check:
      a.check(w);
      break;
    // Waits and dialog answers do not come here: waitForInput and takeAnswer deal with them.
    default:
      break;
  }
}

}  // namespace

Backend::Backend(Script& script) : script_(script) {}

// Only the name is noted; nothing is drawn, and the steps read the controls from the Window
// itself. The notifications below therefore have nothing to do.
void Backend::openWindow(Window& w) { script_.state().opened.push_back(w.name()); }
void Backend::closeWindow(Window&) {}
void Backend::propertyChanged(Window&, int, Prop, int) {}
void Backend::controlDisplayed(Window&, int) {}
void Backend::controlCreated(Window&, int) {}
void Backend::controlDestroyed(Window&, int) {}
void Backend::focusChanged(Window&, int) {}
long long Backend::now() { return script_.state().clock; }

// Without a reader the backend claims to know no property, as the interface's default does.
std::optional<std::string> Backend::readProperty(const Window& w, int control, Prop p, int index) {
  const auto& reader = script_.state().reader;
  return reader ? reader(w, control, p, index) : std::nullopt;
}

// Plays at most one step and returns, so the runtime can handle its effects before the next one.
// It either plays a step, moves the clock towards a deadline, or throws, since a wait with nothing
// scripted would never end.
void Backend::waitForInput(Window& w, std::optional<long long> until) {
  Script::State& s = script_.state();
  auto& q = s.queues[w.name()];
  // The window asks for input: a question answered "if asked" did not come.
  while (!q.empty() && q.front().ifAsked) q.pop_front();
  if (!q.empty()) {
    Action& a = q.front();
    // The front step answers a dialog, but the program is back at waiting for input, so the
    // expected dialog did not appear.
    if (a.isAnswer())
      throw ScriptError("window " + w.name() +
                        " waits for input, and the script answers a dialog that was not shown: " + a.describe() + "\n" +
                        w.describe());
    if (a.kind == Action::Wait) {
      // The end is set once and kept across calls. A wait of 100 begun at clock 50 ends at 150: a
      // deadline of 80 moves the clock to 80 and leaves the step queued, and a later deadline of
      // 180 moves it to 150 and removes the step.
      if (!a.until) a.until = s.clock + a.n;
      if (until && *until < *a.until) {
        s.clock = std::max(s.clock, *until);
        return;
      }
      // The maximum keeps the clock from running backwards when the time given is already past.
      s.clock = std::max(s.clock, *a.until);
      q.pop_front();
      s.lastAction = s.clock;
      return;
    }
    // The step leaves the queue before it runs, so code called from it, such as a check that reads
    // pending(), sees only what is still to come.
    Action act = std::move(a);
    q.pop_front();
    s.lastAction = s.clock;
    perform(w, act);
    return;
  }
  if (until) {
    // Stops a window whose timer would otherwise keep the program going for ever. With the default
    // limit and a last step at 1000, a deadline of 361000 still passes and 361001 throws.
    if (*until - s.lastAction > s.idleLimit)
      throw ScriptError("window " + w.name() + ": its timer ran for " + std::to_string((*until - s.lastAction) / 100) +
                        " seconds of virtual time and nothing more is scripted\n" + w.describe());
    s.clock = std::max(s.clock, *until);
    return;
  }
  throw ScriptError("window " + w.name() + " waits for input and nothing more is scripted for it\n" + w.describe());
}

namespace {

// `expected` (a message's text): an answer given "if asked" whose expected
// text it does not hold answers another question.
Action takeAnswer(Script::State& s, Action::Kind want, const std::string& what, bool fileCancelOk = false,
                  std::string_view expected = {}) {
  // A dialog request does not say which window it belongs to, so the answer comes from the
  // innermost window's queue, not from that of a window behind it.
  std::string name = innermostName();
  auto& q = s.queues[name];
  // Answers given "if asked" to a question other than this one are passed over.
  while (!q.empty() && q.front().ifAsked &&
         (q.front().kind != want || expected.find(q.front().text) == std::string_view::npos))
    q.pop_front();
  // A file dialog accepts two kinds of step, a path or a cancel; the other dialogs accept just the
  // kind they ask for.
  auto matches = [&](const Action& a) { return a.kind == want || (fileCancelOk && a.kind == Action::CancelFile); };
  if (q.empty() || !matches(q.front())) {
    std::string next = q.empty() ? "nothing" : q.front().describe();
    throw ScriptError(shown(name) + " showed " + what + " and the script has no answer for it (next: " + next + ")");
  }
  // Moved out before the pop, which destroys the element in the queue.
  Action a = std::move(q.front());
  q.pop_front();
  s.lastAction = s.clock;
  return a;
}

}  // namespace

int Backend::messageBox(const MessageRequest& r) {
  Script::State& s = script_.state();
  std::string what = "a message box \"" + r.caption + "\": \"" + r.text + "\"";
  // Recorded before any answer is sought, so a message that makes the script fail can still be
  // found afterwards; its answer stays 0 until one is given.
  s.messages.push_back({innermostName(), r, 0});
  if (s.otherMessages) {
    const auto& q = s.queues[innermostName()];
    // The answerer steps in unless a firm answer heads the queue; an "if asked" answer at the
    // front does not hold it back and stays queued. The button it returns is passed on without the
    // checks made below.
    if (q.empty() || q.front().kind != Action::AnswerMessage || q.front().ifAsked) {
      const int button = s.otherMessages(r);
      s.messages.back().answer = button;
      return button;
    }
  }
  Action a = takeAnswer(s, Action::AnswerMessage, what, false, r.text);
  // Concerns firm answers only: takeAnswer has already dropped "if asked" ones whose text is not
  // in the message.
  if (!a.text.empty() && r.text.find(a.text) == std::string::npos)
    throw ScriptError(shown(innermostName()) + " showed " + what + " where the script expected \"" + a.text + "\"");
  int button = static_cast<int>(a.n);
  // The button must belong to the set and be a single bit. For Yes and No the set is 6: button 2
  // passes, button 1 is not in the set, and 6 fails because 6 & 5 is 4.
  if ((r.buttons & button) == 0 || (button & (button - 1)) != 0)
    throw ScriptError(shown(innermostName()) + " showed " + what + " without the button " + std::to_string(button) +
                      " the script presses (buttons " + std::to_string(r.buttons) + ")");
  s.messages.back().answer = button;
  return button;
}

int Backend::popupMenu(const PopupRequest& r) {
  Script::State& s = script_.state();
  s.popups.push_back(r);
  // The menu as error messages show it, with "-" for a separator and "~" before a greyed item, for
  // example: &Open|-|~&Delete.
  std::string items;
  for (const PopupItem& i : r.items)
    items += (items.empty() ? "" : "|") + (i.separator ? std::string("-") : (i.enabled ? "" : "~") + i.text);
  std::string what = "a popup menu \"" + items + "\"";
  Action a = takeAnswer(s, Action::AnswerPopup, what);
  if (a.text.empty() && a.n == 0) return 0;  // dismissed
  for (const PopupItem& i : r.items) {
    if (i.separator) continue;
    // A text matches with or without its access key mark, so "Open" finds "&Open". Without a text
    // the item's number decides, and separators were skipped above. The first match ends the
    // search, even when it is greyed.
    bool hit = a.text.empty() ? i.number == a.n : (i.text == a.text || withoutAmpersand(i.text) == a.text);
    if (!hit) continue;
    if (!i.enabled) throw ScriptError(shown(innermostName()) + " showed " + what + ": the scripted item is greyed");
    return i.number;
  }
  throw ScriptError(shown(innermostName()) + " showed " + what + " without the scripted item " + a.describe());
}

// The path comes back as scripted; the request's filters and flags are not consulted.
std::optional<std::string> Backend::fileDialog(const FileRequest& r) {
  Action a = takeAnswer(script_.state(), Action::AnswerFile, "a file dialog \"" + r.title + "\"", true);
  if (a.kind == Action::CancelFile) return std::nullopt;
  return a.text;
}

std::optional<PrinterChoice> Backend::printerDialog(const PrinterRequest& r) {
  script_.state().printerDialogs.push_back(r);
  Action a = takeAnswer(script_.state(), Action::AnswerPrinter, "a printer dialog \"" + r.title + "\"");
  return a.printer;
}

void Backend::setClipboard(std::string_view text) { script_.state().clipboard.assign(text); }
std::string Backend::clipboard() { return script_.state().clipboard; }
void Backend::setCursor(std::string_view cursor) { script_.state().cursor.assign(cursor); }
void Backend::beep(int, int) { ++script_.state().beeps; }

// Runs `body` with this backend installed and reports the first failure. The previous backend is
// put back at the end, so runs can be nested or follow one another.
Outcome run(Script& script, const std::function<void()>& body, bool requireFinished) {
  Backend backend(script);
  ui::Backend* previous = CurrentBackend();
  SetBackend(&backend);
  Outcome out;
  try {
    body();
  } catch (const ScriptError& e) {
    // The script's own failures keep their text, while other exceptions are marked as such below.
    out = {false, e.what()};
  } catch (const std::exception& e) {
    out = {false, std::string("exception: ") + e.what()};
  } catch (...) {
    out = {false, "an exception that is not a std::exception left the program"};
  }
  // Windows the body left open are closed while this backend is still installed; it is a local
  // object and must not stay current after the return.
  CloseAllWindows();
  SetBackend(previous);
  // Unplayed steps are reported only when the body itself succeeded, since an earlier failure
  // usually leaves steps behind and is the more useful message.
  if (out.ok && requireFinished && !script.finished())
    out = {false, "scripted actions not played: " + script.leftOver()};
  return out;
}

// The key code for a typed character, with KeyShift added where the sign needs it; 0 when the
// table has no key for it. 'c' gives KeyA + 2, 'C' the same with Shift, and '!' gives Key0 + 1
// with Shift.
int typedKeyCode(char c) {
  // The punctuation keys of the usual layout: the sign typed without and with Shift.
  static const struct {
    char plain, shifted;
    int code;
  } kSigns[] = {
      {'1', '!', Key0 + 1},  {'2', '@', Key0 + 2}, {'3', '#', Key0 + 3}, {'4', '$', Key0 + 4}, {'5', '%', Key0 + 5},
      {'6', '^', Key0 + 6},  {'7', '&', Key0 + 7}, {'8', '*', Key0 + 8}, {'9', '(', Key0 + 9}, {'0', ')', Key0},
      {';', ':', 0xBA},      {'=', '+', 0xBB},     {',', '<', 0xBC},     {'-', '_', 0xBD},     {'.', '>', 0xBE},
      {'/', '?', 0xBF},      {'`', '~', 0xC0},     {'[', '{', 0xDB},     {'\\', '|', 0xDC},    {']', '}', 0xDD},
      {'\'', '"', KeyQuote},
  };
  // Letters are computed by their distance from 'a' or 'A', which relies on the key codes running
  // on from KeyA without gaps; digits and signs come from the table.
  if (c >= 'a' && c <= 'z') return KeyA + (c - 'a');
  if (c >= 'A' && c <= 'Z') return KeyShift | (KeyA + (c - 'A'));
  if (c == ' ') return KeySpace;
  for (const auto& s : kSigns) {
    if (c == s.plain) return s.code;
    if (c == s.shifted) return KeyShift | s.code;
  }
  return 0;
}

}  // namespace tolve::ui::headless
