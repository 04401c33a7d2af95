#pragma once
// A fresh data folder for a test of the data layer: the record files and the
// secret key file that seals protected fields live in it until the holder goes.
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace tolve::testing {

class DataFolder {
 public:
  explicit DataFolder(const std::string& tag = "data");
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  const std::filesystem::path& path() const { return dir_.path; }

 private:
  TempDir dir_;
};

}  // namespace tolve::testing
