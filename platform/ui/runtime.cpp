#include "platform/ui/runtime.h"

#include <algorithm>

#include "platform/ui/access_keys.h"
#include "platform/ui/input.h"
#include "platform/ui/refusal.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::ui {

// The runtime's state and the operations that reach into windows.
class Runtime {
 public:
  static Runtime& get() {
    static Runtime r;
    return r;
  }

  Backend& backend() {
    if (!backend_) throw RuntimeError("the window runtime has no backend");
    return *backend_;
  }

  Window& innermost() {
    if (stack_.empty()) throw RuntimeError("no window is open");
    return *stack_.back();
  }

  // --- windows -----------------------------------------------------------
  void open(Window& w) {
    if (w.open_) return;
    Backend& b = backend();
    if (!w.hasProperty(0, PropIcon) && !system_[{PropIcon, 0}].empty())
      w.storeProperty(0, PropIcon, system_[{PropIcon, 0}]);
    w.open_ = true;
    w.unwinding_ = false;
    w.passNext_ = -1;
    w.current_ = {};
    stack_.push_back(&w);
    armTimer(w);
    for (int n : w.order()) refreshShown(w, n);
    w.queue_.push_back({Event::OpenWindow, 0});
    b.openWindow(w);
  }

  void close(Window& w) {
    if (!w.open_) return;
    bool wasInnermost = !stack_.empty() && stack_.back() == &w;
    forget(w);
    if (backend_) backend_->closeWindow(w);
    if (wasInnermost && !stack_.empty()) stack_.back()->queue_.push_back({Event::GainFocus, 0});
  }

  void forget(Window& w) noexcept {
    w.open_ = false;
    w.passNext_ = -1;
    w.queue_.clear();
    std::erase(stack_, &w);
  }

  // --- the event loop ----------------------------------------------------
  void deliver(Window& w, const QueuedEvent& e) {
    w.current_ = e;
    if (e.fromUser) {
      keyCode_ = e.keyCode;
      keyChar_ = e.keyChar;
    }
  }

  void armTimer(Window& w) {
    long interval = w.timerInterval();
    if (interval > 0 && backend_) w.timerDue_ = backend_->now() + interval;
  }

  // Makes the next event of `w` current; false when the window has closed.
  bool next(Window& w) {
    for (;;) {
      if (!w.open_) return false;
      if (stack_.back() != &w)
        throw RuntimeError("window " + w.name() + " waits for an event while window " + stack_.back()->name() +
                           " is open above it");
      if (!w.queue_.empty()) {
        QueuedEvent e = w.queue_.front();
        w.queue_.pop_front();
        deliver(w, e);
        return true;
      }
      if (w.passNext_ >= 0) {
        if (stepPass(w)) return true;
        continue;
      }
      Backend& b = backend();
      long interval = w.timerInterval();
      if (interval > 0) {
        long long now = b.now();
        if (interval <= 1) {
          // The shortest interval fires whenever the loop is idle.
          b.waitForInput(w, now + 1);
          if (!w.queue_.empty() || !w.open_ || stack_.back() != &w) continue;
          deliver(w, {Event::Timer, 0});
          return true;
        }
        if (now >= w.timerDue_) {
          b.waitForInput(w, now);  // input already waiting goes first
          if (!w.queue_.empty() || !w.open_ || stack_.back() != &w) continue;
          w.timerDue_ = b.now() + interval;
          deliver(w, {Event::Timer, 0});
          return true;
        }
        b.waitForInput(w, w.timerDue_);
      } else {
        b.waitForInput(w, std::nullopt);
      }
    }
  }

  bool await(Window& w, AfterEvent after) {
    if (after == AfterEvent::LeaveLoop || w.unwinding_ || !w.open_) return true;
    if (after == AfterEvent::CarryOutDefault) defaultAction(w);
    if (!w.open_) return true;
    return !next(w);
  }

  void defaultAction(Window& w) {
    const QueuedEvent& e = w.current_;
    switch (e.event) {
      case Event::CloseWindow:
      case Event::CloseDown:
        close(w);
        break;
      case Event::Accepted:
        if (const Control* c = w.control(e.control))
          for (const Attribute& a : c->attributes)
            if (a.name == "STD" && text::compareNoCase(a.arg(0), "Close") == 0)
              w.queue_.push_back({Event::CloseWindow, 0});
        break;
      case Event::Rejected:
        // What was typed stays for correction: the field says what it takes
        // and has the focus again.
        if (const Control* c = w.control(e.control)) {
          const Refusal r = describeRefusal(w, e.control, c->shown, e.reason);
          ShowMessage(r.text, r.caption, IconExclamation, ButtonOk);
          if (w.open_) select(w, e.control);
        }
        break;
      default:
        break;
    }
  }

