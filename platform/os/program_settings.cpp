#include "platform/os/program.h"

#include "platform/values/ini.h"

#include <cctype>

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

OsResult runWordProcessor(const std::vector<std::string>& args) {
  static const char* const kSetting =
      "Set \"WordProcessor\" in section [Settings] of tolve.INI to the word processor to start.";
  const std::string command = wordProcessorCommand();
  std::string word = command.substr(command.find_first_not_of(' '));
  word.erase(word.find_last_not_of(' ') + 1);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (word != "write.exe") {
    OsResult r = runProgram(command, args);
    if (!r) r.message += " " + std::string(kSetting);
    return r;
  }
  for (const char* found : {"lowriter", "libreoffice --writer", "soffice --writer", "abiword", "calligrawords"})
    if (runProgram(found, args)) return OsResult::success();
  return OsResult::failure("No word processor was found on this desktop. " + std::string(kSetting));
}

}  // namespace tolve::os
