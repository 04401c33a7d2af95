// Fuzzes the PCX reader: any bytes are either refused or give a picture of
// the size its header declares, within the readers' limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/images/pcx.h"

namespace images = tolve::images;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto picture = images::DecodePcx(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!picture) return 0;
  if (picture->width <= 0 || picture->height <= 0 || picture->width > images::kMaxPictureSide ||
      picture->height > images::kMaxPictureSide ||
      static_cast<int64_t>(picture->width) * picture->height > images::kMaxPicturePixels ||
      picture->rgb.size() != static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height) * 3)
    abort();
  return 0;
}