  // --- the accept-all pass -----------------------------------------------
  bool isBlank(const Window& w, const Control& c) const {
    if (c.variable) return c.variable->isBlankOrZero();
    (void)w;
    return text::isBlank(c.shown);
  }

  // Hands the next control of the pass its EVENT:Accepted; false when the pass
  // stopped or ended (its closing event is then queued).
  bool stepPass(Window& w) {
    std::vector<int> order = w.order();
    while (w.passNext_ >= 0 && w.passNext_ < static_cast<int>(order.size())) {
      int n = order[static_cast<size_t>(w.passNext_++)];
      const Control* c = w.control(n);
      if (!c || !(takesInput(c->kind) || w.isDropList(n)) || !w.isUsable(n)) continue;
      if (c->refused != RejectNone) {
        // A text the control refused is still what it shows: the pass stops
        // there and the refusal is said again, rather than the old value going on.
        endPass(w);
        w.queue_.push_back({Event::Rejected, n, false, 0, 0, c->refused});
        return false;
      }
      if (w.propertyInt(n, PropRequired) != 0 && isBlank(w, *c)) {
        endPass(w);
        setFocus(w, n);
        w.queue_.push_back({Event::Selected, n});
        return false;
      }
      deliver(w, {Event::Accepted, n});
      return true;
    }
    endPass(w);
    w.queue_.push_back({Event::Completed, 0});
    return false;
  }

  void endPass(Window& w) {
    if (w.passNext_ < 0) return;
    w.passNext_ = -1;
    if (backend_ && w.open_) backend_->propertyChanged(w, 0, PropAcceptAll, 0);
  }

  // --- focus and display -------------------------------------------------
  void setFocus(Window& w, int n) {
    w.focus_ = n;
    if (backend_ && w.open_) backend_->focusChanged(w, n);
  }

  void select(Window& w, int n) {
    if (n == 0) {
      w.passNext_ = 0;
      if (backend_ && w.open_) backend_->propertyChanged(w, 0, PropAcceptAll, 0);
      return;
    }
    endPass(w);
    Control* c = w.control(n);
    if (!c) return;
    if (c->kind == ControlKind::Tab) {
      // Selecting a tab brings it to the front of its sheet.
      int index = 0;
      for (int m : w.order()) {
        const Control* t = w.control(m);
        if (t->kind == ControlKind::Tab && t->parent == c->parent) {
          ++index;
          if (m == n) break;
        }
      }
      setProperty(w, c->parent, PropSelected, std::to_string(index), 0);
      n = c->parent;
    }
    // The control itself, or the next one after it that can hold the focus.
    std::vector<int> order = w.order();
    auto at = std::find(order.begin(), order.end(), n);
    int target = n;
    for (auto it = at; it != order.end(); ++it) {
      const Control* t = w.control(*it);
      if (takesFocus(t->kind) && w.isUsable(*it)) {
        target = *it;
        break;
      }
    }
    setFocus(w, target);
    w.queue_.push_back({Event::Selected, target});
  }

  static std::string displayOf(const Window& w, const Control& c) {
    const Variable* v = c.variable;
    if (c.kind == ControlKind::Check) return w.isChecked(c.number) ? "1" : "0";
    if (!v) return c.shown;
    std::string pic = w.property(c.number, PropPicture);
    if (pic.empty()) {
      if (v->type() == ValueType::String || v->type() == ValueType::Memo || v->type() == ValueType::Blob)
        return v->text();
      return v->number().toString();
    }
    // A text shown through a number or pattern picture keeps its own characters.
    return picture::show(*v, pic);
  }

  // `keepRefused`: a refused text stays shown while the variable holds what
  // it held then (a value the program put there since replaces it).
  void refreshShown(Window& w, int n, bool keepRefused = true) {
    Control* c = w.control(n);
    if (!c) return;
    if (c->refused != RejectNone) {
      if (keepRefused && c->variable && displayOf(w, *c) == c->refusedOver) return;
      c->refused = RejectNone;
    }
    // A control without a variable shows what it was given.
    if (c->variable || c->kind == ControlKind::Check) {
      const Variable* v = c->variable;
      if (v && v->type() == ValueType::String && c->kind != ControlKind::Check && !w.hasProperty(n, PropPicture))
        c->shown.assign(static_cast<const StringVariable*>(v)->value());  // keeps the text's room
      else
        c->shown = displayOf(w, *c);
    }
    if (w.isDropList(n) || (c->kind == ControlKind::Combo && c->variable)) {
      // The row of the item the variable holds (0: none).
      std::vector<std::string> items = w.items(n);
      int row = 0;
      for (size_t i = 0; i < items.size() && row == 0; ++i)
        if (text::compareNoCase(items[i], c->variable->text()) == 0) row = static_cast<int>(i) + 1;
      w.storeProperty(n, PropSelected, row ? std::to_string(row) : std::string());
    }
  }

