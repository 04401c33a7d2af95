#pragma once
// Window positions kept from one run to the next: one INI section per
// procedure (its name) with the keys "Maximize", "XPosit", "YPosit", "Width"
// and "Height", all in dialog units. A coordinate of 0 counts as not stored.
#include <string_view>

namespace tolve::ui {
class Window;
}

namespace tolve {

// Writes the window's normal position and size (and whether it was maximized)
// to the section, after taking it out of the maximized state. A minimized
// window writes nothing, so the section keeps what an earlier run wrote.
void SaveWindowPosition(std::string_view iniFile, std::string_view section, ui::Window& window);
// Puts the window back where the section says: nothing when "XPosit" is not
// stored; position (and size, for a resizable window) when the window is not
// maximized now; then maximized exactly when "Maximize" is "Yes". True when
// a place was stored.
bool RestoreWindowPosition(std::string_view iniFile, std::string_view section, ui::Window& window);

// The same on the innermost open window.
void SaveWindowPosition(std::string_view iniFile, std::string_view section);
void RestoreWindowPosition(std::string_view iniFile, std::string_view section);

}  // namespace tolve
