#pragma once
// Where the runtime reads the structures and pictures it loads by name: the
// program installs its reader at start, the runtime knows no files of its own.
// LoadWindow("UpdateZip") reads "windows/UpdateZip.win", LoadReport reads
// "reports/<name>.rpt", a picture named "~Splash.gif" is looked for among
// "pictures/":
//
//   ui::InstallResourceReader({resources::read, resources::list});
//   std::optional<std::string> text = ui::ReadResource("windows/UpdateZip.win");
//
// Paths are the reader's own ("windows/UpdateZip.win", case counting). With no
// reader installed nothing is found: ReadResource gives nothing and
// ListResources an empty list. Installing another reader replaces the one
// before (and gives it back); a window read once stays as it was read.
#include <optional>
#include <string>
#include <vector>

namespace tolve::ui {

struct ResourceReader {
  using ReadFunction = std::optional<std::string>(const std::string& path);
  using ListFunction = std::vector<std::string>(const std::string& folder);
  // A resource's bytes by its path, or nothing when there is no such resource.
  ReadFunction* read = nullptr;
  // Every resource path under a folder ("pictures/"), sorted.
  ListFunction* list = nullptr;
};

ResourceReader InstallResourceReader(ResourceReader reader);
std::optional<std::string> ReadResource(const std::string& path);
std::vector<std::string> ListResources(const std::string& folder);

}  // namespace tolve::ui
