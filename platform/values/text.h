#pragma once
// Text inside the program is single-byte Windows-1252, held in std::string.
// Fixed-width fields are padded with spaces on the right.
#include <string>
#include <string_view>
#include <vector>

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
// Key order, as people read a list: letters with accents sort with their base
// letter ("Élodie" among the E, "Ødegaard" among the O, "ß" as "ss"), and
// only texts equal so are ordered by the accents (each character as itself:
// "Elodie" before "Élodie"); case ignored throughout (the upper-case table),
// trailing spaces ignored (the shorter text padded with spaces). Texts equal
// here are equal without regard to case: accents never make two keys equal.
//   compareNoCase("\xc9lodie", "Emile") < 0;   compareNoCase("stra\xdf""e", "STRASSE") > 0
int compareNoCase(std::string_view a, std::string_view b);
// Whether `s` begins with `prefix` (trailing spaces aside) as keys see it:
// 0 when its letters begin with the prefix's, case and accents aside
// ("\xc9lodie" begins with "EL"), else the side of the prefix it sorts on.
// The texts that begin so are one run of a key's order.
int compareKeyPrefix(std::string_view s, std::string_view prefix);

// Conversion at the edges (the screen, files, the clipboard). A character
// outside Windows-1252 becomes its nearest letters ("Ł" "L", "ő" "o", "Ж"
// "Zh"; "ZH" among capitals), "?" where it has none; `altered`, when given,
// says whether any character was so replaced.
std::string toUtf8(std::string_view cp1252);
void appendAsUtf8(std::string& out, std::string_view cp1252);  // toUtf8, added to `out`
std::string fromUtf8(std::string_view utf8, bool* altered = nullptr);
bool isValidUtf8(std::string_view bytes);

// Text at rest: the data files' text columns hold UTF-8, converted from and to
// the program's Windows-1252 at the storage edge, whole: every byte has its
// character (the five the code page leaves undefined are the control
// characters of the same number, U+0081 ...), so any value, a position's
// bytes included, comes back as it went. Back from the file, a character
// outside Windows-1252 becomes its nearest letters (as fromUtf8) and a byte
// that is not UTF-8 is read as the Windows-1252 character it is (a value
// another tool wrote so); assignFromStoredText() then returns false: the
// value is not held whole, and stored again it would not be what was read.
//
//   std::string stored;
//   appendStoredText(stored, "caf\xe9");     // "caf\xc3\xa9"
//   std::string back;
//   assignFromStoredText(back, stored);     // "caf\xe9"
void appendStoredText(std::string& out, std::string_view cp1252);
bool isAscii(std::string_view s);  // the same text in both (no byte above 127)
bool assignFromStoredText(std::string& out, std::string_view stored);
// Key comparison of two texts at rest: as compareNoCase() of their
// Windows-1252 values; a character outside Windows-1252 sorts with its
// nearest letters, and one without letters after all of them, by its code
// point. The data files' collation, in the program and in the SQLite
// extension the build makes for other tools.
int compareStoredNoCase(std::string_view a, std::string_view b);
// The key order of data files made before keys sorted letters with their
// base letter: each character as itself, case and trailing spaces ignored
// (the second level of compareStoredNoCase alone).
int compareStoredByCharacter(std::string_view a, std::string_view b);

// Every character (UTF-8) whose key order is not its own code point, with
// its two levels of key order written as code points: at the first its base
// letters in upper case ("é" "E", "ß" "SS"; "" for a sign that counts as
// nothing), at the second itself upper-cased; a byte of the code page counts
// as the code point of its number, U+0000 ... U+00FF, a character outside it
// as itself. A text whose characters are so mapped, its trailing spaces
// removed, sorts as keys do in plain code point order: first level, then a
// separator below every character, then the second level (the server's key
// function is made of it).
struct KeyMapping {
  std::string character, first, second;
};
std::vector<KeyMapping> keyMappings();

}  // namespace tolve::text
