#include "platform/values/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tolve::text {
namespace {

// Windows-1252 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       //
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::array<unsigned char, 256> makeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
  t[0x9A] = 0x8A;  // š
  t[0x9C] = 0x8C;  // œ
  t[0x9E] = 0x8E;  // ž
  t[0xFF] = 0x9F;  // ÿ
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 0x20);  // à..þ, not ÷
  return t;
}
constexpr std::array<unsigned char, 256> kUpper = makeUpperTable();

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char fromCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes one UTF-8 sequence at `pos`. Returns the code point, or -1 for an
// invalid sequence; `pos` always advances past the maximal invalid part, so a
// broken sequence costs one replacement, not one per byte.
long decodeOne(std::string_view s, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(pos++);
  if (b0 < 0x80) return b0;
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
  } else {
    return -1;
  }
  for (int i = 0; i < need; ++i) {
    if (pos >= s.size()) return -1;
    const unsigned char b = byte(pos);
    if (i == 0 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return -1;
    cp = (cp << 6) | (b & 0x3F);
    ++pos;
  }
  return static_cast<long>(cp);
}

int compareBytes(std::string_view a, std::string_view b, bool noCase) {
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (noCase) ca = kUpper[ca], cb = kUpper[cb];
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// The UTF-8 of Windows-1252 text added to `out`; the five undefined bytes
// become "?" or (`whole`, text at rest) the control characters of their number.
void appendUtf8Of(std::string& out, std::string_view cp1252, bool whole) {
  for (char ch : cp1252) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80 || c >= 0xA0) {
      appendUtf8(out, c);
    } else if (kHigh[c - 0x80] != 0) {
      appendUtf8(out, kHigh[c - 0x80]);
    } else if (whole) {
      appendUtf8(out, c);
    } else {
      out += '?';
    }
  }
}

// The Windows-1252 byte of a character at rest; -1 when the code page has none.
int storedByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  if (cp < 0xA0) return kHigh[cp - 0x80] == 0 ? static_cast<int>(cp) : -1;  // the undefined five stand for themselves
  for (size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

// The next character of a text at rest, from `pos` on (advanced past it): its
// Windows-1252 byte ("?" when it has none), or (`key`) its unit of key order:
// the byte through the upper-case table, a character outside the code page
// 0x100 and above by code point. A byte that is not UTF-8 is its own byte.
unsigned storedUnit(std::string_view s, size_t& pos, bool key) {
  const size_t at = pos;
  const unsigned char first = static_cast<unsigned char>(s[at]);
  int byte = first;
  if (first >= 0x80) {
    const long cp = decodeOne(s, pos);
    if (cp < 0) {
      pos = at + 1;
    } else {
      byte = storedByte(static_cast<char32_t>(cp));
      if (byte < 0) return key ? 0x100 + static_cast<unsigned>(cp) : '?';
    }
  } else {
    ++pos;
  }
  return key ? kUpper[static_cast<unsigned char>(byte)] : static_cast<unsigned>(byte);
}

}  // namespace

char toUpper(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = toUpper(c);
  return out;
}

std::string fit(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string_view trim(std::string_view s) {
  s = trimRight(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

bool isBlank(std::string_view s) { return trimRight(s).empty(); }

int compare(std::string_view a, std::string_view b) { return compareBytes(a, b, false); }

int compareNoCase(std::string_view a, std::string_view b) { return compareBytes(a, b, true); }

std::string toUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  appendAsUtf8(out, cp1252);
  return out;
}

void appendAsUtf8(std::string& out, std::string_view cp1252) { appendUtf8Of(out, cp1252, false); }

bool isAscii(std::string_view s) {
  // Eight bytes at a time: every text cell read or written at rest asks.
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ULL) return false;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  return true;
}

void appendStoredText(std::string& out, std::string_view cp1252) {
  // Most text is ASCII: copied as it is, without a look at each character.
  if (isAscii(cp1252))
    out += cp1252;
  else
    appendUtf8Of(out, cp1252, true);
}

void assignFromStoredText(std::string& out, std::string_view stored) {
  if (isAscii(stored)) {
    out.assign(stored);
    return;
  }
  out.clear();
  size_t pos = 0;
  while (pos < stored.size()) out += static_cast<char>(storedUnit(stored, pos, false));
}

int compareStoredNoCase(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
    unsigned ua, ub;
    if ((ca | cb) < 0x80) {
      ua = kUpper[ca], ub = kUpper[cb];
      ++i, ++j;
    } else {
      ua = storedUnit(a, i, true), ub = storedUnit(b, j, true);
    }
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  // The longer one's rest against the shorter one's padding.
  while (i < a.size())
    if (const unsigned u = storedUnit(a, i, true); u != ' ') return u < ' ' ? -1 : 1;
  while (j < b.size())
    if (const unsigned u = storedUnit(b, j, true); u != ' ') return u < ' ' ? 1 : -1;
  return 0;
}

std::string fromUtf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const long cp = decodeOne(utf8, pos);
    out += cp < 0 ? '?' : fromCodePoint(static_cast<char32_t>(cp));
  }
  return out;
}

bool isValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size())
    if (decodeOne(bytes, pos) < 0) return false;
  return true;
}

}  // namespace tolve::text
