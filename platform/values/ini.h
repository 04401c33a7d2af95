#pragma once
// INI profiles with the Windows rules: sections and keys without regard to case,
// the rest of the file kept as it was; a malformed line is skipped and kept.
// Files named without a directory live in the settings folder:
// $TOLVE_CONFIG_DIR, else $XDG_CONFIG_HOME/tolve, else ~/.config/tolve.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolve::ini {

std::filesystem::path settingsFolder();
// A bare file name resolves into the settings folder; a path is kept.
std::filesystem::path resolve(std::string_view fileName);

// A settings file is small: one beyond this size is not read (get gives the
// fallback, put writes nothing) and problem() reports it.
constexpr std::int64_t kMaxFileBytes = 1 << 20;

enum class Problem {
  None,        // readable, or missing (a first run)
  TooLarge,    // beyond kMaxFileBytes
  Unreadable,  // not a regular file, or its folder cannot be searched
};
// What keeps a settings file (a resolved path) from being read; for the start's report.
Problem problem(const std::filesystem::path& path);

// The value, or `fallback` when the file, section or key is missing.
std::string get(std::string_view fileName, std::string_view section, std::string_view key,
                std::string_view fallback = {});
// The keys of one section, read from the file once: for a reader of several.
//   const ini::Section s = ini::section("tolve.INI", "Window");
//   s.get("Width", "0");
class Section {
 public:
  // The value, or `fallback` when the file, section or key is missing, as get().
  std::string get(std::string_view key, std::string_view fallback = {}) const;

 private:
  friend Section section(std::string_view fileName, std::string_view section);
  std::vector<std::pair<std::string, std::string>> keys_;  // as in the file: UTF-8, first of a name wins
};
Section section(std::string_view fileName, std::string_view section);

// Writes the key, creating the folder, file and section as needed. Only the key's
// line changes; the file is replaced through a temporary file, under a lock that
// keeps stations from losing each other's writes. Files are UTF-8 on disk; values
// come and go in Windows-1252. False when the file cannot be read or written, or
// when a name or value holds a line break (or a key "=", a section "]") or a
// byte Windows-1252 leaves undefined (it could not be read back): nothing
// changes then. Temporary files left by a write that was cut short are removed.
bool put(std::string_view fileName, std::string_view section, std::string_view key, std::string_view value);
// Several keys of one section at once, in one read and one write of the file;
// nothing changes when any of them is refused.
//   ini::put("tolve.INI", "Window", {{"Width", "300"}, {"Height", "200"}});
using Entry = std::pair<std::string_view, std::string_view>;
bool put(std::string_view fileName, std::string_view section, std::initializer_list<Entry> entries);

}  // namespace tolve::ini