  void display(Window& w, int first, int last) {
    // In structure order; by place, as showing a control adds or removes none.
    const std::vector<Control>& controls = w.controls();
    for (size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].separator) continue;
      const int n = controls[i].number;
      if (first != 0 && (n < first || n > (last == 0 ? first : last))) continue;
      // The whole window shown again keeps a refused text; a control named shows its variable.
      refreshShown(w, n, first == 0);
      if (backend_ && w.open_) backend_->controlDisplayed(w, n);
    }
  }

  // Puts text into a variable through a picture; the reason when it does not fit.
  static int store(Variable& v, std::string_view input, const std::string& pic) {
    try {
      if (pic.empty()) {
        if (v.type() == ValueType::String || v.type() == ValueType::Memo || v.type() == ValueType::Blob) {
          v.setText(input);
        } else {
          std::string_view t = text::trim(input);
          std::optional<Decimal> d = t.empty() ? Decimal(0) : Decimal::parse(t);
          if (!d) return RejectPicture;
          v.setNumber(*d);
        }
        return RejectNone;
      }
      picture::Picture p = picture::parse(pic);
      if (v.type() == ValueType::String && p.kind != picture::Kind::Invalid)
        return picture::take(v, input, pic) ? RejectNone : RejectPicture;
      switch (p.kind) {
        case picture::Kind::Number:
        case picture::Kind::Pattern: {
          std::optional<Decimal> d = picture::deformatNumber(input, pic);
          if (!d) return RejectPicture;
          if (v.type() == ValueType::String)
            v.setText(picture::format(*d, pic));
          else
            v.setNumber(*d);
          return RejectNone;
        }
        case picture::Kind::Date: {
          std::optional<int32_t> d = picture::deformatDate(input, pic);
          if (!d) return RejectPicture;
          v.setNumber(Decimal(*d));
          return RejectNone;
        }
        case picture::Kind::Time: {
          std::optional<int32_t> t = picture::deformatTime(input, pic);
          if (!t) return RejectPicture;
          v.setNumber(Decimal(*t));
          return RejectNone;
        }
        case picture::Kind::Text:
        case picture::Kind::Invalid: {
          std::optional<std::string> t = picture::deformatText(input, pic);
          if (!t) return RejectPicture;
          v.setText(*t);
          return RejectNone;
        }
      }
    } catch (const DecimalOverflow&) {
      return RejectOverflow;
    }
    return RejectNone;
  }

  // --- properties --------------------------------------------------------
  std::string getProperty(Window& w, int n, Prop p, int index) {
    if (backend_ && w.open_)
      if (std::optional<std::string> v = backend_->readProperty(w, n, p, index)) return *v;
    return w.property(n, p, index);
  }

  void setProperty(Window& w, int n, Prop p, std::string_view value, int index) {
    if (n != 0 && !w.control(n)) return;  // like the runtime: a control that is not there takes nothing
    switch (p) {
      case PropType:
      case PropUse:
      case PropScreenText:
      case PropItems:
      case PropScreenWidth:
      case PropScreenHeight:
        return;  // read only
      case PropAcceptAll:
        if (n == 0 && (value.empty() || value == "0")) endPass(w);
        return;
      case PropAlertKey:
        w.storeProperty(n, p, value == "0" ? std::string_view() : value, index);
        break;
      default:
        w.storeProperty(n, p, value, index);
        break;
    }
    if (n == 0 && p == PropTimer) armTimer(w);
    if (p == PropPicture) refreshShown(w, n);
    if (backend_ && w.open_) backend_->propertyChanged(w, n, p, index);
  }

  // --- input -------------------------------------------------------------
  static void queueUser(Window& w, Event e, int control, int keyCode = 0, char ch = 0, int reason = 0) {
    w.queue_.push_back({e, control, true, keyCode, ch, reason});
  }

  void press(Window& w, int n, int keyCode) {
    Control* c = w.control(n);
    if (!c) return;
    if (c->kind == ControlKind::Check) {
      bool on = !w.isChecked(n);
      if (c->variable) c->variable->setText(w.checkValue(n, on));
      c->shown = on ? "1" : "0";
      if (backend_) backend_->controlDisplayed(w, n);
    } else if (c->kind == ControlKind::Radio) {
      Control* option = w.control(c->parent);
      if (option && option->kind == ControlKind::Option) {
        std::string value = w.radioValue(n);
        if (option->variable) option->variable->setText(value);
        option->shown = value;
        if (backend_) backend_->controlDisplayed(w, option->number);
        queueUser(w, Event::Accepted, option->number, keyCode);
        return;
      }
    }
    queueUser(w, Event::Accepted, n, keyCode);
  }

  // The control keeps showing the text it refused; the variable stays as it was.
  void refuse(Window& w, Control& c, std::string_view input, int reason) {
    c.refusedOver = c.variable ? displayOf(w, c) : c.shown;
    c.refused = reason;
    c.shown = std::string(input);
    queueUser(w, Event::Rejected, c.number, 0, 0, reason);
  }

  bool commit(Window& w, int n, std::string_view input) {
    Control* c = w.control(n);
    if (!c) return false;
    std::string pic = w.property(n, PropPicture);
    if (c->kind == ControlKind::Spin && w.hasProperty(n, PropRangeHigh)) {
      int reason = RejectNone;
      try {
        std::optional<Decimal> d =
            pic.empty() ? Decimal::parse(text::trim(input)) : picture::deformatNumber(input, pic);
        if (d && *d > Decimal(w.propertyInt(n, PropRangeHigh)))
          reason = RejectRangeHigh;
        else if (d && *d < Decimal(w.propertyInt(n, PropRangeLow)))
          reason = RejectRangeLow;
      } catch (const DecimalOverflow&) {
        // Too many digits for any number: beyond the range on its side.
        reason = text::trim(input).starts_with('-') ? RejectRangeLow : RejectRangeHigh;
      }
      if (reason != RejectNone) {
        refuse(w, *c, input, reason);
        return false;
      }
    }
    int reason = RejectNone;
    if (c->variable) reason = store(*c->variable, input, pic);
    if (reason != RejectNone) {
      refuse(w, *c, input, reason);
      return false;
    }
    c->refused = RejectNone;
    if (c->variable)
      refreshShown(w, n);
    else
      c->shown = std::string(input);
    w.storeProperty(n, PropTouched, "1");
    if (backend_) backend_->controlDisplayed(w, n);
    queueUser(w, Event::Accepted, n);
    return true;
  }

  bool key(Window& w, int n, int code, char ch) {
    if (n != 0 && !w.control(n)) n = 0;
    if (w.isAlerted(n, code) || (n != 0 && w.isAlerted(0, code))) {
      queueUser(w, Event::AlertKey, n, code, ch);
      return true;
    }
    // Alt with a letter or digit is an access key: it acts, or does nothing,
    // and never types.
    const int base = code & 0xFF;
    if ((code & KeyAlt) != 0 && (code & KeyCtrl) == 0 &&
        ((base >= KeyA && base < KeyA + 26) || (base >= Key0 && base < Key0 + 10))) {
      accessKey(w, code, static_cast<char>(base));
      return true;
    }
    const Control* c = w.control(n);
    // Letters typed on a drop list choose the item they begin.
    if (c && w.isDropList(n) && static_cast<unsigned char>(ch) > ' ' && (code & (KeyCtrl | KeyAlt)) == 0) {
      chooseByLetters(w, n, ch, code);
      return true;
    }
    // A drop list keeps its keys: they move its choice.
    if (c && c->kind == ControlKind::List && !w.isDropList(n)) {
      Event e = Event::None;
      switch (code) {
        case KeyUp:
          e = Event::ScrollUp;
          break;
        case KeyDown:
          e = Event::ScrollDown;
          break;
        case KeyPgUp:
          e = Event::PageUp;
          break;
        case KeyPgDn:
          e = Event::PageDown;
          break;
        case KeyHome:
        case KeyCtrlHome:
          e = Event::ScrollTop;
          break;
        case KeyEnd:
        case KeyCtrlEnd:
          e = Event::ScrollBottom;
          break;
        default:
          break;
      }
      if (e != Event::None) {
        queueUser(w, e, n, code, ch);
        return true;
      }
      bool printable = static_cast<unsigned char>(ch) >= 32 && (code & (KeyCtrl | KeyAlt)) == 0;
      if (printable || code == KeyBackspace || code == KeySpace) {
        queueUser(w, Event::AlertKey, n, code, ch);
        return true;
      }
    }
    if (code == KeyEnter && (!c || c->kind != ControlKind::Text)) {
      for (int m : w.order())
        if (w.propertyInt(m, PropDefault) != 0 && w.isUsable(m)) {
          press(w, m, code);
          return true;
        }
    }
    if (code == KeyEsc) {
      queueUser(w, Event::CloseWindow, 0, code, ch);
      return true;
    }
    // A key the control keeps for itself (typing in an entry) is still the last key.
    keyCode_ = code;
    keyChar_ = ch;
    return false;
  }

  // The focus moved by the user: EVENT:Selected.
  void userFocus(Window& w, int n) {
    setFocus(w, n);
    queueUser(w, Event::Selected, n);
  }

  // Alt with `key` (upper case): the one control that owns it acts; among
  // several the focus goes on to the next after the focus (or after the one
  // this key reached last, while the focus stays where that left it).
  void accessKey(Window& w, int code, char key) {
    const std::vector<AccessKey> holders = accessKeyHolders(w, key);
    if (holders.empty()) {
      if (backend_) backend_->beep(150, 16);
      return;
    }
    const std::vector<int> order = w.order();
    long from = -1;
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == w.focus_) from = static_cast<long>(i);
    if (w.accessKey_.key == key && w.accessKey_.focus == w.focus_)
      for (const AccessKey& h : holders)
        if (h.control == w.accessKey_.control) from = static_cast<long>(h.at);
    const AccessKey* next = &holders.front();
    for (const AccessKey& h : holders)
      if (static_cast<long>(h.at) > from) {
        next = &h;
        break;
      }
    const bool alone = holders.size() == 1;
    switch (next->act) {
      case AccessKey::Act::Press:
        if (!alone || w.control(next->target)->kind != ControlKind::Button) userFocus(w, next->target);
        if (alone) press(w, next->target, code);
        break;
      case AccessKey::Act::Focus:
        userFocus(w, next->target);
        break;
      case AccessKey::Act::ChooseTab: {
        const int sheet = w.control(next->target)->parent;
        int index = 0;
        for (int m : order) {
          const Control* t = w.control(m);
          if (t->kind == ControlKind::Tab && t->parent == sheet) {
            ++index;
            if (m == next->target) break;
          }
        }
        queueUser(w, Event::TabChanging, sheet, code);
        setProperty(w, sheet, PropSelected, std::to_string(index), 0);
        queueUser(w, Event::NewSelection, sheet, code);
        break;
      }
      case AccessKey::Act::OpenMenu:
        if (backend_) backend_->openMenu(w, next->target);
        break;
    }
    w.accessKey_ = {key, next->control, w.focus_};
  }

  // A letter typed on a drop list: letters typed in a row (each within a
  // second of the last) choose the first item from the chosen one on that
  // begins with them; the same letter again goes on to the next item it begins.
  void chooseByLetters(Window& w, int n, char ch, int code) {
    constexpr long long kTypingPause = 100;
    const std::vector<std::string> items = w.items(n);
    if (items.empty()) return;
    auto& typed = w.typedChoice_;
    const long long now = backend_ ? backend_->now() : 0;
    if (typed.control != n || now - typed.at > kTypingPause) typed.text.clear();
    typed.control = n;
    typed.at = now;
    typed.text.push_back(ch);
    bool repeated = true;
    for (char t : typed.text) repeated = repeated && text::toUpper(t) == text::toUpper(typed.text.front());
    const std::string_view prefix = repeated ? std::string_view(typed.text).substr(0, 1) : std::string_view(typed.text);
    const long chosen = w.propertyInt(n, PropSelected);
    const size_t count = items.size();
    // A repeated letter looks from the item after the chosen one, a longer start from the chosen one itself.
    const size_t start = chosen >= 1 ? static_cast<size_t>(chosen) - (repeated ? 0 : 1) : 0;
    for (size_t k = 0; k < count; ++k) {
      const size_t i = (start + k) % count;
      const std::string_view item = items[i];
      if (item.size() < prefix.size() || text::compareNoCase(item.substr(0, prefix.size()), prefix) != 0) continue;
      if (static_cast<long>(i) + 1 != chosen) input::selectRow(w, n, static_cast<int>(i) + 1, code);
      return;
    }
  }

  static void post(Window& w, Event e, int control) { w.queue_.push_back({e, control}); }
  static void beginLoop(Window& w) {
    if (!w.open_) throw RuntimeError("the loop of window " + w.name() + " begins before it is open");
    w.unwinding_ = false;
    get().next(w);
  }
  // Every loop of the window ends at its next AwaitNextEvent.
  static void unwind(Window& w) { w.unwinding_ = true; }

  void forgetAndNotify(Window& w) noexcept {
    bool wasInnermost = !stack_.empty() && stack_.back() == &w;
    forget(w);
    if (backend_) {
      try {
        backend_->closeWindow(w);
      } catch (...) {
      }
    }
    if (wasInnermost && !stack_.empty()) stack_.back()->queue_.push_back({Event::GainFocus, 0});
  }

  // --- state ---------------------------------------------------------------
  Backend* backend_ = nullptr;
  std::vector<Window*> stack_;
  int keyCode_ = 0;
  char keyChar_ = 0;
  long mouseX_ = 0, mouseY_ = 0;
  std::map<std::pair<int, int>, std::string> system_;
};

