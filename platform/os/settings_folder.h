#pragma once
// The settings folder, for this layer's own files.
#include <filesystem>

namespace tolve::os {

std::filesystem::path settingsFolderPath();

}  // namespace tolve::os
