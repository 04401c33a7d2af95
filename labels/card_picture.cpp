/*
 * Turns a picture file into bytes a card can store, and shrinks a box to the size the form can
 * show. The checks run from cheap to costly: file length, kind, declared size, then a full decode.
 * The first that fails returns its reason in error, with the bytes still unset, so callers test
 * error first.
 */
#include "labels/card_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <fstream>
#include <iterator>

#include "platform/images/picture.h"

namespace tolve {

CardPicture ReadCardPicture(const std::string& path) {
  CardPicture p;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    p.error = "the file cannot be opened";
    return p;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    p.error = "the file cannot be read";
    return p;
  }
  // Tested before reading, so an oversized file is never brought into memory.
  if (size > static_cast<std::streamoff>(images::kMaxPictureBytes)) {
    p.error = "the file is larger than " + std::to_string(images::kMaxPictureBytes / (size_t{1024} * 1024)) + " MB";
    return p;
  }
  in.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    p.error = "the file cannot be read";
    return p;
  }
  // The kinds the card takes; PCX has no reader in Qt and goes to ours.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  // The buffer reads the string's own memory without a copy, so bytes must stay unchanged until
  // decoding is over; it is moved out only at the end.
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  const bool pcx = images::LooksLikePcx(bytes);
  if (!pcx && format != "gif" && format != "bmp" && format != "jpeg" && format != "jpg") {
    p.error = "it is not a GIF, BMP, JPEG or PCX picture";
    return p;
  }
  // The size a Qt-read picture declares is named when it is beyond the limits.
  const QSize declared = pcx ? QSize() : reader.size();
  // An invalid size, as for PCX, skips this test and leaves the verdict to the decoder. The
  // product is taken in 64 bits so that large sides cannot overflow it.
  if (declared.isValid() &&
      (declared.width() > images::kMaxPictureSide || declared.height() > images::kMaxPictureSide ||
       int64_t{declared.width()} * declared.height() > images::kMaxPicturePixels)) {
    p.error = "the picture is too large (" + std::to_string(declared.width()) + " x " +
              std::to_string(declared.height()) + ")";
    return p;
  }
  // Decoded by the one reader the reports print with, under the same limits.
  const QImage image = images::DecodePicture(bytes);
  if (image.isNull()) {
    p.error = "the picture is damaged, too large or cannot be decoded";
    return p;
  }
  p.width = image.width();
  p.height = image.height();
  p.bytes = std::move(bytes);
  return p;
}

// Only shrinks, keeping the proportions: 400 x 200 becomes 200 x 100 by height, then 100 x 50 by
// width.
void FitPictureBox(int& width, int& height) {
  if (height > 100) {
    width = static_cast<int>(int64_t{width} * 100 / height);
    height = 100;
  }
  if (width > 100) {
    height = static_cast<int>(int64_t{height} * 100 / width);
    width = 100;
  }
}

}  // namespace tolve
