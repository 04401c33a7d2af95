#include "platform/os/settings_folder.h"

#include <cstdlib>

namespace tolve::os {

// $TOLVE_CONFIG_DIR, else $XDG_CONFIG_HOME/tolve, else ~/.config/tolve.
std::filesystem::path settingsFolderPath() {
  auto nonEmpty = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
  };
  if (const char* dir = nonEmpty("TOLVE_CONFIG_DIR")) return dir;
  if (const char* xdg = nonEmpty("XDG_CONFIG_HOME")) return std::filesystem::path(xdg) / "tolve";
  if (const char* home = nonEmpty("HOME")) return std::filesystem::path(home) / ".config" / "tolve";
  return std::filesystem::path(".config") / "tolve";
}

}  // namespace tolve::os
