#pragma once
// Picture files made by the tests and benchmarks themselves, one per kind the
// program reads: a w x h picture whose left half is red and right half blue.
//
//   const std::string gif = MakePictureFile(PictureKind::Gif, 40, 20);
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tolve::testing {

enum class PictureKind { Gif, Bmp, Jpeg, Pcx };

inline const char* PictureExtension(PictureKind k) {
  switch (k) {
    case PictureKind::Gif:
      return "GIF";
    case PictureKind::Bmp:
      return "BMP";
    case PictureKind::Jpeg:
      return "JPG";
    case PictureKind::Pcx:
      return "PCX";
  }
  return "";
}

namespace picture_detail {

inline void put16(std::string& s, int v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A GIF whose every pixel code follows a clear code, so the codes keep their
// first width (3 bits for a 4-colour table) and no LZW table is needed.
inline std::string gif(int w, int h) {
  std::string s = "GIF89a";
  put16(s, w);
  put16(s, h);
  s += '\xF1';                  // global table of 4 colours
  s += std::string("\0\0", 2);  // background colour, aspect
  const char table[] = {'\xFF', 0, 0, 0, 0, '\xFF', 0, 0, 0, '\xFF', '\xFF', '\xFF'};
  s.append(table, 12);
  s += ',';
  put16(s, 0);
  put16(s, 0);
  put16(s, w);
  put16(s, h);
  s += '\0';
  s += '\2';  // minimum code size
  std::string data;
  uint32_t acc = 0;
  int bits = 0;
  auto code = [&](uint32_t c) {
    acc |= c << bits;
    bits += 3;
    while (bits >= 8) {
      data.push_back(static_cast<char>(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      code(4);
      code(x < w / 2 ? 0 : 1);
    }
  code(5);
  if (bits) data.push_back(static_cast<char>(acc & 0xFF));
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    s += static_cast<char>(n);
    s += data.substr(at, n);
  }
  s += '\0';
  s += ';';
  return s;
}

// An 8-bit PCX with its 256-colour palette, run-length coded.
inline std::string pcx(int w, int h) {
  std::string s(128, '\0');
  s[0] = 0x0A;
  s[1] = 5;
  s[2] = 1;
  s[3] = 8;
  const int bytesPerLine = w + (w & 1);
  auto set16 = [&](size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  set16(8, w - 1);
  set16(10, h - 1);
  set16(12, 72);
  set16(14, 72);
  s[65] = 1;
  set16(66, bytesPerLine);
  s[68] = 1;
  for (int y = 0; y < h; ++y) {
    std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine));
    for (int x = 0; x < bytesPerLine; ++x) line[static_cast<size_t>(x)] = x < w / 2 ? 1 : 2;
    for (size_t x = 0; x < line.size();) {
      size_t run = 1;
      while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
      if (run > 1 || line[x] >= 0xC0) s += static_cast<char>(0xC0 | run);
      s += static_cast<char>(line[x]);
      x += run;
    }
  }
  s += '\x0C';
  std::string palette(768, '\0');
  palette[3] = '\xFF';  // 1 red
  palette[8] = '\xFF';  // 2 blue
  return s + palette;
}

inline std::string viaQt(int w, int h, const char* format) {
  QImage img(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, x < w / 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, format, 95);
  return bytes.toStdString();
}

}  // namespace picture_detail

inline std::string MakePictureFile(PictureKind kind, int w, int h) {
  switch (kind) {
    case PictureKind::Gif:
      return picture_detail::gif(w, h);
    case PictureKind::Pcx:
      return picture_detail::pcx(w, h);
    case PictureKind::Bmp:
      return picture_detail::viaQt(w, h, "BMP");
    case PictureKind::Jpeg:
      return picture_detail::viaQt(w, h, "JPG");
  }
  return {};
}

}  // namespace tolve::testing
