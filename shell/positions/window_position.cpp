/*
 * Keeps a window's place and maximized state in an INI section and puts them back later. Saving
 * takes the window out of the maximized state and then writes its geometry as text. Restoring
 * reads the same keys through readNumber, which folds a bad or absent number into 0, the value
 * that makes a step be skipped. The two-argument forms hand the innermost window to the
 * three-argument ones.
 */
#include "shell/positions/window_position.h"

#include <string>

#include "platform/ui/runtime.h"
#include "platform/values/decimal.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"

namespace tolve {

namespace {

// A stored number: absent, empty or not a number reads as 0.
long readNumber(const ini::Section& stored, std::string_view key) {
  std::string value = stored.get(key);
  std::string_view t = text::trim(value);
  if (t.empty()) return 0;
  std::optional<Decimal> d = Decimal::parse(t);
  return d ? static_cast<long>(d->toInt()) : 0;
}

ui::Window& innermost() {
  ui::Window* w = ui::InnermostWindow();
  if (!w) throw ui::RuntimeError("window position: no window is open");
  return *w;
}

}  // namespace

void SaveWindowPosition(std::string_view iniFile, std::string_view section, ui::Window& window) {
  const char* maximize = ui::GetPropertyInt(window, 0, ui::PropMaximized) != 0 ? "Yes" : "No";
  // The state is read above before it is cleared here, and cleared before the geometry is read, so
  // the section gets the normal size and not the maximized one.
  ui::SetProperty(window, 0, ui::PropMaximized, 0L);
  if (ui::GetPropertyInt(window, 0, ui::PropIconized) != 0) return;
  ini::put(iniFile, section,
           {{"Maximize", maximize},
            {"XPosit", std::to_string(ui::GetPropertyInt(window, 0, ui::PropXPos))},
            {"YPosit", std::to_string(ui::GetPropertyInt(window, 0, ui::PropYPos))},
            {"Width", std::to_string(ui::GetPropertyInt(window, 0, ui::PropWidth))},
            {"Height", std::to_string(ui::GetPropertyInt(window, 0, ui::PropHeight))}});
}

bool RestoreWindowPosition(std::string_view iniFile, std::string_view section, ui::Window& window) {
  const ini::Section stored = ini::section(iniFile, section);
  long x = readNumber(stored, "XPosit");
  if (x == 0) return false;
  if (ui::GetPropertyInt(window, 0, ui::PropMaximized) == 0) {
    long y = readNumber(stored, "YPosit");
    if (y != 0) {
      if (ui::GetPropertyInt(window, 0, ui::PropResizable) != 0) {
        long width = readNumber(stored, "Width");
        long height = readNumber(stored, "Height");
        // Without both sizes the position is left alone too: a resizable window takes all four
        // numbers or none.
        if (width != 0 && height != 0) ui::SetControlPosition(window, 0, {x, y, width, height});
      } else {
        ui::SetProperty(window, 0, ui::PropXPos, x);
        ui::SetProperty(window, 0, ui::PropYPos, y);
      }
    }
  }
  std::string maximize = stored.get("Maximize");
  // Trailing spaces are ignored but case is not: "Yes  " maximizes, "yes" does not.
  bool yes = text::trimRight(maximize) == "Yes";
  ui::SetProperty(window, 0, ui::PropMaximized, yes ? 1L : 0L);
  return true;
}

void SaveWindowPosition(std::string_view iniFile, std::string_view section) {
  SaveWindowPosition(iniFile, section, innermost());
}

// Drops the answer; a caller that must know whether a place was stored uses the three-argument
// form.
void RestoreWindowPosition(std::string_view iniFile, std::string_view section) {
  RestoreWindowPosition(iniFile, section, innermost());
}

}  // namespace tolve
