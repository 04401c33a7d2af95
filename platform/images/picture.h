#pragma once
// Picture files as the program stores and shows them: GIF, BMP, PNG and ICO
// through Qt's readers, JPEG through libjpeg, PCX through our own reader.
// A picture is kept as its file's bytes; it is decoded where it is shown or
// printed, by this one routine, so every place takes the same kinds.
//
// Every reader works under the same limits (see pcx.h): a file larger than
// kMaxPictureBytes, or one that declares more than kMaxPictureSide pixels a
// side or kMaxPicturePixels in all, is refused before its pixels are
// allocated, so a hostile file can neither crash the program nor exhaust
// its memory.
//
//   QImage shown = images::DecodePicture(BLANK.Photograph.text());
//   if (shown.isNull()) tellUser("not a picture");
#include <QImage>
#include <string_view>

#include "platform/images/pcx.h"

namespace tolve::images {

// The picture the bytes hold; a null image when they hold none this program
// reads, or one beyond the limits.
QImage DecodePicture(std::string_view bytes);

// JPEG alone (recognised by its signature); a damaged file never aborts:
// libjpeg's errors are caught.
QImage DecodeJpeg(std::string_view bytes);

}  // namespace tolve::images
