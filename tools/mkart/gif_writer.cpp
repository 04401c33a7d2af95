#include "gif_writer.h"

#include <QFile>
#include <algorithm>
#include <map>
#include <vector>

namespace tolve::art {

namespace {

class BitWriter {
 public:
  void put(int code, int bits) {
    acc_ |= static_cast<unsigned long>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes.push_back(static_cast<char>(acc_ & 0xFF));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  void flush() {
    if (count_ > 0) bytes.push_back(static_cast<char>(acc_ & 0xFF));
    acc_ = 0;
    count_ = 0;
  }
  std::vector<char> bytes;

 private:
  unsigned long acc_ = 0;
  int count_ = 0;
};

// LZW as GIF wants it: codes grow from 9 bits to 12, a clear code when the table is full.
std::vector<char> lzw(const std::vector<unsigned char>& pixels) {
  const int minSize = 8, clear = 1 << minSize, end = clear + 1;
  BitWriter out;
  std::map<std::pair<int, int>, int> table;
  int next = end + 1, bits = minSize + 1;
  out.put(clear, bits);
  int prefix = -1;
  for (unsigned char px : pixels) {
    if (prefix < 0) {
      prefix = px;
      continue;
    }
    auto it = table.find({prefix, px});
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    out.put(prefix, bits);
    if (next < 4096) {
      table[{prefix, px}] = next++;
      if (next > (1 << bits) && bits < 12) ++bits;
    } else {
      out.put(clear, bits);
      table.clear();
      next = end + 1;
      bits = minSize + 1;
    }
    prefix = px;
  }
  if (prefix >= 0) out.put(prefix, bits);
  out.put(end, bits);
  out.flush();
  return out.bytes;
}

void u16(QByteArray& b, int v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

bool writeGif(const QImage& source, const QString& path) {
  QImage argb = source.convertToFormat(QImage::Format_ARGB32);
  // Opaque pixels reduced to 255 colours; index 255 is kept for transparency.
  QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
  QImage indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QVector<QRgb> colours = indexed.colorTable();
  if (colours.size() > 255) {
    indexed = opaque.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    colours = indexed.colorTable();
  }
  colours.resize(256);
  const int transparent = 255;
  bool anyTransparent = false;
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<size_t>(argb.width() * argb.height()));
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(argb.pixel(x, y)) < 128) {
        pixels.push_back(transparent);
        anyTransparent = true;
      } else {
        pixels.push_back(static_cast<unsigned char>(indexed.pixelIndex(x, y)));
      }
    }

  QByteArray b("GIF89a");
  u16(b, argb.width());
  u16(b, argb.height());
  b.append(static_cast<char>(0xF7));  // global table of 256 colours, 8 bits
  b.append('\0');
  b.append('\0');
  for (QRgb c : colours) {
    b.append(static_cast<char>(qRed(c)));
    b.append(static_cast<char>(qGreen(c)));
    b.append(static_cast<char>(qBlue(c)));
  }
  if (anyTransparent) {
    b.append("\x21\xF9\x04\x01", 4);
    u16(b, 0);
    b.append(static_cast<char>(transparent));
    b.append('\0');
  }
  b.append(',');
  u16(b, 0);
  u16(b, 0);
  u16(b, argb.width());
  u16(b, argb.height());
  b.append('\0');
  b.append(static_cast<char>(8));
  const std::vector<char> data = lzw(pixels);
  for (size_t i = 0; i < data.size(); i += 255) {
    const size_t n = std::min<size_t>(255, data.size() - i);
    b.append(static_cast<char>(n));
    b.append(data.data() + i, static_cast<qsizetype>(n));
  }
  b.append('\0');
  b.append(';');
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(b) == b.size();
}

}  // namespace tolve::art