void forgetWindow(Window& w) noexcept { Runtime::get().forgetAndNotify(w); }

namespace {
Runtime& rt() { return Runtime::get(); }
}  // namespace

void SetBackend(Backend* backend) { rt().backend_ = backend; }
Backend* CurrentBackend() { return rt().backend_; }

void OpenWindowStructure(Window& w) { rt().open(w); }
void CloseWindowStructure(Window& w) { rt().close(w); }
void DisposeWindow(std::unique_ptr<Window>& w) {
  if (w) rt().close(*w);
  w.reset();
}
Window* InnermostWindow() { return rt().stack_.empty() ? nullptr : rt().stack_.back(); }
std::vector<Window*> OpenWindows() { return rt().stack_; }
void CloseAllWindows() {
  while (!rt().stack_.empty()) rt().close(*rt().stack_.back());
}

void BeginEventLoop(Window& w) { Runtime::beginLoop(w); }
bool AwaitNextEvent(AfterEvent after) { return rt().await(rt().innermost(), after); }
bool AwaitNextEvent(Window& w, AfterEvent after) { return rt().await(w, after); }
void UnwindEventLoops(int) {
  if (Window* w = InnermostWindow()) Runtime::unwind(*w);
}

Event CurrentEvent() { return rt().stack_.empty() ? Event::None : rt().stack_.back()->currentEvent(); }
int CurrentEventControl() { return rt().stack_.empty() ? 0 : rt().stack_.back()->currentControl(); }
int AcceptedControl() { return CurrentEvent() == Event::Accepted ? CurrentEventControl() : 0; }
int RejectCode() {
  return rt().stack_.empty() || CurrentEvent() != Event::Rejected ? 0 : rt().stack_.back()->rejectReason();
}
int CurrentKeyCode() { return rt().keyCode_; }
char CurrentKeyChar() { return rt().keyChar_; }
void SetCurrentKeyCode(int code, char ch) {
  rt().keyCode_ = code;
  rt().keyChar_ = ch;
}
long MouseX() { return rt().mouseX_; }
long MouseY() { return rt().mouseY_; }
int FocusedControl() { return rt().stack_.empty() ? 0 : rt().stack_.back()->focus(); }

