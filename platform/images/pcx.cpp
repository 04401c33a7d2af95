/*
 * Turns a PCX file held in memory into packed RGB rows, or into nothing at the first check that
 * fails. DecodePcx reads the sizes from the header and tests them before it allocates, expands the
 * run-length data into one buffer of plane lines, builds a palette where the kind needs one, then
 * maps each pixel to three bytes. The palette step depends on where the run-length data ended, so
 * it must follow the expansion.
 */
#include "platform/images/pcx.h"

#include <algorithm>

namespace tolve::images {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPalette256Size = 769;  // the mark 0x0C and 256 RGB triples

uint8_t byteAt(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }
// Low byte first: the bytes 0x40 0x01 give 0x0140, 320. The caller must have checked that i + 1
// lies inside the bytes.
int wordAt(std::string_view b, size_t i) { return byteAt(b, i) | (byteAt(b, i + 1) << 8); }

}  // namespace

bool LooksLikePcx(std::string_view bytes) {
  if (bytes.size() < kHeaderSize) return false;
  const uint8_t version = byteAt(bytes, 1);
  return byteAt(bytes, 0) == 0x0A && (version == 0 || version == 2 || version == 3 || version == 4 || version == 5) &&
         byteAt(bytes, 2) == 1;
}

std::optional<RgbPicture> DecodePcx(std::string_view bytes) {
  // The signature check also guarantees the full 128-byte header, so the fixed offsets read below
  // need no bounds check of their own.
  if (!LooksLikePcx(bytes) || bytes.size() > kMaxPictureBytes) return std::nullopt;
  const int bits = byteAt(bytes, 3);
  const int xMin = wordAt(bytes, 4), yMin = wordAt(bytes, 6), xMax = wordAt(bytes, 8), yMax = wordAt(bytes, 10);
  const int planes = byteAt(bytes, 65);
  const int bytesPerLine = wordAt(bytes, 66);
  if (xMax < xMin || yMax < yMin) return std::nullopt;
  // Both corners belong to the picture: xMin 0 and xMax 319 make a width of 320.
  const int width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width > kMaxPictureSide || height > kMaxPictureSide || static_cast<int64_t>(width) * height > kMaxPicturePixels)
    return std::nullopt;
  const bool paletted = (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1) ||
                        (bits == 8 && planes == 1);
  const bool trueColour = bits == 8 && (planes == 3 || planes == 4);
  if (!paletted && !trueColour) return std::nullopt;
  // A plane's line holds the picture's width, padded by a few bytes at most.
  const int64_t needed = (static_cast<int64_t>(width) * bits + 7) / 8;
  if (bytesPerLine < needed || bytesPerLine > needed + 16) return std::nullopt;

  // The run-length data, decoded line by line into one buffer; runs may
  // cross from one line into the next.
  const size_t lineSize = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(planes);
  const size_t total = lineSize * static_cast<size_t>(height);
  // Each coded byte yields at most 63: a file too short for the size it
  // declares is refused before the buffer is made.
  const size_t coded = bytes.size() - kHeaderSize;
  if (total > coded * 63) return std::nullopt;
  std::vector<uint8_t> raw(total);
  size_t in = kHeaderSize, out = 0;
  while (out < total) {
    if (in >= bytes.size()) return std::nullopt;
    uint8_t c = byteAt(bytes, in++);
    size_t count = 1;
    // Two top bits set mark a run whose low six bits are the count: 0xC5 0x07 stores five 7s. A
    // count of 0 stores nothing but still uses up two bytes, so the loop ends.
    if ((c & 0xC0) == 0xC0) {
      count = c & 0x3F;
      if (in >= bytes.size()) return std::nullopt;
      c = byteAt(bytes, in++);
    }
    // A last run that reaches past the picture is cut, or the fill would write beyond raw.
    count = std::min(count, total - out);
    std::fill_n(raw.begin() + static_cast<std::ptrdiff_t>(out), count, c);
    out += count;
  }

  // The colours of the paletted kinds.
  uint8_t palette[256][3] = {};
  if (bits == 8 && planes == 1) {
    const size_t at = bytes.size() >= kHeaderSize + kPalette256Size ? bytes.size() - kPalette256Size : 0;
    // The palette must start after the last byte the run-length data used, else picture data could
    // pass for colours. For a file too short to hold one, `at` is 0, always below `in`.
    const bool hasPalette = at >= in && byteAt(bytes, at) == 0x0C;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k)
        palette[i][k] = hasPalette ? byteAt(bytes, at + 1 + static_cast<size_t>(i) * 3 + static_cast<size_t>(k))
                                   : static_cast<uint8_t>(i);
  } else if (paletted) {
    const bool mono = bits == 1 && planes == 1;
    for (int i = 0; i < 16; ++i)
      for (int k = 0; k < 3; ++k)
        palette[i][k] = mono ? static_cast<uint8_t>(i ? 255 : 0)
                             : byteAt(bytes, 16 + static_cast<size_t>(i) * 3 + static_cast<size_t>(k));
  }

  RgbPicture p;
  p.width = width;
  p.height = height;
  p.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = raw.data() + static_cast<size_t>(y) * lineSize;
    uint8_t* dst = p.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x, dst += 3) {
      if (trueColour) {
        for (int k = 0; k < 3; ++k) dst[k] = line[static_cast<size_t>(k) * bytesPerLine + static_cast<size_t>(x)];
        continue;
      }
      int index = 0;
      if (bits == 8) {
        index = line[x];
      } else if (bits == 1) {
        for (int plane = 0; plane < planes; ++plane) {
          const uint8_t b = line[static_cast<size_t>(plane) * bytesPerLine + static_cast<size_t>(x / 8)];
          // Each plane gives one bit of the index, plane 0 the lowest, leftmost pixel in the top
          // bit: x = 10 reads bit 5 of byte 1. Four planes reach 15 at most, within the 16 colours
          // filled.
          index |= ((b >> (7 - x % 8)) & 1) << plane;
        }
      } else {
        const int perByte = 8 / bits;
        const uint8_t b = line[x / perByte];
        // With 2 bits, x = 5 is the second pixel of byte 1: shifted right by (4 - 1 - 1) * 2 = 4,
        // masked with 3.
        index = (b >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
      }
      std::copy_n(palette[index], 3, dst);
    }
  }
  return p;
}

}  // namespace tolve::images
