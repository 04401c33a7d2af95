#pragma once
// The settings folder (TOLVE_CONFIG_DIR) pointed into a fresh temporary folder
// for a test, and the earlier value put back when the holder goes. The
// settings folder itself is not made: a first run finds none.
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace tolve::testing {

class SettingsFolder {
 public:
  explicit SettingsFolder(const std::string& tag = "settings");
  ~SettingsFolder();
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  // The temporary folder, removed with everything in it.
  const std::filesystem::path& root() const { return dir_.path; }
  // root()/settings, the settings folder.
  std::filesystem::path path() const { return dir_.path / "settings"; }

 private:
  TempDir dir_;
  std::optional<std::string> saved_;
};

}  // namespace tolve::testing