void PostEvent(Event e, int control) { PostEvent(rt().innermost(), e, control); }
void PostEvent(Window& w, Event e, int control) { Runtime::post(w, e, control); }

void SelectControl(int control) { rt().select(rt().innermost(), control); }
void SelectControl(Window& w, int control) { rt().select(w, control); }

void DisplayControls(int first, int last) { rt().display(rt().innermost(), first, last); }
void DisplayControls(Window& w, int first, int last) { rt().display(w, first, last); }
void UpdateFromControls(int first, int last) {
  Window& w = rt().innermost();
  for (int n : w.order()) {
    if (first != 0 && (n < first || n > (last == 0 ? first : last))) continue;
    Control* c = w.control(n);
    if (!c->variable || !takesInput(c->kind) || c->kind == ControlKind::Check || c->kind == ControlKind::Option)
      continue;
    Runtime::store(*c->variable, c->shown, w.property(n, PropPicture));
  }
}

std::string GetProperty(Window& w, int control, Prop p, int index) { return rt().getProperty(w, control, p, index); }
long GetPropertyInt(Window& w, int control, Prop p, int index) {
  std::string v = GetProperty(w, control, p, index);
  try {
    // Decimal text ("08" is eight); "0x" written colours in hexadecimal.
    const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
    return v.empty() ? 0 : std::stol(v, nullptr, hex ? 16 : 10);
  } catch (const std::exception&) {
    return 0;
  }
}
void SetProperty(Window& w, int control, Prop p, std::string_view value, int index) {
  rt().setProperty(w, control, p, value, index);
}
void SetProperty(Window& w, int control, Prop p, long value, int index) {
  rt().setProperty(w, control, p, std::to_string(value), index);
}
std::string GetProperty(int control, Prop p, int index) { return GetProperty(rt().innermost(), control, p, index); }
long GetPropertyInt(int control, Prop p, int index) { return GetPropertyInt(rt().innermost(), control, p, index); }
void SetProperty(int control, Prop p, std::string_view value, int index) {
  SetProperty(rt().innermost(), control, p, value, index);
}
void SetProperty(int control, Prop p, long value, int index) {
  SetProperty(rt().innermost(), control, p, value, index);
}
std::string GetSystemProperty(Prop p, int index) {
  auto it = rt().system_.find({p, index});
  return it == rt().system_.end() ? std::string() : it->second;
}
void SetSystemProperty(Prop p, std::string_view value, int index) { rt().system_[{p, index}] = std::string(value); }

