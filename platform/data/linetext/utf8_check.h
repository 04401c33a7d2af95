#pragma once
// Whether bytes are UTF-8, fed in pieces: the text drivers read a file as
// UTF-8 only when the whole of it fits (shortest forms only, no surrogates,
// up to U+10FFFF), else as Windows-1252.
//   Utf8Check check;
//   check.feed(p, n);          // as often as there are pieces
//   bool utf8 = check.complete();
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tolve::data {

class Utf8Check {
 public:
  // False as soon as the bytes so far cannot be UTF-8.
  bool feed(const unsigned char* p, size_t n) {
    if (!ok_) return false;
    for (size_t i = 0; i < n; ++i) {
      if (need_ == 0) {
        // Plain ASCII, eight bytes at a time: a file is mostly that.
        for (uint64_t w; i + 8 <= n; i += 8) {
          std::memcpy(&w, p + i, 8);
          if (w & 0x8080808080808080ull) break;
        }
        if (i == n) break;
      }
      const unsigned char b = p[i];
      if (need_ == 0) {
        if (b < 0x80) continue;
        lo_ = 0x80, hi_ = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
          need_ = 1;
        else if (b == 0xE0)
          need_ = 2, lo_ = 0xA0;
        else if (b == 0xED)
          need_ = 2, hi_ = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF)
          need_ = 2;
        else if (b == 0xF0)
          need_ = 3, lo_ = 0x90;
        else if (b >= 0xF1 && b <= 0xF3)
          need_ = 3;
        else if (b == 0xF4)
          need_ = 3, hi_ = 0x8F;
        else
          return ok_ = false;
      } else {
        if (b < lo_ || b > hi_) return ok_ = false;
        lo_ = 0x80, hi_ = 0xBF;
        --need_;
      }
    }
    return ok_;
  }
  // Every byte fed so far is UTF-8, with no character cut off at the end.
  bool complete() const { return ok_ && need_ == 0; }

 private:
  int need_ = 0;
  unsigned char lo_ = 0x80, hi_ = 0xBF;
  bool ok_ = true;
};

}  // namespace tolve::data
