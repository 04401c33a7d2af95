#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tolve::resources {

// Makes the compiled-in resources reachable (call once before the first read;
// further calls do nothing).
void ensureLoaded();

// The bytes of a resource by its path under resources/ ("windows/MainMenu.win"),
// or nothing when there is no such resource.
std::optional<std::string> read(const std::string& path);

// Every resource path under a folder ("windows/"), sorted.
std::vector<std::string> list(const std::string& folder);

}  // namespace tolve::resources
