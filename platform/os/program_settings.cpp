#include "platform/os/program.h"

#include "platform/values/ini.h"

namespace tolve::os {
namespace {

std::string settingOr(const char* key, const char* fallback) {
  std::string value = tolve::ini::get("tolve.INI", "Settings", key, fallback);
  // A blank value keeps the default.
  return value.find_first_not_of(' ') == std::string::npos ? std::string(fallback) : value;
}

}  // namespace

std::string wordProcessorCommand() { return settingOr("WordProcessor", "write.exe"); }
std::string fileTransferCommand() { return settingOr("FileTransfer", "ftp.exe"); }

}  // namespace tolve::os
