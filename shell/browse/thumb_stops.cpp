/*
 * Computes 100 evenly spaced key values between a first and a last key, and maps thumb positions
 * to them and back. A set-up call stores range, step and call counter in module data, and each
 * next-call advances that counter, so a new set-up restarts the sequence of its kind. ThumbStops
 * runs a set-up and its 100 calls in one go, then answers stop and thumbFor from its own vectors.
 */
#include "shell/browse/thumb_stops.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "platform/values/text.h"

namespace tolve {

namespace {

struct RealStops {
  double low = 0, high = 0, step = 0;
  long calls = 0;
} real;

struct StringStops {
  std::string set;  // characters in ascending code order
  long size = 0;    // S
  long prefixLength = 0;
  std::string prefix;
  std::string lowPart, highPart;  // four characters each
  long lowNumber = 0, highNumber = 0, step = 0;
  long calls = 0;
} str;

// The punctuation set, in the order it is stored.
constexpr std::array<unsigned char, 30> kPunctuation = {0x60, 0x21, 0x22, 0xA3, 0x24, 0x25, 0x5E, 0x26, 0x2A, 0x28,
                                                        0x29, 0x27, 0x2D, 0x3D, 0x5F, 0x2B, 0x5D, 0x5B, 0x23, 0x3B,
                                                        0x7E, 0x40, 0x3A, 0x2F, 0x2E, 0x2C, 0x3F, 0x5C, 0x7C, 0x20};

// Letter classes: the runtime's character classes are those of the "C"
// locale, A to Z and a to z (so the stops of the usual flags run over A to Z).
struct LetterClasses {
  std::array<bool, 256> upper{}, lower{}, punctuation{};
  LetterClasses() {
    for (int b = 'A'; b <= 'Z'; ++b) upper[static_cast<size_t>(b)] = true;
    for (int b = 'a'; b <= 'z'; ++b) lower[static_cast<size_t>(b)] = true;
    for (unsigned char p : kPunctuation) punctuation[p] = true;
  }
};
const LetterClasses& letters() {
  static const LetterClasses classes;
  return classes;
}

void AddStopCharacter(char c) {
  str.set.push_back(c);
  str.size = static_cast<long>(str.set.size());
}

// Reads four characters as a number in base size + 1, where a character's digit is its place in
// the set counted from 1. Trailing blanks and characters outside the set count 0. With A to Z the
// base is 27, so "B" gives 2 x 27^3 = 39366.
long partNumber(std::string_view part) {
  const long base = str.size + 1;
  const size_t used = text::trimRight(part).size();
  long n = 0;
  for (size_t i = 0; i < 4; ++i) {
    n *= base;
    if (i < used && i < part.size()) {
      size_t at = str.set.find(part[i]);
      n += at == std::string::npos ? 0 : static_cast<long>(at) + 1;
    }
  }
  return n;
}

}  // namespace

void SetupRealStops(double low, double high) {
  real.low = low;
  real.high = high;
  real.step = (high - low) / 99;
  real.calls = 0;
}

double NextRealStop() {
  long n = real.calls++;
  // Both ends are returned as given, so rounding in the step cannot shift the last stop.
  if (n == 0) return real.low;
  if (n == 99) return real.high;
  return real.low + real.step * static_cast<double>(n);
}

void SetupStringStops(std::string_view high, std::string_view low, int keyLength, int flags, int upperCase) {
  if (upperCase != 0) flags = StopUpperLetters;
  if (keyLength < 0) keyLength = 0;
  str = StringStops();
  const LetterClasses& cls = letters();
  // Ascending codes keep the set sorted, so digit order in partNumber follows character order.
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    if (c >= '0' && c <= '9') {
      if (flags & StopDigits) AddStopCharacter(static_cast<char>(c));
    } else if (cls.punctuation[c]) {
      if (flags & StopPunctuation) AddStopCharacter(static_cast<char>(c));
    } else if ((flags & StopUpperLetters) && (cls.upper[c] || ((flags & StopLowerLetters) && cls.lower[c]))) {
      AddStopCharacter(static_cast<char>(c));
    }
  }
  const auto width = static_cast<size_t>(keyLength);
  std::string lo = text::fit(low, width);
  std::string hi = text::fit(high, width);
  const size_t hiUsed = text::trimRight(hi).size();
  // A high key shorter than the field is filled with the set's last character, so SMITH also
  // covers longer names beginning with it.
  if (hiUsed < width && !str.set.empty()) {
    hi = std::string(hi.substr(0, hiUsed)) + std::string(width - hiUsed + 1, str.set.back());
    hi = hi.substr(0, std::max(width, hi.size()));
  }
  // Stops vary only after the shared start: SMITH and SMYTHE give prefix SM and parts ITH and
  // YTHE, so the four characters fall where the keys differ.
  size_t p = 0;
  while (p < width && p < lo.size() && p < hi.size() && lo[p] == hi[p]) ++p;
  str.prefixLength = static_cast<long>(p);
  str.prefix = lo.substr(0, p);
  auto part = [&](const std::string& s) {
    std::string out = p < s.size() ? s.substr(p, 4) : std::string();
    out = text::fit(out, 4);
    // An upper-case-only set has no place for lower-case letters, which would otherwise count 0.
    if ((flags & StopUpperLetters) && !(flags & StopLowerLetters)) out = text::upper(out);
    return out;
  };
  str.lowPart = part(lo);
  str.highPart = part(hi);
  str.lowNumber = partNumber(str.lowPart);
  str.highNumber = partNumber(str.highPart);
  str.step = (str.highNumber - str.lowNumber) / 99;
  str.calls = 0;
}

