#pragma once
// A window structure loaded from the resources: its controls numbered in
// structure order, their properties, bound variables, and the window's own
// event queue. The runtime (runtime.h) opens it and runs its event loop.
//
// Window structures are read through the installed resource reader
// (resource_reader.h) as "windows/<Procedure>.win" (format in structure.h). The kinds and their attributes:
//   WINDOW "Caption"  AT(x,y,w,h) FONT(name,size,color,style) TIMER(n) ICON(file)
//                     STATUS(w1,w2,...) LABEL(name) CURSOR(file) COLOR(c)
//                     SYSTEM GRAY RESIZE MAX MIN CENTER IMM MODAL DOUBLE
//   controls          STRING IMAGE REGION LINE BOX ENTRY BUTTON PROMPT OPTION CHECK
//                     GROUP LIST COMBO SPIN TEXT RADIO SHEET TAB PANEL PROGRESS
//                     MENUBAR MENU ITEM TOOLBAR
//   their attributes  AT(x,y,w,h) (empty = natural size / place) USE(?Label or variable)
//                     PICTURE(@...) FONT(...) COLOR(c) FILL(c) ICON(file) TIP("t")
//                     MSG("t") CURSOR(file) RANGE(low,high) VALUE(on[,off])
//                     FROM("a|b") COLUMN("Heading",width[,L|R|C][,ICON]) DROP(n)
//                     STD(Close) ALRT(key code,...) STEP(n)
//                     DEFAULT REQ DISABLE HIDE READONLY IMM FLAT SKIP VSCROLL
//                     HSCROLL HVSCROLL CHECK (menu item) SEPARATOR (menu item)
//                     LEFT RIGHT CENTER TRN BOLD BOXED WRAP NOBAR SMOOTH UPPER PASSWORD
// A LIST bound to a variable is a drop list (DROP(n) FROM("a|b")): it stores the
// chosen item's text. An IMM REGION reports mouse downs and ups with the place.
// Colours are 0xRRGGBB or a name (Black, White, Gray, Silver, Red, Green, Blue,
// Yellow, Navy, Maroon, Teal, Olive, Purple, Aqua, Lime, Fuchsia).
// STRING with USE of a variable (not "?...") or a PICTURE shows a variable.
// Controls are numbered 1, 2, ... in structure order; a number written before
// the kind sets the control's number, the next ones count on from it.
// Containers (WINDOW, SHEET, TAB, OPTION, GROUP, MENUBAR, MENU, TOOLBAR) end with END.
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/props.h"
#include "platform/ui/structure.h"

namespace tolve {
class Variable;
}

namespace tolve::ui {

// Bound variables of LoadWindow: in control order (every control with a USE of
// a variable, by ascending number), or by the USE label. Either may be empty.
struct Bindings {
  std::vector<Variable*> inOrder = {};
  std::vector<std::pair<std::string, Variable*>> byLabel = {};
};

// A list's rows, given by the procedure (a browse's list queue). The list's
// headings and widths are the structure's COLUMN(...) attributes, its cells
// the source's: the two must agree column for column (see setListSource).
class ListSource {
 public:
  virtual ~ListSource() = default;
  virtual int rows() const = 0;
  // The columns the source fills; a list without COLUMN attributes has one.
  virtual int columns() const = 0;
  // Text of column `column` (1..) of row `row` (1..).
  virtual std::string cell(int row, int column) const = 0;
  // Whether column `column` gives icons (its COLUMN then says ICON).
  virtual bool showsIcons(int /*column*/) const { return false; }
  // Icon number (1.. into the list's PropIconList) of a cell, 0 for none.
  virtual int icon(int /*row*/, int /*column*/) const { return 0; }
};

struct QueuedEvent {
  Event event = Event::None;
  int control = 0;
  bool fromUser = false;  // user input: sets the current key code when delivered
  int keyCode = 0;
  char keyChar = 0;
  int reason = 0;  // EVENT:Rejected: RejectReason
};

class Window {
 public:
  // Builds a window from a structure record (kind WINDOW). Throws StructureError
  // for a malformed structure or bindings that do not match it.
  Window(const Record& structure, std::string name, const Bindings& bindings, std::string_view where);
  // A fresh window of a loaded one's structure: its controls, properties and
  // attributes as `structure` was loaded (none of its state since), under
  // `name` and bound to `bindings`.
  Window(const Window& structure, std::string name, const Bindings& bindings, std::string_view where);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The procedure's name (and "/label" for a further window of its file).
  const std::string& name() const { return name_; }

  // Controls.
  Control* control(int number);
  const Control* control(int number) const;
  // Control numbers in structure order (separators left out).
  std::vector<int> order() const;
  int firstControl() const;
  int lastControl() const;
  // The number of the control with this USE label ("?OkButton" or "OkButton",
  // "MAI:FirstName", any case), 0 when none.
  int find(std::string_view use) const;
  // The same for a control a skeleton cannot do without in any structure it
  // serves; throws StructureError when the window has none.
  int require(std::string_view use) const;
  // The number of the control whose text is this (with or without its "&"), 0 when none.
  int findByText(std::string_view text) const;
  // Binds (or unbinds with nullptr) a variable to a control after loading.
  void bind(int control, Variable* variable);
  // Controls made and removed at run time. `number` 0 takes the next free number.
  int createControl(int number, ControlKind kind, int parent = 0);
  void destroyControl(int number);
  // The list's rows. Throws StructureError when the source's columns are not
  // the structure's: another count, or icons in a column without ICON or none
  // in one with it (a column missing on one side would shift every later one).
  void setListSource(int control, ListSource* source);
  ListSource* listSource(int control) const;

