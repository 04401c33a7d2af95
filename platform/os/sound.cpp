#include "platform/os/sound.h"

#include "platform/os/desktop.h"
#include "platform/values/text.h"

#include <unistd.h>

#include <vector>

namespace tolve::os {

bool playSoundAsync(const std::string& path) {
  const std::string file = detail::usableFile(text::toUtf8(path), R_OK);
  if (file.empty()) return false;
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
    args.push_back(file);
    return detail::startProgram(program, args);
  }
  return false;
}

}  // namespace tolve::os
