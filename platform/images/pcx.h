#pragma once
// A reader of PCX pictures (ZSoft's run-length coded raster), on its own so
// that it can be fuzzed without Qt: 1 bit in 1 to 4 planes, 2 and 4 bits in
// one plane (colours from the header's 16-colour palette), 8 bits in one
// plane (the 256-colour palette at the file's end, else grey) and 8 bits in
// 3 or 4 planes (true colour; a fourth plane is ignored).
//
// Every size comes from the file, so every size is checked before anything
// is allocated: a picture wider or higher than kMaxPictureSide, with more than
// kMaxPicturePixels, or a file larger than kMaxPictureBytes is refused, as is
// one whose data ends early.
//
//   if (auto p = DecodePcx(bytes)) draw(p->width, p->height, p->rgb.data());
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tolve::images {

// Limits shared by every picture reader.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = 16LL * 1024 * 1024;
inline constexpr size_t kMaxPictureBytes = size_t{32} * 1024 * 1024;

struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, rows top to bottom
};

// Whether the bytes begin like a PCX file (the maker byte 0x0A, a known
// version, run-length coding).
bool LooksLikePcx(std::string_view bytes);

// The picture, or nothing for bytes that are not a PCX picture this reader
// takes or that break a limit.
std::optional<RgbPicture> DecodePcx(std::string_view bytes);

}  // namespace tolve::images
