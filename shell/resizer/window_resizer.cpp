#include "shell/resizer/window_resizer.h"

#include <algorithm>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/props.h"

namespace tolve {

namespace {

// Ratios are decimals of four places (held as ten-thousandths), rounded half
// away from zero, at most 999.9999.
constexpr int64_t kOne = 10000;
constexpr int64_t kMaxRatio = 9999999;

int64_t ratio(long now, long design) {
  if (design <= 0) return kOne;
  int64_t n = static_cast<int64_t>(now) * kOne * 2;
  int64_t d = static_cast<int64_t>(design) * 2;
  // Half away from zero: (2n + d) / 2d for positive values.
  int64_t r = n >= 0 ? (n + design) / d : -((-n + design) / d);
  return std::min(r, kMaxRatio);
}

// value x ratio, the fraction dropped (toward zero).
long scaled(long value, int64_t r) { return static_cast<long>(static_cast<int64_t>(value) * r / kOne); }

bool isNatural(long extent) { return extent == ui::DefaultExtent; }

}  // namespace

void WindowResizer::StrategyByType(Entry& e) {
  switch (static_cast<ui::ControlKind>(e.type)) {
    case ui::ControlKind::Button:
      e.positional = AutoX + AutoY;
      e.resize = FixedWidth | FixedHeight;
      break;
    case ui::ControlKind::Check:
    case ui::ControlKind::Radio:
      e.positional = 0;
      e.resize = FixedWidth | FixedHeight;
      break;
    case ui::ControlKind::Entry:
    case ui::ControlKind::Combo:
    case ui::ControlKind::Spin:
      e.positional = 0;
      e.resize = FixedHeight;
      break;
    default:
      if (e.type == 34) {  // a kind no window of the program uses; sized like an entry
        e.positional = 0;
        e.resize = FixedHeight;
      } else {
        e.positional = 0;
        e.resize = FollowBoth;
      }
      break;
  }
}

void WindowResizer::Setup(ui::Window& window, int strategy) {
  window_ = &window;
  entries_ = std::make_unique<std::vector<Entry>>();
  original_ = ui::GetControlPosition(window, 0);
  previous_ = original_;
  int first = ui::FirstControl(window);
  int last = ui::LastControl(window);
  for (int n = first; n <= last && n > 0; ++n) {
    int type = static_cast<int>(ui::GetPropertyInt(window, n, ui::PropType));
    if (type == 0 || type == static_cast<int>(ui::ControlKind::Menu) || type == static_cast<int>(ui::ControlKind::Item))
      continue;
    Entry e;
    e.id = n;
    e.type = type;
    e.pos = ui::GetControlPosition(window, n);
    if (strategy == ByControlType) StrategyByType(e);
    entries_->push_back(e);
  }
  std::stable_sort(entries_->begin(), entries_->end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

ui::ControlPosition WindowResizer::place(const Entry& e, long designWidth, long designHeight, long width, long height) {
  const int64_t wr = ratio(width, designWidth);
  const int64_t hr = ratio(height, designHeight);
  const bool fixedWidth = e.resize & FixedWidth;
  const bool fixedHeight = e.resize & FixedHeight;
  const ui::ControlPosition& d = e.pos;

  ui::ControlPosition p;
  p.x = scaled(d.x, wr);
  p.y = scaled(d.y, hr);
  p.width = fixedWidth || isNatural(d.width) ? d.width : scaled(d.width, wr);
  p.height = fixedHeight || isNatural(d.height) ? d.height : scaled(d.height, hr);

  int horizontal = e.positional & 0x00FF;
  int vertical = e.positional & 0xFF00;
  if (horizontal == AutoX) horizontal = designWidth - d.x - d.width < d.x ? RightEdge : FixedLeft;
  if (vertical == AutoY) vertical = designHeight - d.y - d.height < d.y ? BottomEdge : FixedTop;

  if (wr != kOne) {
    switch (horizontal) {
      case LeftEdge:
        p.x = d.x;
        break;
      case RightEdge: {
        int64_t gap = static_cast<int64_t>(designWidth) - d.x;
        p.x = fixedWidth ? static_cast<long>(width - gap) : static_cast<long>((width * kOne - gap * wr) / kOne);
        break;
      }
      case FixedLeft:
        if (fixedWidth) p.x = d.x;
        break;
      case CentreX: {
        int64_t offset = (2 * static_cast<int64_t>(d.x) - designWidth) / 2;
        p.x = fixedWidth ? static_cast<long>((width + 2 * offset) / 2)
                         : static_cast<long>((width * (kOne / 2) + offset * wr) / kOne);
        break;
      }
      default:
        break;
    }
  }
  if (hr != kOne) {
    switch (vertical) {
      case TopEdge:
        p.y = d.y;
        break;
      case BottomEdge: {
        int64_t gap = static_cast<int64_t>(designHeight) - d.y;
        p.y = fixedHeight ? static_cast<long>(height - gap) : static_cast<long>((height * kOne - gap * hr) / kOne);
        break;
      }
      case FixedTop:
        if (fixedHeight) p.y = d.y;
        break;
      case CentreY: {
        int64_t offset = (2 * static_cast<int64_t>(d.y) - designHeight) / 2;
        p.y = fixedHeight ? static_cast<long>((height + 2 * offset) / 2)
                          : static_cast<long>((height * (kOne / 2) + offset * hr) / kOne);
        break;
      }
      default:
        break;
    }
  }
  // A variable string recorded one unit wide is shown at its natural width.
  if (e.type == static_cast<int>(ui::ControlKind::VariableString) && d.width == 1) p.width = ui::DefaultExtent;
  return p;
}

void WindowResizer::Resize() {
  if (!entries_ || !window_) return;
  std::string remembered = ui::GetSystemProperty(ui::PropDeferMoves);
  ui::ControlPosition now = ui::GetControlPosition(*window_, 0);
  if (now.width == previous_.width && now.height == previous_.height) return;
  previous_ = now;
  ui::SetSystemProperty(ui::PropDeferMoves, std::to_string(entries_->size()));
  for (const Entry& e : *entries_)
    ui::SetControlPosition(*window_, e.id, place(e, original_.width, original_.height, now.width, now.height));
  if (!remembered.empty() && remembered[0] == '-') ui::SetSystemProperty(ui::PropDeferMoves, remembered);
}

void WindowResizer::Release() {
  entries_.reset();
  window_ = nullptr;
}

const std::vector<WindowResizer::Entry>& WindowResizer::controls() const {
  static const std::vector<Entry> none;
  return entries_ ? *entries_ : none;
}

WindowResizer::Entry* WindowResizer::entry(int control) {
  if (!entries_) return nullptr;
  for (Entry& e : *entries_)
    if (e.id == control) return &e;
  return nullptr;
}

}  // namespace tolve
