#pragma once
// A fresh temporary folder per test, removed with everything in it; file helpers.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/csv/csv_engine.h"

struct CsvTempDir {
  std::filesystem::path path;
  CsvTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolve-csv-XXXXXX").string();
    if (char* made = ::mkdtemp(pattern.data())) path = made;
    tolve::CsvModuleInit();
  }
  CsvTempDir(const CsvTempDir&) = delete;
  CsvTempDir& operator=(const CsvTempDir&) = delete;
  ~CsvTempDir() {
    tolve::CsvCloseImport();
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
    return file(name);
  }
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
