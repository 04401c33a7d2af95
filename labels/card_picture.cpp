#include "labels/card_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <fstream>
#include <iterator>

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
  if (size > kMaxPictureFileBytes) {
    p.error = "the file is larger than " + std::to_string(kMaxPictureFileBytes / (1024 * 1024)) + " MB";
    return p;
  }
  in.seekg(0);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    p.error = "the file cannot be read";
    return p;
  }
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format().toLower();
  if (format != "gif" && format != "bmp" && format != "jpeg" && format != "jpg") {
    p.error = "it is not a GIF, BMP or JPEG picture";
    return p;
  }
  // The declared size is checked before anything is decoded.
  const QSize declared = reader.size();
  if (declared.isValid() &&
      (declared.width() > kMaxPictureSide || declared.height() > kMaxPictureSide ||
       int64_t{declared.width()} * declared.height() > kMaxPicturePixels)) {
    p.error = "the picture is too large (" + std::to_string(declared.width()) + " x " +
              std::to_string(declared.height()) + ")";
    return p;
  }
  const QImage image = reader.read();
  if (image.isNull() || image.width() > kMaxPictureSide || image.height() > kMaxPictureSide) {
    p.error = "the picture is damaged or cannot be decoded";
    return p;
  }
  p.width = image.width();
  p.height = image.height();
  p.bytes = std::move(bytes);
  return p;
}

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