void AlertKey(Window& w, int control, int keyCode) {
  if (w.isAlerted(control, keyCode)) return;
  for (int slot = 1; slot <= 255; ++slot)
    if (!w.hasProperty(control, PropAlertKey, slot)) {
      SetProperty(w, control, PropAlertKey, static_cast<long>(keyCode), slot);
      return;
    }
}

int CreateControl(Window& w, int number, ControlKind kind, int parent) {
  int n = w.createControl(number, kind, parent);
  if (rt().backend_ && w.isOpen()) rt().backend_->controlCreated(w, n);
  return n;
}
void DestroyControl(Window& w, int number) {
  if (!w.control(number)) return;
  if (rt().backend_ && w.isOpen()) rt().backend_->controlDestroyed(w, number);
  w.destroyControl(number);
}
int FirstControl(Window& w) { return w.firstControl(); }
int LastControl(Window& w) { return w.lastControl(); }
ControlPosition GetControlPosition(Window& w, int control) {
  return {GetPropertyInt(w, control, PropXPos), GetPropertyInt(w, control, PropYPos),
          GetPropertyInt(w, control, PropWidth), GetPropertyInt(w, control, PropHeight)};
}
void SetControlPosition(Window& w, int control, const ControlPosition& p) {
  SetProperty(w, control, PropXPos, p.x);
  SetProperty(w, control, PropYPos, p.y);
  SetProperty(w, control, PropWidth, p.width);
  SetProperty(w, control, PropHeight, p.height);
}
int ControlChoice(Window& w, int control) { return static_cast<int>(GetPropertyInt(w, control, PropSelected)); }