  // Properties; control 0 is the window itself. See props.h.
  std::string property(int control, Prop p, int index = 0) const;
  long propertyInt(int control, Prop p, int index = 0) const;
  // The window's timer interval (its PropTimer), kept as a number: the event
  // loop asks for it before every event.
  long timerInterval() const { return timer_; }
  bool hasProperty(int control, Prop p, int index = 0) const;
  // Sets a property in the store without telling the backend (backends and loaders).
  void storeProperty(int control, Prop p, std::string_view value, int index = 0);
  // Alert keys of a control (0: the window).
  bool isAlerted(int control, int keyCode) const;
  // A control is usable when it and every control holding it are neither hidden nor disabled.
  bool isUsable(int control) const;
  bool isVisible(int control) const;

  // Every control in structure order, menu separators included (backends build menus from it).
  const std::vector<Control>& controls() const { return controls_; }
  // The window's attributes as written (SYSTEM, GRAY, STATUS...).
  const std::vector<Attribute>& attributes() const { return attributes_; }
  // A check box is on (its variable holds its on value), a radio is the chosen one of its option.
  bool isChecked(int control) const;
  // The value a check box gives its variable when on (true) or off; a radio's value.
  std::string checkValue(int control, bool on) const;
  std::string radioValue(int control) const;
  // The list's column headings, widths and alignments ('L', 'R', 'C'), and whether a column shows icons.
  struct Column {
    std::string heading;
    long width = 0;
    char align = 'L';
    bool icons = false;
  };
  std::vector<Column> columns(int list) const;
  // The fixed items of a list or combo (FROM / PropFrom), in order.
  std::vector<std::string> items(int control) const;
  // A list bound to a variable (a drop list) takes input like an entry: choosing
  // a row stores the row's text.
  bool isDropList(int control) const;

  // What the window shows, for messages: caption and each visible control's text.
  std::string describe() const;

  // Event-loop state (the runtime's; backends only read it).
  bool isOpen() const { return open_; }
  int focus() const { return focus_; }
  Event currentEvent() const { return current_.event; }
  int currentControl() const { return current_.control; }
  int rejectReason() const { return current_.reason; }
  const std::deque<QueuedEvent>& queue() const { return queue_; }

 private:
  friend class Runtime;
  void load(const Record& r, int parent, int& next, std::string_view where);
  void bindVariables(const Bindings& bindings, std::string_view where);
  void checkColumns(int list, const ListSource& source) const;
  std::map<std::pair<int, int>, std::string>* store(int control);
  const std::map<std::pair<int, int>, std::string>* store(int control) const;

  std::string name_;
  std::vector<Control> controls_;  // structure order, separators included
  // Where each control number stands in controls_, plus one (0: no such
  // control): control() is asked for on every display and property.
  std::vector<size_t> slots_;
  void index(size_t slot);
  void reindex();
  std::map<std::pair<int, int>, std::string> windowProps_;
  std::vector<Attribute> attributes_;
  std::vector<std::pair<int, ListSource*>> lists_;
  std::deque<QueuedEvent> queue_;
  QueuedEvent current_;
  bool open_ = false;
  bool unwinding_ = false;  // UnwindEventLoops: every loop of the window ends at its next await
  int focus_ = 0;
  long long timerDue_ = 0;
  long timer_ = 0;  // windowProps_'s PropTimer
  void keepTimer();
  // Accept-all pass: the index into order() of the next control to check, -1 when none runs.
  int passNext_ = -1;
  bool passAwaiting_ = false;
  // The last access key a press went on from (its key, the control it went
  // to, and the focus it left): the next press of that key goes on after it.
  struct {
    char key = 0;
    int control = 0;
    int focus = 0;
  } accessKey_;
  // Letters typed on a drop list in a row (its choice follows their start).
  struct {
    int control = 0;
    std::string text;
    long long at = 0;
  } typedChoice_;
};

// Window structure text of a procedure ("windows/<procedure>.win") from the
// installed resource reader.
std::optional<std::string> windowResource(std::string_view procedure);

// Parses a structure file's text into its window records (kind WINDOW).
std::vector<Record> parseWindows(std::string_view text, std::string_view where);

// Loads a window of a procedure: the first WINDOW of its file, or the one with
// LABEL(label). Throws StructureError when the resource is missing or malformed.
// Each structure is read and parsed once; every load after the first copies it.
// `name` names the window when it is not `procedure` (procedures that share
// one structure).
std::unique_ptr<Window> LoadWindow(std::string_view procedure, const Bindings& bindings = {},
                                   std::string_view label = {}, std::string_view name = {});
// Loads from text (tests, generated structures).
std::unique_ptr<Window> LoadWindowFromText(std::string_view text, std::string_view name, const Bindings& bindings = {},
                                           std::string_view label = {});

}  // namespace tolve::ui
