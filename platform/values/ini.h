#pragma once
// INI profiles with the Windows rules: sections and keys without regard to case,
// the rest of the file kept as it was; a malformed line is skipped and kept.
// Files named without a directory live in the settings folder:
// $TOLVE_CONFIG_DIR, else $XDG_CONFIG_HOME/tolve, else ~/.config/tolve.
#include <filesystem>
#include <string>
#include <string_view>

namespace tolve::ini {

std::filesystem::path settingsFolder();
// A bare file name resolves into the settings folder; a path is kept.
std::filesystem::path resolve(std::string_view fileName);

// The value, or `fallback` when the file, section or key is missing.
std::string get(std::string_view fileName, std::string_view section, std::string_view key,
                std::string_view fallback = {});
// Writes the key, creating the folder, file and section as needed. False when the
// file cannot be written (nothing changes then).
bool put(std::string_view fileName, std::string_view section, std::string_view key,
         std::string_view value);

}  // namespace tolve::ini
