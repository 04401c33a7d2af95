/*
 * Gives loadPicture one decoder for both of its sources: resource bytes and file bytes end in
 * decodePicture, so both accept the same formats.
 */
#include "platform/ui/qt/picture_loader.h"

#include <QByteArray>
#include <QFile>
#include <string>

#include "platform/images/picture.h"
#include "platform/ui/resource_reader.h"
#include "platform/values/text.h"

namespace tolve::ui::qt {

QImage decodeJpeg(std::string_view bytes) { return images::DecodeJpeg(bytes); }

QImage decodePicture(std::string_view bytes) { return images::DecodePicture(bytes); }

QImage loadPicture(std::string_view name) {
  std::string trimmed(text::trim(name));
  // A leading "~" marks a picture of the program's resources: only they are searched.
  const bool resourceOnly = !trimmed.empty() && trimmed.front() == '~';
  if (resourceOnly) trimmed = std::string(text::trim(std::string_view(trimmed).substr(1)));
  if (trimmed.empty()) return {};
  std::string wanted = text::upper(trimmed);
  for (const std::string& path : ListResources("pictures/")) {
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
    // "pictures/Blueb.ico" gives "Blueb.ico".
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (text::upper(base) == wanted || text::upper(path) == wanted) {
      // A match that cannot be read lets the search go on; one that reads but does not decode
      // returns its null image, and no file is tried.
      if (auto bytes = ReadResource(path)) return decodePicture(*bytes);
    }
  }
  if (resourceOnly) return {};
  QFile file(QString::fromStdString(text::toUtf8(trimmed)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.readAll();
  return decodePicture(std::string_view(data.constData(), static_cast<size_t>(data.size())));
}

}  // namespace tolve::ui::qt
