#pragma once
// The program's resources: its window and report structures, pictures, icons,
// cursors and sounds, each the bytes of a file under resources/ compiled into
// the program, by the path under that folder:
//
//   std::optional<std::string> text = tolve::resources::read("windows/MainMenu.win");
//   for (const std::string& path : tolve::resources::list("pictures/")) ...
//
// Paths compare exactly (case counts). read() gives a file's bytes unchanged
// (an empty file as an empty string), or nothing for a path that is not there;
// list() gives every path under a folder, sorted, and never one of a sibling
// whose name only begins the same ("windows/" holds no "windowsX/..."). A test
// program or benchmark adds its own set beside these (embedded.h); read() and
// list() see both.
#include <optional>
#include <string>
#include <vector>

namespace tolve::resources {

// The bytes of a resource by its path under resources/ ("windows/MainMenu.win"),
// or nothing when there is no such resource.
std::optional<std::string> read(const std::string& path);

// Every resource path under a folder ("windows/", or "windows"), sorted.
std::vector<std::string> list(const std::string& folder);

}  // namespace tolve::resources