std::string NextStringStop() {
  long n = str.calls++;
  std::string four;
  if (n == 0) {
    four = str.lowPart;
  } else if (n == 99) {
    four = str.highPart;
  } else {
    // From A to ZZZZ the numbers are 19683 and 531440, step 5169; call 1 gives 24852, digits 1, 7,
    // 2, 12, so AGBL.
    const long base = str.size + 1;
    long v = str.lowNumber + str.step * n;
    four.assign(4, ' ');
    for (int i = 3; i >= 0; --i) {
      // In C++ % takes the sign of v, so adding base keeps the digit in 0..base-1.
      long digit = ((v % base) + base) % base;
      v = (v - digit) / base;
      // Digit 0 has no character of its own and is written as the set's first one; an empty set
      // gives blanks.
      long at = digit == 0 ? 1 : digit;
      four[static_cast<size_t>(i)] = at <= str.size ? str.set[static_cast<size_t>(at - 1)] : ' ';
    }
  }
  return str.prefixLength > 0 ? str.prefix + four : four;
}

// ---- ThumbStops ----------------------------------------------------------------

void ThumbStops::buildText(std::string_view low, std::string_view high, int width) {
  clear();
  kind_ = Kind::Text;
  SetupStringStops(high, low, width, StopUpperLetters, 0);
  text_.reserve(100);
  for (int i = 0; i < 100; ++i) text_.push_back(text::fit(NextStringStop(), static_cast<size_t>(width)));
}

void ThumbStops::buildNumbers(double low, double high, int places) {
  clear();
  kind_ = Kind::Number;
  SetupRealStops(low, high);
  for (int i = 0; i < 100; ++i) {
    double v = NextRealStop();
    const double scale = std::pow(10.0, places);
    v = std::round(v * scale) / scale;
    numbers_.push_back(v);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    text_.emplace_back(buf);
  }
}

std::string ThumbStops::stop(int p) const {
  // No table or a position below 1 gives an empty string; positions above 100 give the last stop.
  if (text_.empty() || p < 1) return {};
  return text_[static_cast<size_t>(std::min(p, 100) - 1)];
}

int ThumbStops::thumbFor(std::string_view keyValue) const {
  if (kind_ == Kind::None) return 0;
  int found = 0;
  if (kind_ == Kind::Text) {
    // In key order: a name with an accented first letter stands among its base letter's.
    for (size_t i = 0; i < text_.size() && !found; ++i)
      if (text::compareNoCase(text_[i], keyValue) >= 0) found = static_cast<int>(i) + 1;
  } else {
    const double key = std::strtod(std::string(keyValue).c_str(), nullptr);
    for (size_t i = 0; i < numbers_.size() && !found; ++i)
      if (numbers_[i] >= key) found = static_cast<int>(i) + 1;
  }
  if (found == 0) return 100;
  // A match on the first stop becomes 0, so 1 is never returned.
  return found < 2 ? 0 : found;
}

}  // namespace tolve