// --- dialogs -----------------------------------------------------------------

int ShowMessage(std::string_view text, std::string_view caption, Icon icon, int buttons, int defaultButton) {
  MessageRequest r;
  r.text.assign(text);
  std::replace(r.text.begin(), r.text.end(), '|', '\n');
  r.caption.assign(caption);
  // A box without a title of its own takes the title of the window it stands over.
  if (text::isBlank(r.caption))
    if (Window* over = InnermostWindow()) r.caption = text::trim(over->property(0, PropText));
  r.icon = icon;
  r.buttons = buttons == 0 ? ButtonOk : buttons;
  r.defaultButton = defaultButton;
  return rt().backend().messageBox(r);
}

std::vector<PopupItem> parsePopupItems(std::string_view items) {
  std::vector<PopupItem> out;
  int number = 0;
  size_t pos = 0;
  while (pos <= items.size()) {
    size_t end = items.find('|', pos);
    if (end == std::string_view::npos) end = items.size();
    std::string_view t = items.substr(pos, end - pos);
    pos = end + 1;
    PopupItem item;
    if (t == "-") {
      item.separator = true;
    } else {
      while (!t.empty() && (t[0] == '~' || t[0] == '+')) {
        if (t[0] == '~')
          item.enabled = false;
        else
          item.checked = true;
        t.remove_prefix(1);
      }
      item.text.assign(t);
      item.number = ++number;
    }
    out.push_back(std::move(item));
    if (end == items.size()) break;
  }
  return out;
}

int PopupMenu(std::string_view items, int x, int y) {
  PopupRequest r;
  r.items = parsePopupItems(items);
  r.x = x;
  r.y = y;
  return rt().backend().popupMenu(r);
}

std::vector<FileFilter> parseFileFilters(std::string_view filters) {
  std::vector<FileFilter> out;
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < filters.size()) {
    size_t end = filters.find('|', pos);
    if (end == std::string_view::npos) end = filters.size();
    parts.emplace_back(filters.substr(pos, end - pos));
    pos = end + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2) out.push_back({parts[i], parts[i + 1]});
  return out;
}

bool FileDialog(std::string_view title, std::string& path, std::string_view filters, int flags) {
  FileRequest r;
  r.title.assign(title);
  r.path = path;
  r.filters = parseFileFilters(filters);
  r.flags = flags;
  std::optional<std::string> chosen = rt().backend().fileDialog(r);
  if (!chosen) return false;
  path = *chosen;
  return true;
}

std::optional<PrinterChoice> PrinterDialog(const PrinterRequest& request) {
  return rt().backend().printerDialog(request);
}

void SetClipboard(std::string_view text) { rt().backend().setClipboard(text); }
std::string Clipboard() { return rt().backend().clipboard(); }
void SetMouseCursor(std::string_view cursor) { rt().backend().setCursor(cursor); }
void SoundBeep(int frequency, int duration) { rt().backend().beep(frequency, duration); }
void DispatchPendingTimers() {
  if (rt().backend_) rt().backend_->processPending();
}

