#include "platform/ui/qt/picture_loader.h"

#include <QByteArray>
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <string>

extern "C" {
#include <jpeglib.h>
}

#include "platform/values/text.h"
#include "resources/resources.h"

namespace tolve::ui::qt {
namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void onJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr) {}  // warnings are not shown

bool looksLikeJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Kept apart from decodeJpeg so no C++ object with a destructor lives in the
// frame that longjmp leaves.
bool decodeInto(jpeg_decompress_struct& info, JpegError& err, std::string_view bytes, QImage& out) {
  if (setjmp(err.jump)) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  info.out_color_space = JCS_RGB;  // greyscale and YCbCr alike come out as RGB
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0 ||
      info.output_width > 32768 || info.output_height > 32768)
    return false;
  out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
               QImage::Format_RGB888);
  if (out.isNull()) return false;
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

QImage decodeJpeg(std::string_view bytes) {
  if (!looksLikeJpeg(bytes)) return {};
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = onJpegMessage;
  jpeg_create_decompress(&info);
  QImage image;
  bool ok = decodeInto(info, err, bytes, image);
  jpeg_destroy_decompress(&info);
  if (!ok) return {};
  return image;
}

QImage decodePicture(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (looksLikeJpeg(bytes)) return decodeJpeg(bytes);
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return image;
}

QImage loadPicture(std::string_view name) {
  std::string trimmed(text::trim(name));
  // A leading "~" marks a picture of the program's resources: only they are searched.
  const bool resourceOnly = !trimmed.empty() && trimmed.front() == '~';
  if (resourceOnly) trimmed = std::string(text::trim(std::string_view(trimmed).substr(1)));
  if (trimmed.empty()) return {};
  tolve::resources::ensureLoaded();
  std::string wanted = text::upper(trimmed);
  for (const std::string& path : tolve::resources::list("pictures/")) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (text::upper(base) == wanted || text::upper(path) == wanted) {
      if (auto bytes = tolve::resources::read(path)) return decodePicture(*bytes);
    }
  }
  if (resourceOnly) return {};
  QFile file(QString::fromStdString(text::toUtf8(trimmed)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray data = file.readAll();
  return decodePicture(std::string_view(data.constData(), static_cast<size_t>(data.size())));
}

}  // namespace tolve::ui::qt
