#include "platform/os/sound.h"

#include "platform/os/desktop.h"
#include "platform/values/text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace tolve::os {

bool playSoundAsync(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(text::toUtf8(path), error).lexically_normal();
  struct stat st {};
  if (error || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(file.c_str(), R_OK) != 0)
    return false;
  struct Player {
    const char* name;
    const char* quiet;  // keeps the player from writing to our terminal
  };
  static const Player kPlayers[] = {{"paplay", nullptr}, {"aplay", "-q"}, {"pw-play", nullptr}};
  for (const Player& p : kPlayers) {
    const std::string program = detail::findProgram(p.name);
    if (program.empty()) continue;
    std::vector<std::string> args;
    if (p.quiet) args.emplace_back(p.quiet);
    // An absolute path never starts with "-", so it cannot be taken for an option.
    args.push_back(file.string());
    return detail::startProgram(program, args);
  }
  return false;
}

}  // namespace tolve::os
