#include "platform/ui/access_keys.h"

#include <algorithm>
#include <optional>

#include "platform/ui/window.h"
#include "platform/values/text.h"

namespace tolve::ui {

namespace {

bool isKeyChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whether control `m` lies inside control `n`.
bool inside(const Window& w, int m, int n) {
  for (const Control* c = w.control(m); c && c->parent != 0; c = w.control(c->parent))
    if (c->parent == n) return true;
  return false;
}

// The first control in group `n` that takes the focus (a usable one when
// `usableOnly`), 0 when none.
int firstInside(const Window& w, int n, bool usableOnly) {
  for (int m : w.order()) {
    const Control* c = w.control(m);
    if (c && takesFocus(c->kind) && inside(w, m, n) && (!usableOnly || w.isUsable(m))) return m;
  }
  return 0;
}

bool isMenuOfTheBar(const Window& w, const Control& c) {
  const Control* parent = w.control(c.parent);
  return c.kind == ControlKind::Menu && parent && parent->kind == ControlKind::MenuBar;
}

// What `n` does with its key, when it owns one; the target is left to the caller.
std::optional<AccessKey::Act> actOf(const Window& w, const Control& c) {
  switch (c.kind) {
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Radio:
      return AccessKey::Act::Press;
    case ControlKind::Prompt:
    case ControlKind::Group:
    case ControlKind::Option:
      return AccessKey::Act::Focus;
    case ControlKind::Tab:
      return AccessKey::Act::ChooseTab;
    case ControlKind::Menu:
      if (isMenuOfTheBar(w, c)) return AccessKey::Act::OpenMenu;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool isSetProp(const Control& c, Prop p) {
  auto it = c.props.find({p, 0});
  return it != c.props.end() && !it->second.empty() && it->second != "0";
}

// A tab takes its key while it and its sheet show and are enabled; the tab
// need not be the chosen one.
bool tabUsable(const Window& w, const Control& tab) {
  return !isSetProp(tab, PropHide) && !isSetProp(tab, PropDisabled) && w.isUsable(tab.parent);
}

// The tabs holding control `n` (not counting `n` itself).
std::vector<int> tabsAbove(const Window& w, int n) {
  std::vector<int> out;
  const Control* c = w.control(n);
  for (c = c ? w.control(c->parent) : nullptr; c; c = w.control(c->parent))
    if (c->kind == ControlKind::Tab) out.push_back(c->number);
  return out;
}

// Two controls on different tabs of one sheet never show together.
bool showTogether(const Window& w, int a, int b) {
  for (int ta : tabsAbove(w, a))
    for (int tb : tabsAbove(w, b))
      if (ta != tb && w.control(ta)->parent == w.control(tb)->parent) return false;
  return true;
}

}  // namespace

char accessKeyOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;  // "&&" is an ampersand shown
      continue;
    }
    return isKeyChar(text[i + 1]) ? text::toUpper(text[i + 1]) : '\0';
  }
  return 0;
}

int promptTarget(const Window& w, int prompt) {
  const std::vector<int> order = w.order();
  auto it = std::find(order.begin(), order.end(), prompt);
  if (it == order.end()) return 0;
  // The prompt's words and a control's field name, letters alone, in capitals.
  auto letters = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += text::toUpper(c);
    return out;
  };
  const std::string words = letters(w.property(prompt, PropText));
  int first = 0;
  for (++it; it != order.end(); ++it) {
    const Control* c = w.control(*it);
    if (!c) continue;
    if (c->kind == ControlKind::Prompt) break;
    if (!takesFocus(c->kind)) continue;
    if (first == 0) first = *it;
    const size_t colon = c->use.find(':');
    const std::string field =
        letters(colon == std::string::npos ? std::string_view() : std::string_view(c->use).substr(colon + 1));
    // A word of a few letters names no field: "A" is in many.
    constexpr size_t kNaming = 4;
    if ((words.size() >= kNaming && field.find(words) != std::string::npos) ||
        (field.size() >= kNaming && words.find(field) != std::string::npos))
      return *it;
  }
  return first;
}

std::vector<AccessKey> accessKeyHolders(const Window& w, char key) {
  std::vector<AccessKey> out;
  key = text::toUpper(key);
  if (key == 0) return out;
  const std::vector<int> order = w.order();
  for (size_t i = 0; i < order.size(); ++i) {
    const int n = order[i];
    const Control* c = w.control(n);
    if (!c) continue;
    const std::optional<AccessKey::Act> act = actOf(w, *c);
    if (!act || accessKeyOf(w.property(n, PropText)) != key) continue;
    int target = n;
    switch (c->kind) {
      case ControlKind::Tab:
        if (!tabUsable(w, *c)) continue;
        break;
      case ControlKind::Prompt:
        target = promptTarget(w, n);
        if (!w.isUsable(n) || target == 0 || !w.isUsable(target)) continue;
        break;
      case ControlKind::Group:
      case ControlKind::Option:
        target = w.isUsable(n) ? firstInside(w, n, true) : 0;
        if (target == 0) continue;
        break;
      default:
        if (!w.isUsable(n)) continue;
        break;
    }
    out.push_back({n, target, *act, i});
  }
  return out;
}

std::vector<AccessKeyClash> accessKeyClashes(const Window& w) {
  // Every owner of a key, whatever shows now.
  std::vector<std::pair<char, int>> owners;
  for (int n : w.order()) {
    const Control* c = w.control(n);
    if (!c || !actOf(w, *c)) continue;
    if (c->kind == ControlKind::Prompt && promptTarget(w, n) == 0) continue;
    if ((c->kind == ControlKind::Group || c->kind == ControlKind::Option) && firstInside(w, n, false) == 0) continue;
    if (const char key = accessKeyOf(w.property(n, PropText))) owners.emplace_back(key, n);
  }
  std::vector<AccessKeyClash> out;
  for (size_t i = 0; i < owners.size(); ++i) {
    const char key = owners[i].first;
    const int n = owners[i].second;
    if (std::any_of(out.begin(), out.end(), [key](const AccessKeyClash& c) { return c.key == key; })) continue;
    std::vector<int> sharing{n};
    for (size_t j = i + 1; j < owners.size(); ++j)
      if (owners[j].first == key) sharing.push_back(owners[j].second);
    // The controls of this key that show together with another of them.
    std::vector<int> clashing;
    for (int a : sharing)
      for (int b : sharing)
        if (a != b && showTogether(w, a, b)) {
          clashing.push_back(a);
          break;
        }
    if (clashing.size() > 1) out.push_back({key, clashing});
  }
  return out;
}

}  // namespace tolve::ui
