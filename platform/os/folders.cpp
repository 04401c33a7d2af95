#include "platform/os/folders.h"

#include <QStandardPaths>
#include <cstdlib>
#include <system_error>

namespace tolve::os {

std::filesystem::path documentsFolder() {
  std::error_code ec;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && std::filesystem::is_directory(documents.toStdString(), ec))
    return documents.toStdString();
  if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::is_directory(home, ec)) return home;
  return std::filesystem::current_path(ec);
}

}  // namespace tolve::os
