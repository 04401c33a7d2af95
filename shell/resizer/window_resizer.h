#pragma once
// Re-lays the controls of a resizable window when its size changes. Setup
// records every control's design place and size; Resize moves and sizes each
// control in proportion to the window's new size, by its positional strategy
// (which edge or the centre it keeps its distance to) and its resize strategy
// (whether its width and height follow the window). Design values never change
// after Setup, so repeated resizes never accumulate rounding errors.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/runtime.h"

namespace tolve {

class WindowResizer {
 public:
  // Positional codes: the low byte says how x is placed, the high byte y.
  enum : uint16_t {
    ScaleX = 0,     // x follows the width ratio
    LeftEdge = 1,   // keeps its distance to the left edge
    RightEdge = 2,  // keeps its distance to the right edge
    FixedLeft = 4,  // keeps x when its width is fixed, else scales it
    CentreX = 8,    // keeps its offset from the centre
    AutoX = 16,     // RightEdge when nearer the right edge, else FixedLeft
    ScaleY = 0,
    TopEdge = 256,
    BottomEdge = 512,
    FixedTop = 1024,
    CentreY = 2048,
    AutoY = 4096,
  };
  // Resize strategy bits.
  enum : uint16_t { FollowBoth = 0, FixedWidth = 1, FixedHeight = 2 };
  // Setup strategies; None: no resizer, every control keeps its design place and size.
  enum : int { None = 0, EverythingScales = 1, ByControlType = 2 };

  struct Entry {
    int id = 0;
    int type = 0;  // the control's type code
    uint16_t positional = 0;
    uint16_t resize = 0;
    ui::ControlPosition pos;  // design place and size
  };

  // Records the window's and every control's design place and size (menus and
  // menu items left out). Any strategy but ByControlType acts as EverythingScales.
  void Setup(ui::Window& window, int strategy);
  // Re-lays the controls when the window's size differs from the last resize.
  void Resize();
  // Forgets the controls (the window is closing).
  void Release();

  bool isSetUp() const { return entries_ != nullptr; }
  // The recorded controls in number order (empty before Setup and after Release).
  const std::vector<Entry>& controls() const;
  // For procedures that set their own strategy for a control after Setup.
  Entry* entry(int control);

  // The strategies ByControlType gives a control of this type code.
  static void StrategyByType(Entry& e);
  // The new place and size of one control for a window of `width` x `height`
  // designed at `designWidth` x `designHeight`.
  static ui::ControlPosition place(const Entry& e, long designWidth, long designHeight, long width, long height);

 private:
  ui::Window* window_ = nullptr;
  ui::ControlPosition original_;  // the window at Setup
  ui::ControlPosition previous_;  // the window at the last effective resize
  std::unique_ptr<std::vector<Entry>> entries_;
};

}  // namespace tolve
