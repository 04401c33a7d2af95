#pragma once
// Pictures of image controls, toolbar buttons and icons, decoded by the
// program's one picture reader (platform/images/picture.h).
#include <QImage>
#include <string_view>

namespace tolve::ui::qt {

// Decodes JPEG bytes; a null image for bytes that are not a readable JPEG.
// A damaged file never aborts the program: libjpeg's errors are caught.
QImage decodeJpeg(std::string_view bytes);

// Decodes picture bytes of any supported format (JPEG recognised by its
// signature); a null image when the bytes are not a picture.
QImage decodePicture(std::string_view bytes);

// Loads a picture by name: first from the compiled-in resources
// ("pictures/<name>", case-insensitive), then as a file path. A name with a
// leading "~" ("~Blueb.ico") is a resource picture only. A null image when
// neither holds a readable picture.
QImage loadPicture(std::string_view name);

}  // namespace tolve::ui::qt
