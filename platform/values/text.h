#pragma once
// Text inside the program is single-byte Windows-1252, held in std::string.
// Fixed-width fields are padded with spaces on the right.
#include <string>
#include <string_view>

namespace tolve::text {

// The one upper-case table (Windows-1252: a-z and the accented letters).
char toUpper(char c);
std::string upper(std::string_view s);

// Pads with spaces or clips to exactly `width` bytes.
std::string fit(std::string_view s, size_t width);
// Without trailing spaces (inline: a walk calls it for every field it reads).
inline std::string_view trimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
std::string_view trim(std::string_view s);  // without leading and trailing spaces
bool isBlank(std::string_view s);           // empty or spaces only

// Comparison that pads the shorter text with spaces: -1, 0 or 1.
int compare(std::string_view a, std::string_view b);
// Key comparison: through the upper-case table, trailing spaces ignored.
int compareNoCase(std::string_view a, std::string_view b);

// Conversion at the edges. Characters outside Windows-1252 become "?".
std::string toUtf8(std::string_view cp1252);
void appendAsUtf8(std::string& out, std::string_view cp1252);  // toUtf8, added to `out`
std::string fromUtf8(std::string_view utf8);
bool isValidUtf8(std::string_view bytes);

// Text at rest: the data files' text columns hold UTF-8, converted from and to
// the program's Windows-1252 at the storage edge, whole: every byte has its
// character (the five the code page leaves undefined are the control
// characters of the same number, U+0081 ...), so any value, a position's
// bytes included, comes back as it went. Back from the file, a character
// outside Windows-1252 becomes "?" and a byte that is not UTF-8 is read as
// the Windows-1252 character it is (a value another tool wrote so).
//
//   std::string stored;
//   appendStoredText(stored, "caf\xe9");     // "caf\xc3\xa9"
//   std::string back;
//   assignFromStoredText(back, stored);     // "caf\xe9"
void appendStoredText(std::string& out, std::string_view cp1252);
bool isAscii(std::string_view s);  // the same text in both (no byte above 127)
void assignFromStoredText(std::string& out, std::string_view stored);
// Key comparison of two texts at rest: as compareNoCase() of their
// Windows-1252 values, so keys keep the order the program has always given
// them; a character outside Windows-1252 sorts after all of them, by its
// code point. The data files' collation, in the program and in the SQLite
// extension the build makes for other tools.
int compareStoredNoCase(std::string_view a, std::string_view b);

}  // namespace tolve::text
