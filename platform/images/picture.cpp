/*
 * Decodes a picture's bytes into a QImage, choosing the reader by the leading bytes: JPEG first,
 * then PCX, and Qt's readers for the rest. Each path gives a null image on failure and checks the
 * declared size against the shared limits. libjpeg reports fatal errors through a callback that
 * must not return, so the JPEG path jumps from it back into decodeInto, while DecodeJpeg owns the
 * decoder and frees it.
 */
#include "platform/images/picture.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace tolve::images {

namespace {

struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to mgr, which onJpegError casts to
  // the whole JpegError.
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

// Taken as 64-bit so the product cannot overflow: 8192 by 2048 just passes, 8192 by 2049 does not.
bool withinLimits(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// Kept apart from DecodeJpeg so no C++ object with a destructor lives in the
// frame that longjmp leaves.
bool decodeInto(jpeg_decompress_struct& info, JpegError& err, std::string_view bytes, QImage& out) {
  // Returns 0 when set and 1 when onJpegError jumps here, so a decoding error ends as false.
  if (setjmp(err.jump)) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  // The declared size is checked before libjpeg allocates for it.
  if (!withinLimits(info.image_width, info.image_height)) return false;
  info.out_color_space = JCS_RGB;  // greyscale and YCbCr alike come out as RGB
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || !withinLimits(info.output_width, info.output_height)) return false;
  out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
  if (out.isNull()) return false;
  while (info.output_scanline < info.output_height) {
    // libjpeg writes straight into the image's row and advances output_scanline itself, which
    // moves the loop on.
    JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

QImage fromPcx(std::string_view bytes) {
  std::optional<RgbPicture> p = DecodePcx(bytes);
  if (!p) return {};
  QImage img(p->width, p->height, QImage::Format_RGB888);
  if (img.isNull()) return {};
  const size_t row = static_cast<size_t>(p->width) * 3;
  // Copied row by row because QImage pads its lines to four bytes: a width of 5 takes 15 bytes
  // here, 16 there.
  for (int y = 0; y < p->height; ++y) std::copy_n(p->rgb.data() + static_cast<size_t>(y) * row, row, img.scanLine(y));
  return img;
}

}  // namespace

QImage DecodeJpeg(std::string_view bytes) {
  if (!looksLikeJpeg(bytes) || bytes.size() > kMaxPictureBytes) return {};
  jpeg_decompress_struct info{};
  JpegError err{};
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = onJpegMessage;
  jpeg_create_decompress(&info);
  QImage image;
  const bool ok = decodeInto(info, err, bytes, image);
  // Reached after success and failure alike, as decodeInto returns in both cases. A failed decode
  // may leave `image` partly filled, so `ok` decides what is returned.
  jpeg_destroy_decompress(&info);
  if (!ok) return {};
  return image;
}

QImage DecodePicture(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxPictureBytes) return {};
  if (looksLikeJpeg(bytes)) return DecodeJpeg(bytes);
  if (LooksLikePcx(bytes)) return fromPcx(bytes);
  // Wraps the bytes without copying them, so they must stay in place until the read is done.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Four bytes a pixel at the most pixels allowed, in megabytes.
  reader.setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024LL * 1024)));
  const QSize declared = reader.size();
  if (declared.isValid() && !withinLimits(declared.width(), declared.height())) return {};
  QImage image = reader.read();
  // Checked again on the result, since a format may not tell its size beforehand.
  if (image.isNull() || !withinLimits(image.width(), image.height())) return {};
  return image;
}

}  // namespace tolve::images