std::string shownText(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

// --- input -------------------------------------------------------------------

namespace input {

void press(Window& w, int control, int keyCode) { rt().press(w, control, keyCode); }
bool commit(Window& w, int control, std::string_view text) { return rt().commit(w, control, text); }
bool key(Window& w, int control, int keyCode, char ch) { return rt().key(w, control, keyCode, ch); }

void selectRow(Window& w, int list, int row, int keyCode) {
  w.storeProperty(list, PropSelected, std::to_string(row));
  Control* c = w.control(list);
  if (c && c->variable && (w.isDropList(list) || c->kind == ControlKind::Combo)) {
    // A drop list or combo stores the chosen item's text, and the choice is accepted.
    std::vector<std::string> items = w.items(list);
    if (row >= 1 && row <= static_cast<int>(items.size())) c->variable->setText(items[static_cast<size_t>(row) - 1]);
    rt().refreshShown(w, list);
    if (rt().backend_) rt().backend_->controlDisplayed(w, list);
    Runtime::queueUser(w, Event::NewSelection, list, keyCode);
    Runtime::queueUser(w, Event::Accepted, list, keyCode);
    return;
  }
  // A right click first makes its row the selected row, as a left click does,
  // so that what follows (a popup's Open or Delete) acts on the row clicked.
  if (keyCode == KeyMouseRightClick && row >= 1) Runtime::queueUser(w, Event::NewSelection, list, KeyMouseLeftClick);
  Runtime::queueUser(w, Event::NewSelection, list, keyCode == KeyMouseLeftDouble ? KeyMouseLeftClick : keyCode);
  if (keyCode == KeyMouseLeftDouble) {
    if (w.isAlerted(list, keyCode) || w.isAlerted(0, keyCode))
      Runtime::queueUser(w, Event::AlertKey, list, keyCode);
    else
      Runtime::queueUser(w, Event::Accepted, list, keyCode);
  }
}

void scroll(Window& w, int list, Event e) { Runtime::queueUser(w, e, list); }

void scrollDrag(Window& w, int list, int pos) {
  w.storeProperty(list, PropVScrollPos, std::to_string(pos));
  Runtime::queueUser(w, Event::ScrollDrag, list);
}

void selectTab(Window& w, int sheet, int tab) {
  Runtime::queueUser(w, Event::TabChanging, sheet);
  w.storeProperty(sheet, PropSelected, std::to_string(tab));
  Runtime::queueUser(w, Event::NewSelection, sheet);
}

void focus(Window& w, int control) {
  rt().setFocus(w, control);
  Runtime::queueUser(w, Event::Selected, control);
}

void closeRequested(Window& w) { Runtime::queueUser(w, Event::CloseWindow, 0); }

void moved(Window& w, long x, long y) {
  w.storeProperty(0, PropXPos, std::to_string(x));
  w.storeProperty(0, PropYPos, std::to_string(y));
  Runtime::queueUser(w, Event::Moved, 0);
}

void resized(Window& w, long width, long height) {
  width = std::max(width, w.propertyInt(0, PropMinWidth));
  height = std::max(height, w.propertyInt(0, PropMinHeight));
  w.storeProperty(0, PropWidth, std::to_string(width));
  w.storeProperty(0, PropHeight, std::to_string(height));
  Runtime::queueUser(w, Event::Sized, 0);
}

void maximized(Window& w) {
  w.storeProperty(0, PropMaximized, "1");
  Runtime::queueUser(w, Event::Maximized, 0);
  Runtime::queueUser(w, Event::Sized, 0);
}

void iconized(Window& w) {
  w.storeProperty(0, PropIconized, "1");
  Runtime::queueUser(w, Event::Iconized, 0);
}

void restored(Window& w) {
  w.storeProperty(0, PropMaximized, "");
  w.storeProperty(0, PropIconized, "");
  Runtime::queueUser(w, Event::Restored, 0);
  Runtime::queueUser(w, Event::Sized, 0);
}

void click(Window& w, int control, int keyCode) {
  if (w.isAlerted(control, keyCode) || w.isAlerted(0, keyCode)) {
    Runtime::queueUser(w, Event::AlertKey, control, keyCode);
    return;
  }
  const Control* c = w.control(control);
  if (c && (c->kind == ControlKind::Region || c->kind == ControlKind::Button || c->kind == ControlKind::Item ||
            c->kind == ControlKind::Check || c->kind == ControlKind::Radio))
    rt().press(w, control, keyCode);
}

void clickAt(Window& w, int control, long x, long y, int keyCode) {
  rt().mouseX_ = x;
  rt().mouseY_ = y;
  const Control* c = w.control(control);
  if (c && c->kind == ControlKind::Region && w.propertyInt(control, PropImmediate) != 0) {
    Runtime::queueUser(w, Event::MouseDown, control, keyCode);
    Runtime::queueUser(w, Event::MouseUp, control, keyCode);
    return;
  }
  click(w, control, keyCode);
}

}  // namespace input

}  // namespace tolve::ui
