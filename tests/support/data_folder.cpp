#include "data_folder.h"

#include "platform/data/record_file.h"
#include "platform/os/secret.h"

namespace tolve::testing {

DataFolder::DataFolder(const std::string& tag) : dir_(tag) {
  data::setDataFolder(dir_.path.string());
  os::setSecretKeyFileForTesting((dir_.path / "secret.key").string());
}

DataFolder::~DataFolder() {
  os::setSecretKeyFileForTesting("");
  data::setDataFolder("");
}

}  // namespace tolve::testing
