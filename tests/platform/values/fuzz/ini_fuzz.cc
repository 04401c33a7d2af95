// Fuzzes the settings reader and writer. The input is a settings file, then
// after a byte 0x01 a section, a key and a value (separated by 0x01) to put.
// Reading any file must end without a crash; a put that succeeds must read
// back as the value written (blanks around it dropped) and keep the file
// readable; a put that fails must leave the file as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/values/ini.h"

namespace {

const std::string& scratchPath() {
  static const std::string path = [] {
    char dir[] = "/tmp/ini_fuzz_XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    static std::string d = dir;
    atexit([] {
      std::remove((d + "/fuzz.INI").c_str());
      rmdir(d.c_str());
    });
    return d + "/fuzz.INI";
  }();
  return path;
}

std::string readFile() {
  std::ifstream in(scratchPath(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts(1);
  for (char c : input) {
    if (c == '\x01' && parts.size() < 4) parts.emplace_back();
    else parts.back() += c;
  }
  parts.resize(4);
  const std::string& file = parts[0];
  const std::string &section = parts[1], &key = parts[2], &value = parts[3];
  {
    std::ofstream out(scratchPath(), std::ios::binary | std::ios::trunc);
    out << file;
  }
  const std::string& path = scratchPath();
  (void)tolve::ini::get(path, section, key, "fallback");
  (void)tolve::ini::get(path, "Settings", "BusinessName");
  const std::string before = readFile();
  if (tolve::ini::put(path, section, key, value)) {
    if (tolve::ini::get(path, section, key, "\x02missing") != trimmed(value)) abort();
  } else if (readFile() != before) {
    abort();
  }
  return 0;
}
