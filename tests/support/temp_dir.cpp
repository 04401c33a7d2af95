#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tolve::testing {
namespace {

// Taken as the program loads, before any test points TMPDIR elsewhere.
const std::filesystem::path kStartedWith = [] {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  return ec ? std::filesystem::path("/tmp") : p;
}();

}  // namespace

std::filesystem::path SystemTemporaryFolder() { return kStartedWith; }

TempDir::TempDir(const std::string& tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("tolve-" + tag + "-XXXXXX")).string();
  if (char* made = ::mkdtemp(pattern.data()))
    path = made;
  else
    ADD_FAILURE() << "cannot make a temporary folder " << pattern;
}

TempDir::~TempDir() {
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
  return file(name);
}

TemporaryFolderAt::TemporaryFolderAt(const std::filesystem::path& folder) {
  if (const char* was = std::getenv("TMPDIR")) saved_ = was;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  ::setenv("TMPDIR", folder.c_str(), 1);
}

TemporaryFolderAt::~TemporaryFolderAt() {
  if (saved_)
    ::setenv("TMPDIR", saved_->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tolve::testing
