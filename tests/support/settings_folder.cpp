#include "settings_folder.h"

#include <cstdlib>

namespace tolve::testing {

SettingsFolder::SettingsFolder(const std::string& tag) : dir_(tag) {
  if (const char* old = std::getenv("TOLVE_CONFIG_DIR")) saved_ = old;
  ::setenv("TOLVE_CONFIG_DIR", path().c_str(), 1);
}

SettingsFolder::~SettingsFolder() {
  if (saved_)
    ::setenv("TOLVE_CONFIG_DIR", saved_->c_str(), 1);
  else
    ::unsetenv("TOLVE_CONFIG_DIR");
}

}  // namespace tolve::testing
