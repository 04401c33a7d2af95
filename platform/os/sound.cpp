#include "platform/os/sound.h"

#include "platform/os/desktop.h"

#include <QFileInfo>

namespace tolve::os {

bool playSoundAsync(const std::string& path) {
  const QFileInfo file(detail::fromProgramText(path));
  if (path.empty() || !file.isFile() || !file.isReadable()) return false;
  struct Player {
    const char* name;
    const char* quiet;  // keeps the player from writing to our terminal
  };
  static const Player kPlayers[] = {{"paplay", nullptr}, {"aplay", "-q"}, {"pw-play", nullptr}};
  for (const Player& p : kPlayers) {
    const QString program = detail::findProgram(QString::fromLatin1(p.name));
    if (program.isEmpty()) continue;
    QStringList args;
    if (p.quiet) args << QString::fromLatin1(p.quiet);
    // An absolute path never starts with "-", so it cannot be taken for an option.
    args << file.absoluteFilePath();
    return detail::startProgram(program, args);
  }
  return false;
}

}  // namespace tolve::os
