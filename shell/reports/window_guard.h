#pragma once
// Closes and frees a pop-up's window however the routine that opened it is left.
#include <memory>

#include "platform/ui/runtime.h"

namespace tolve {

struct WindowGuard {
  std::unique_ptr<ui::Window>& window;
  ~WindowGuard() { ui::DisposeWindow(window); }
};

}  // namespace tolve
