#include "platform/ui/window.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "platform/ui/resource_reader.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::ui {

namespace {

std::string withoutAmpersand(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out.push_back('&'), ++i;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

bool sameLabel(std::string_view a, std::string_view b) {
  if (!a.empty() && a[0] == '?') a.remove_prefix(1);
  if (!b.empty() && b[0] == '?') b.remove_prefix(1);
  return !a.empty() && a.size() == b.size() && text::compareNoCase(a, b) == 0;
}

bool isVariableUse(std::string_view use) { return !use.empty() && use[0] != '?'; }

// Decimal, or hexadecimal after "0x" (colours); a leading zero is no octal sign.
bool parseLong(std::string_view s, long& out) {
  std::string t(text::trim(s));
  if (t.empty()) return false;
  try {
    size_t used = 0;
    const bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    long v = std::stol(t, &used, hex ? 16 : 10);
    if (used != t.size()) return false;
    out = v;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

const std::pair<const char*, long> kColours[] = {
    {"BLACK", 0x000000},  {"WHITE", 0xFFFFFF},  {"GRAY", 0x808080}, {"SILVER", 0xC0C0C0},
    {"RED", 0xFF0000},    {"GREEN", 0x008000},  {"BLUE", 0x0000FF}, {"YELLOW", 0xFFFF00},
    {"NAVY", 0x000080},   {"MAROON", 0x800000}, {"TEAL", 0x008080}, {"OLIVE", 0x808000},
    {"PURPLE", 0x800080}, {"AQUA", 0x00FFFF},   {"LIME", 0x00FF00}, {"FUCHSIA", 0xFF00FF},
};

// Attributes a window or control may carry; anything else is a mistake in the structure.
const char* const kFlagAttributes[] = {
    "SYSTEM",  "GRAY", "RESIZE",   "MAX",  "MIN",   "CENTER",  "IMM",     "MODAL",    "DOUBLE",    "DEFAULT", "REQ",
    "DISABLE", "HIDE", "READONLY", "FLAT", "SKIP",  "VSCROLL", "HSCROLL", "CHECK",    "SEPARATOR", "LEFT",    "RIGHT",
    "TRN",     "BOLD", "BOXED",    "WRAP", "NOBAR", "SMOOTH",  "UPPER",   "PASSWORD", "HVSCROLL",  "MDI",
};
const char* const kValueAttributes[] = {
    "AT",    "USE",  "PICTURE", "FONT", "COLOR", "FILL",  "ICON",   "TIP",   "MSG",  "CURSOR", "RANGE",
    "VALUE", "FROM", "COLUMN",  "DROP", "STD",   "TIMER", "STATUS", "LABEL", "STEP", "ALRT",
};

}  // namespace

// The runtime closes a window that is freed while open (runtime.cpp).
void forgetWindow(Window& w) noexcept;

// ---------------------------------------------------------------------------
// Loading

namespace {

class Loader {
 public:
  Loader(std::string_view where) : where_(where) {}

  [[noreturn]] void fail(int line, const std::string& what) const {
    throw StructureError(std::string(where_), line, what);
  }

  long number(const Record& r, const std::string& s, const char* what) const {
    long v = 0;
    if (!parseLong(s, v)) fail(r.line, std::string("\"") + s + "\" is not a number (" + what + ")");
    return v;
  }

  long colour(const Record& r, const std::string& s) const {
    std::string up = text::upper(text::trim(s));
    for (const auto& [name, value] : kColours)
      if (up == name) return value;
    long v = 0;
    if (parseLong(s, v)) return v;
    fail(r.line, "\"" + s + "\" is not a colour");
  }

  int fontStyle(const Record& r, const std::string& s) const {
    long v = 0;
    if (parseLong(s, v)) return static_cast<int>(v);
    int style = FontNormal;
    size_t pos = 0;
    std::string up = text::upper(s);
    while (pos <= up.size()) {
      size_t end = up.find('+', pos);
      if (end == std::string::npos) end = up.size();
      std::string part(text::trim(std::string_view(up).substr(pos, end - pos)));
      if (part == "BOLD")
        style = (style & ~0xFFF) | FontBold;
      else if (part == "ITALIC")
        style |= FontItalic;
      else if (part == "UNDERLINE")
        style |= FontUnderline;
      else if (part != "NORMAL" && !part.empty())
        fail(r.line, "\"" + s + "\" is not a font style");
      pos = end + 1;
    }
    return style;
  }

  // Attributes common to windows and controls, into a property store.
  void apply(const Record& r, std::map<std::pair<int, int>, std::string>& props) const {
    auto set = [&](Prop p, const std::string& v, int index = 0) { props[{p, index}] = v; };
    for (const Attribute& a : r.attributes) {
      const std::string& n = a.name;
      bool known = false;
      for (const char* f : kFlagAttributes) known = known || n == f;
      for (const char* f : kValueAttributes) known = known || n == f;
      if (!known) fail(r.line, "unknown attribute " + n);
      bool isValue = false;
      for (const char* f : kValueAttributes) isValue = isValue || n == f;
      if (isValue && !a.hasArgs) fail(r.line, n + " needs its arguments in parentheses");
      if (!isValue && a.hasArgs) fail(r.line, n + " takes no arguments");
      if (n == "AT") {
        if (a.args.size() > 4) fail(r.line, "AT takes at most four values");
        const Prop at[] = {PropXPos, PropYPos, PropWidth, PropHeight};
        for (size_t i = 0; i < a.args.size(); ++i)
          if (!text::trim(a.args[i]).empty()) set(at[i], std::to_string(number(r, a.args[i], "position or size")));
      } else if (n == "PICTURE") {
        set(PropPicture, a.arg(0));
      } else if (n == "FONT") {
        if (!a.arg(0).empty()) set(PropFontName, a.arg(0));
        if (!text::trim(a.arg(1)).empty()) set(PropFontSize, std::to_string(number(r, a.arg(1), "font size")));
        if (!text::trim(a.arg(2)).empty()) set(PropFontColor, std::to_string(colour(r, a.arg(2))));
        if (!text::trim(a.arg(3)).empty()) set(PropFontStyle, std::to_string(fontStyle(r, a.arg(3))));
      } else if (n == "COLOR") {
        set(PropColor, std::to_string(colour(r, a.arg(0))));
        if (a.args.size() > 1 && !text::trim(a.arg(1)).empty())
          set(PropSelectedColor, std::to_string(colour(r, a.arg(1))));
      } else if (n == "FILL") {
        set(PropFillColor, std::to_string(colour(r, a.arg(0))));
      } else if (n == "ICON") {
        set(PropIcon, a.arg(0));
      } else if (n == "TIP") {
        set(PropTip, a.arg(0));
      } else if (n == "MSG") {
        set(PropMessage, a.arg(0));
      } else if (n == "CURSOR") {
        set(PropCursor, a.arg(0));
      } else if (n == "RANGE") {
        if (a.args.size() != 2) fail(r.line, "RANGE takes a low and a high value");
        set(PropRangeLow, std::to_string(number(r, a.arg(0), "range")));
        set(PropRangeHigh, std::to_string(number(r, a.arg(1), "range")));
      } else if (n == "FROM") {
        set(PropFrom, a.arg(0));
      } else if (n == "TIMER") {
        set(PropTimer, std::to_string(number(r, a.arg(0), "timer")));
      } else if (n == "STATUS") {
        set(PropStatusZones, std::to_string(a.args.size()));
      } else if (n == "DROP" || n == "STEP") {
        number(r, a.arg(0), n.c_str());
      } else if (n == "ALRT") {
        // ALRT(key code, ...): alert keys given in the structure.
        int slot = 1;
        for (const std::string& k : a.args) set(PropAlertKey, std::to_string(number(r, k, "key code")), slot++);
      } else if (n == "DEFAULT") {
        set(PropDefault, "1");
      } else if (n == "REQ") {
        set(PropRequired, "1");
      } else if (n == "DISABLE") {
        set(PropDisabled, "1");
      } else if (n == "HIDE") {
        set(PropHide, "1");
      } else if (n == "READONLY") {
        set(PropReadOnly, "1");
      } else if (n == "IMM") {
        set(PropImmediate, "1");
      } else if (n == "FLAT") {
        set(PropFlat, "1");
      } else if (n == "VSCROLL" || n == "HVSCROLL") {
        set(PropVScroll, "1");
        if (n == "HVSCROLL") set(PropHScroll, "1");
      } else if (n == "HSCROLL") {
        set(PropHScroll, "1");
      } else if (n == "RESIZE") {
        set(PropResizable, "1");
      } else if (n == "CHECK") {
        set(PropChecked, "1");
      }
    }
  }

 private:
  std::string_view where_;
};

}  // namespace

Window::Window(const Record& structure, std::string name, const Bindings& bindings, std::string_view where)
    : name_(std::move(name)) {
  Loader loader(where);
  if (structure.kind != "WINDOW") loader.fail(structure.line, "a window structure starts with WINDOW");
  if (structure.number) loader.fail(structure.line, "a window takes no number");
  loader.apply(structure, windowProps_);
  if (structure.text) windowProps_[{PropText, 0}] = *structure.text;
  attributes_ = structure.attributes;
  int next = 1;
  for (const Record& child : structure.children) load(child, 0, next, where);
  bindVariables(bindings, where);
  keepTimer();
}

Window::Window(const Window& structure, std::string name, const Bindings& bindings, std::string_view where)
    : name_(std::move(name)), controls_(structure.controls_), slots_(structure.slots_),
      windowProps_(structure.windowProps_), attributes_(structure.attributes_) {
  bindVariables(bindings, where);
  keepTimer();
}

void Window::keepTimer() {
  long v = 0;
  const auto it = windowProps_.find({PropTimer, 0});
  timer_ = it != windowProps_.end() && parseLong(it->second, v) ? v : 0;
}

// Bindings: in control order, then by label.
void Window::bindVariables(const Bindings& bindings, std::string_view where) {
  Loader loader(where);
  if (!bindings.inOrder.empty()) {
    std::vector<Control*> bound;
    for (Control& c : controls_)
      if (isVariableUse(c.use)) bound.push_back(&c);
    std::sort(bound.begin(), bound.end(), [](Control* a, Control* b) { return a->number < b->number; });
    if (bound.size() != bindings.inOrder.size())
      loader.fail(0, "the window has " + std::to_string(bound.size()) + " controls with variables but " +
                         std::to_string(bindings.inOrder.size()) + " variables were given");
    for (size_t i = 0; i < bound.size(); ++i) bound[i]->variable = bindings.inOrder[i];
  }
  for (const auto& [label, var] : bindings.byLabel) {
    bool found = false;
    for (Control& c : controls_)
      if (!c.separator && sameLabel(c.use, label)) c.variable = var, found = true;
    if (!found) loader.fail(0, "no control uses \"" + label + "\"");
  }
}

void Window::load(const Record& r, int parent, int& next, std::string_view where) {
  Loader loader(where);
  ControlKind kind = kindFromKeyword(r.kind);
  if (kind == ControlKind::None) loader.fail(r.line, "unknown control kind " + r.kind);
  Control c;
  c.kind = kind;
  c.parent = parent;
  c.attributes = r.attributes;
  if (const Attribute* use = r.attribute("USE")) {
    if (use->args.size() != 1 || use->arg(0).empty()) loader.fail(r.line, "USE takes one label");
    c.use = use->arg(0);
  }
  if (kind == ControlKind::String && (isVariableUse(c.use) || r.has("PICTURE")))
    kind = c.kind = ControlKind::VariableString;
  loader.apply(r, c.props);
  if (r.text) c.props[{PropText, 0}] = *r.text;
  if (kind == ControlKind::Item && r.has("SEPARATOR")) {
    if (r.number) loader.fail(r.line, "a separator takes no number");
    c.separator = true;
    controls_.push_back(std::move(c));
    return;
  }
  if (r.number) {
    if (*r.number <= 0) loader.fail(r.line, "control numbers start at 1");
    next = *r.number;
  }
  c.number = next++;
  for (const Control& other : controls_)
    if (!other.separator && other.number == c.number)
      loader.fail(r.line, "control number " + std::to_string(c.number) + " is used twice");
  if (!isContainerKind(kind) && !r.children.empty()) loader.fail(r.line, r.kind + " holds no controls");
  if (kind == ControlKind::Tab && (parent == 0 || control(parent)->kind != ControlKind::Sheet))
    loader.fail(r.line, "a TAB belongs in a SHEET");
  if (kind == ControlKind::Sheet) c.props[{PropSelected, 0}] = "1";
  if (kind == ControlKind::List) {
    int col = 1;
    for (const Attribute& a : r.attributes)
      if (a.name == "COLUMN") {
        if (a.args.size() < 2) loader.fail(r.line, "COLUMN takes a heading and a width");
        long w = 0;
        if (!parseLong(a.arg(1), w)) loader.fail(r.line, "COLUMN width \"" + a.arg(1) + "\" is not a number");
        std::string al = text::upper(text::trim(a.arg(2)));
        if (!al.empty() && al != "L" && al != "R" && al != "C") loader.fail(r.line, "COLUMN alignment is L, R or C");
        std::string fl = text::upper(text::trim(a.arg(3)));
        if (!fl.empty() && fl != "ICON") loader.fail(r.line, "COLUMN flag \"" + a.arg(3) + "\" is not ICON");
        c.props[{PropColumnText, col++}] = a.arg(0);
      }
  }
  int number = c.number;
  controls_.push_back(std::move(c));
  index(controls_.size() - 1);
  for (const Record& child : r.children) load(child, number, next, where);
}

Window::~Window() {
  if (open_) forgetWindow(*this);
}

// ---------------------------------------------------------------------------
// Controls

Control* Window::control(int number) {
  if (number <= 0 || static_cast<size_t>(number) >= slots_.size()) return nullptr;
  const size_t slot = slots_[static_cast<size_t>(number)];
  return slot ? &controls_[slot - 1] : nullptr;
}

void Window::index(size_t slot) {
  const auto number = static_cast<size_t>(controls_[slot].number);
  if (number >= slots_.size()) slots_.resize(number + 1, 0);
  slots_[number] = slot + 1;
}

void Window::reindex() {
  slots_.clear();
  for (size_t i = 0; i < controls_.size(); ++i)
    if (!controls_[i].separator) index(i);
}

const Control* Window::control(int number) const { return const_cast<Window*>(this)->control(number); }

std::vector<int> Window::order() const {
  std::vector<int> out;
  for (const Control& c : controls_)
    if (!c.separator) out.push_back(c.number);
  return out;
}

int Window::firstControl() const {
  int best = 0;
  for (const Control& c : controls_)
    if (!c.separator && (best == 0 || c.number < best)) best = c.number;
  return best;
}

int Window::lastControl() const {
  int best = 0;
  for (const Control& c : controls_)
    if (!c.separator && c.number > best) best = c.number;
  return best;
}

int Window::find(std::string_view use) const {
  for (const Control& c : controls_)
    if (!c.separator && sameLabel(c.use, use)) return c.number;
  return 0;
}

int Window::require(std::string_view use) const {
  const int number = find(use);
  if (number == 0) throw StructureError(name_, 0, "no control uses \"" + std::string(use) + "\"");
  return number;
}

int Window::findByText(std::string_view wanted) const {
  for (const Control& c : controls_) {
    if (c.separator) continue;
    auto it = c.props.find({PropText, 0});
    if (it == c.props.end() || it->second.empty()) continue;
    if (it->second == wanted || withoutAmpersand(it->second) == wanted) return c.number;
  }
  return 0;
}

void Window::bind(int number, Variable* variable) {
  Control* c = control(number);
  if (!c) throw std::logic_error(name_ + ": no control " + std::to_string(number) + " to bind");
  c->variable = variable;
}

int Window::createControl(int number, ControlKind kind, int parent) {
  if (number == 0) number = lastControl() + 1;
  if (number < 0 || control(number))
    throw std::logic_error(name_ + ": control " + std::to_string(number) + " exists already");
  if (parent != 0 && !control(parent))
    throw std::logic_error(name_ + ": no control " + std::to_string(parent) + " to hold a new control");
  Control c;
  c.number = number;
  c.kind = kind;
  c.parent = parent;
  if (kind == ControlKind::Sheet) c.props[{PropSelected, 0}] = "1";
  controls_.push_back(std::move(c));
  index(controls_.size() - 1);
  return number;
}

void Window::destroyControl(int number) {
  std::vector<int> doomed{number};
  // Controls held by a doomed control go with it.
  for (size_t i = 0; i < doomed.size(); ++i)
    for (const Control& c : controls_)
      if (!c.separator && c.parent == doomed[i]) doomed.push_back(c.number);
  std::erase_if(controls_, [&](const Control& c) {
    return !c.separator && std::find(doomed.begin(), doomed.end(), c.number) != doomed.end();
  });
  reindex();
  std::erase_if(lists_,
                [&](const auto& l) { return std::find(doomed.begin(), doomed.end(), l.first) != doomed.end(); });
  if (std::find(doomed.begin(), doomed.end(), focus_) != doomed.end()) focus_ = 0;
}

void Window::setListSource(int number, ListSource* source) {
  if (source) checkColumns(number, *source);
  std::erase_if(lists_, [&](const auto& l) { return l.first == number; });
  if (source) lists_.emplace_back(number, source);
}

void Window::checkColumns(int number, const ListSource& source) const {
  const Control* c = control(number);
  const std::string list = "the list " + (c && !c->use.empty() ? c->use : std::to_string(number));
  std::vector<Column> declared = columns(number);
  if (declared.empty()) declared.emplace_back();  // a list without COLUMN shows one
  const int filled = source.columns();
  if (filled != static_cast<int>(declared.size()))
    throw StructureError(name_, 0,
                         list + " has " + std::to_string(declared.size()) + " columns in its structure, " +
                             std::to_string(filled) + " in its procedure");
  for (int i = 1; i <= filled; ++i) {
    const bool icons = source.showsIcons(i);
    if (icons != declared[static_cast<size_t>(i) - 1].icons)
      throw StructureError(name_, 0,
                           "column " + std::to_string(i) + " of " + list +
                               (icons ? " has icons in its procedure, none in its structure (no ICON)"
                                      : " has icons in its structure (ICON), none in its procedure"));
  }
}

ListSource* Window::listSource(int number) const {
  for (const auto& [n, s] : lists_)
    if (n == number) return s;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Properties

std::map<std::pair<int, int>, std::string>* Window::store(int number) {
  if (number == 0) return &windowProps_;
  Control* c = control(number);
  return c ? &c->props : nullptr;
}

const std::map<std::pair<int, int>, std::string>* Window::store(int number) const {
  return const_cast<Window*>(this)->store(number);
}

std::string Window::property(int number, Prop p, int index) const {
  const Control* c = control(number);
  if (number != 0 && !c) return p == PropType ? "0" : "";
  switch (p) {
    case PropType:
      return std::to_string(number == 0 ? 0 : static_cast<int>(c->kind));
    case PropUse:
      return c ? c->use : "";
    case PropScreenText:
      return c ? c->shown : "";
    case PropAcceptAll:
      return number == 0 && passNext_ >= 0 ? "1" : "";
    case PropItems:
      if (c && (c->kind == ControlKind::List || c->kind == ControlKind::Combo)) {
        ListSource* s = listSource(number);
        return std::to_string(s ? s->rows() : static_cast<int>(items(number).size()));
      }
      break;
    case PropVisibleRows:
      if (c && c->kind == ControlKind::List && !hasProperty(number, PropVisibleRows)) {
        // Rows of ten dialog units below a heading row of the same height.
        long h = propertyInt(number, PropHeight);
        bool headings = false;
        for (auto it = c->props.lower_bound({PropColumnText, 0});
             it != c->props.end() && it->first.first == PropColumnText; ++it)
          if (!it->second.empty()) headings = true;
        long rows = (h - (headings ? 10 : 0)) / 10;
        return std::to_string(std::max(1L, rows));
      }
      break;
    default:
      break;
  }
  const auto* s = store(number);
  auto it = s->find({p, index});
  return it == s->end() ? std::string() : it->second;
}

long Window::propertyInt(int number, Prop p, int index) const {
  long v = 0;
  return parseLong(property(number, p, index), v) ? v : 0;
}

bool Window::hasProperty(int number, Prop p, int index) const {
  const auto* s = store(number);
  return s && s->count({p, index}) > 0;
}

void Window::storeProperty(int number, Prop p, std::string_view value, int index) {
  auto* s = store(number);
  if (!s) return;
  if (value.empty())
    s->erase({p, index});
  else
    (*s)[{p, index}] = std::string(value);
  if (number == 0 && p == PropTimer && index == 0) keepTimer();
}

bool Window::isAlerted(int number, int keyCode) const {
  const auto* s = store(number);
  if (!s || keyCode == 0) return false;
  const std::string code = std::to_string(keyCode);
  for (auto it = s->lower_bound({PropAlertKey, 0}); it != s->end() && it->first.first == PropAlertKey; ++it)
    if (it->second == code) return true;
  return false;
}

bool Window::isUsable(int number) const {
  for (const Control* c = control(number); c; c = control(c->parent))
    if (c->props.count({PropDisabled, 0}) && c->props.at({PropDisabled, 0}) != "0") return false;
  return control(number) != nullptr && isVisible(number);
}

bool Window::isVisible(int number) const {
  for (const Control* c = control(number); c; c = control(c->parent)) {
    auto h = c->props.find({PropHide, 0});
    if (h != c->props.end() && h->second != "0") return false;
    if (c->kind == ControlKind::Tab) {
      // Only the chosen tab of a sheet shows its controls.
      int index = 0;
      for (const Control& t : controls_)
        if (!t.separator && t.kind == ControlKind::Tab && t.parent == c->parent) {
          ++index;
          if (t.number == c->number) break;
        }
      if (propertyInt(c->parent, PropSelected) != index) return false;
    }
  }
  return control(number) != nullptr;
}

std::string Window::checkValue(int number, bool on) const {
  const Control* c = control(number);
  if (c)
    for (const Attribute& a : c->attributes)
      if (a.name == "VALUE") return on ? a.arg(0) : a.arg(1);
  return on ? "1" : "0";
}

std::string Window::radioValue(int number) const {
  const Control* c = control(number);
  if (!c) return "";
  for (const Attribute& a : c->attributes)
    if (a.name == "VALUE") return a.arg(0);
  // Without a value: its place among the option's radios for a number, else its text.
  const Control* option = control(c->parent);
  if (option && option->variable && option->variable->type() != ValueType::String &&
      option->variable->type() != ValueType::Memo) {
    int place = 0;
    for (const Control& r : controls_)
      if (!r.separator && r.kind == ControlKind::Radio && r.parent == c->parent) {
        ++place;
        if (r.number == number) break;
      }
    return std::to_string(place);
  }
  return withoutAmpersand(property(number, PropText));
}

bool Window::isChecked(int number) const {
  const Control* c = control(number);
  if (!c) return false;
  if (c->kind == ControlKind::Check) {
    if (!c->variable) return c->shown == "1";
    return text::trimRight(c->variable->text()) == text::trimRight(checkValue(number, true));
  }
  if (c->kind == ControlKind::Radio) {
    const Control* option = control(c->parent);
    if (!option || option->kind != ControlKind::Option) return c->shown == "1";
    std::string value = option->variable ? option->variable->text() : option->shown;
    std::string mine = radioValue(number);
    if (option->variable && option->variable->type() != ValueType::String &&
        option->variable->type() != ValueType::Memo) {
      std::optional<Decimal> a = Decimal::parse(value), b = Decimal::parse(mine);
      return a && b && *a == *b;
    }
    return text::compareNoCase(value, mine) == 0 && !text::trimRight(value).empty();
  }
  return false;
}

std::vector<Window::Column> Window::columns(int list) const {
  std::vector<Column> out;
  const Control* c = control(list);
  if (!c) return out;
  for (const Attribute& a : c->attributes) {
    if (a.name != "COLUMN") continue;
    Column col;
    col.heading = a.arg(0);
    parseLong(a.arg(1), col.width);
    std::string al = text::upper(text::trim(a.arg(2)));
    col.align = al.empty() ? 'L' : al[0];
    col.icons = text::upper(text::trim(a.arg(3))) == "ICON";
    out.push_back(std::move(col));
  }
  return out;
}

std::vector<std::string> Window::items(int number) const {
  std::vector<std::string> out;
  std::string from = property(number, PropFrom);
  if (from.empty()) return out;
  size_t pos = 0;
  for (;;) {
    size_t end = from.find('|', pos);
    out.push_back(from.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return out;
}

bool Window::isDropList(int number) const {
  const Control* c = control(number);
  return c && c->kind == ControlKind::List && c->variable != nullptr;
}

std::string Window::describe() const {
  std::string out = "window " + name_;
  std::string caption = property(0, PropText);
  if (!caption.empty()) out += " \"" + caption + "\"";
  out += " shows:";
  for (const Control& c : controls_) {
    if (c.separator || !isVisible(c.number)) continue;
    std::string t = property(c.number, PropText);
    std::string line = "\n  " + std::to_string(c.number) + " " + kindKeyword(c.kind);
    if (!c.use.empty()) line += " " + c.use;
    if (!t.empty()) line += " \"" + t + "\"";
    if (!c.shown.empty()) line += " [" + std::string(text::trimRight(c.shown)) + "]";
    if (!isUsable(c.number)) line += " (disabled)";
    if (c.number == focus_) line += " (focus)";
    out += line;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Resources

std::optional<std::string> windowResource(std::string_view procedure) {
  return ReadResource("windows/" + std::string(procedure) + ".win");
}

std::vector<Record> parseWindows(std::string_view text, std::string_view where) {
  auto isContainer = [](std::string_view kind) { return kind == "WINDOW" || isContainerKind(kindFromKeyword(kind)); };
  std::vector<Record> records = parseStructure(text, where, isContainer);
  for (const Record& r : records)
    if (r.kind != "WINDOW") throw StructureError(std::string(where), r.line, "expected WINDOW, found " + r.kind);
  return records;
}

namespace {

std::unique_ptr<Window> build(std::string_view text, std::string_view procedure, const Bindings& bindings,
                              std::string_view label, std::string_view where) {
  std::vector<Record> windows = parseWindows(text, where);
  for (const Record& r : windows) {
    const Attribute* l = r.attribute("LABEL");
    std::string own = l ? l->arg(0) : std::string();
    if (label.empty() ? true : text::upper(own) == text::upper(label)) {
      std::string name(procedure);
      if (!label.empty()) name += "/" + std::string(label);
      return std::make_unique<Window>(r, name, bindings, where);
    }
  }
  throw StructureError(std::string(where), 0,
                       label.empty() ? "no WINDOW in it" : "no WINDOW with LABEL(" + std::string(label) + ")");
}

// The window of a structure in the resources as loaded, without bindings:
// read and parsed at its first load only (the resources are compiled in).
std::shared_ptr<const Window> loadedStructure(const std::string& where, std::string_view procedure,
                                              std::string_view label) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Window>, std::less<>> loaded;
  const std::string key = where + "\n" + text::upper(label);
  {
    const std::lock_guard lock(mutex);
    if (auto it = loaded.find(key); it != loaded.end()) return it->second;
  }
  std::optional<std::string> text = ReadResource(where);
  if (!text) throw StructureError(where, 0, "no such window structure in the resources");
  // Resource files are UTF-8; the program's texts are Windows-1252.
  if (text::isValidUtf8(*text)) *text = text::fromUtf8(*text);
  std::shared_ptr<const Window> window = build(*text, procedure, {}, label, where);
  const std::lock_guard lock(mutex);
  return loaded.emplace(key, std::move(window)).first->second;
}

}  // namespace

std::unique_ptr<Window> LoadWindow(std::string_view procedure, const Bindings& bindings, std::string_view label,
                                   std::string_view name) {
  const std::string where = "windows/" + std::string(procedure) + ".win";
  const std::shared_ptr<const Window> structure = loadedStructure(where, procedure, label);
  std::string own(name.empty() ? procedure : name);
  if (!label.empty()) own += "/" + std::string(label);
  return std::make_unique<Window>(*structure, std::move(own), bindings, where);
}

std::unique_ptr<Window> LoadWindowFromText(std::string_view text, std::string_view name, const Bindings& bindings,
                                           std::string_view label) {
  return build(text, name, bindings, label, name);
}

}  // namespace tolve::ui
