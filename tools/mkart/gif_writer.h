#pragma once
// A small GIF writer (Qt reads GIF but does not write it): one frame, a
// 256-colour table, LZW-compressed, with an optional transparent colour.
#include <QImage>
#include <QString>

namespace tolve::art {

// Writes `image` (any format; reduced to 256 colours) to `path`. Pixels with
// alpha below 128 become the transparent colour. False when the file cannot be written.
bool writeGif(const QImage& image, const QString& path);

}  // namespace tolve::art
