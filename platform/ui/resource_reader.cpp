#include "platform/ui/resource_reader.h"

#include <atomic>

namespace tolve::ui {

namespace {

// Installed at start, before any window is loaded, and read from any thread.
std::atomic<ResourceReader::ReadFunction*> installedRead{nullptr};
std::atomic<ResourceReader::ListFunction*> installedList{nullptr};

}  // namespace

ResourceReader InstallResourceReader(ResourceReader reader) {
  return {installedRead.exchange(reader.read), installedList.exchange(reader.list)};
}

std::optional<std::string> ReadResource(const std::string& path) {
  ResourceReader::ReadFunction* read = installedRead;
  return read ? read(path) : std::nullopt;
}

std::vector<std::string> ListResources(const std::string& folder) {
  ResourceReader::ListFunction* list = installedList;
  return list ? list(folder) : std::vector<std::string>();
}

}  // namespace tolve::ui
