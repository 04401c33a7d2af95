#include "platform/values/text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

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

// The letters each character is written with in plain ASCII, where it has
// them: a Latin letter's base letter (its decomposition without the accents,
// "é" "e", "Ő" "O"; letters that have none by their usual writing, "Ł"
// "L", "ß" "ss", "Æ" "AE"), Greek and Cyrillic by the transliteration of
// machine-readable travel documents ("Ж" "Zh", "Θ" "Th"; the soft sign
// none), and a few dashes, quotes, spaces and ligatures. Read into the
// program, a character outside its code page becomes these letters; in key
// order every letter sorts with them. Ordered by code point.
struct Letters {
  char16_t cp;
  char text[5];
};
constexpr Letters kLetters[] = {
    {0x00C0, "A"},  {0x00C1, "A"},   {0x00C2, "A"},    {0x00C3, "A"},  {0x00C4, "A"},  {0x00C5, "A"},    {0x00C6, "AE"},
    {0x00C7, "C"},  {0x00C8, "E"},   {0x00C9, "E"},    {0x00CA, "E"},  {0x00CB, "E"},  {0x00CC, "I"},    {0x00CD, "I"},
    {0x00CE, "I"},  {0x00CF, "I"},   {0x00D0, "D"},    {0x00D1, "N"},  {0x00D2, "O"},  {0x00D3, "O"},    {0x00D4, "O"},
    {0x00D5, "O"},  {0x00D6, "O"},   {0x00D8, "O"},    {0x00D9, "U"},  {0x00DA, "U"},  {0x00DB, "U"},    {0x00DC, "U"},
    {0x00DD, "Y"},  {0x00DE, "Th"},  {0x00DF, "ss"},   {0x00E0, "a"},  {0x00E1, "a"},  {0x00E2, "a"},    {0x00E3, "a"},
    {0x00E4, "a"},  {0x00E5, "a"},   {0x00E6, "ae"},   {0x00E7, "c"},  {0x00E8, "e"},  {0x00E9, "e"},    {0x00EA, "e"},
    {0x00EB, "e"},  {0x00EC, "i"},   {0x00ED, "i"},    {0x00EE, "i"},  {0x00EF, "i"},  {0x00F0, "d"},    {0x00F1, "n"},
    {0x00F2, "o"},  {0x00F3, "o"},   {0x00F4, "o"},    {0x00F5, "o"},  {0x00F6, "o"},  {0x00F8, "o"},    {0x00F9, "u"},
    {0x00FA, "u"},  {0x00FB, "u"},   {0x00FC, "u"},    {0x00FD, "y"},  {0x00FE, "th"}, {0x00FF, "y"},    {0x0100, "A"},
    {0x0101, "a"},  {0x0102, "A"},   {0x0103, "a"},    {0x0104, "A"},  {0x0105, "a"},  {0x0106, "C"},    {0x0107, "c"},
    {0x0108, "C"},  {0x0109, "c"},   {0x010A, "C"},    {0x010B, "c"},  {0x010C, "C"},  {0x010D, "c"},    {0x010E, "D"},
    {0x010F, "d"},  {0x0110, "D"},   {0x0111, "d"},    {0x0112, "E"},  {0x0113, "e"},  {0x0114, "E"},    {0x0115, "e"},
    {0x0116, "E"},  {0x0117, "e"},   {0x0118, "E"},    {0x0119, "e"},  {0x011A, "E"},  {0x011B, "e"},    {0x011C, "G"},
    {0x011D, "g"},  {0x011E, "G"},   {0x011F, "g"},    {0x0120, "G"},  {0x0121, "g"},  {0x0122, "G"},    {0x0123, "g"},
    {0x0124, "H"},  {0x0125, "h"},   {0x0126, "H"},    {0x0127, "h"},  {0x0128, "I"},  {0x0129, "i"},    {0x012A, "I"},
    {0x012B, "i"},  {0x012C, "I"},   {0x012D, "i"},    {0x012E, "I"},  {0x012F, "i"},  {0x0130, "I"},    {0x0131, "i"},
    {0x0132, "IJ"}, {0x0133, "ij"},  {0x0134, "J"},    {0x0135, "j"},  {0x0136, "K"},  {0x0137, "k"},    {0x0138, "k"},
    {0x0139, "L"},  {0x013A, "l"},   {0x013B, "L"},    {0x013C, "l"},  {0x013D, "L"},  {0x013E, "l"},    {0x013F, "L"},
    {0x0140, "l"},  {0x0141, "L"},   {0x0142, "l"},    {0x0143, "N"},  {0x0144, "n"},  {0x0145, "N"},    {0x0146, "n"},
    {0x0147, "N"},  {0x0148, "n"},   {0x0149, "n"},    {0x014A, "N"},  {0x014B, "n"},  {0x014C, "O"},    {0x014D, "o"},
    {0x014E, "O"},  {0x014F, "o"},   {0x0150, "O"},    {0x0151, "o"},  {0x0152, "OE"}, {0x0153, "oe"},   {0x0154, "R"},
    {0x0155, "r"},  {0x0156, "R"},   {0x0157, "r"},    {0x0158, "R"},  {0x0159, "r"},  {0x015A, "S"},    {0x015B, "s"},
    {0x015C, "S"},  {0x015D, "s"},   {0x015E, "S"},    {0x015F, "s"},  {0x0160, "S"},  {0x0161, "s"},    {0x0162, "T"},
    {0x0163, "t"},  {0x0164, "T"},   {0x0165, "t"},    {0x0166, "T"},  {0x0167, "t"},  {0x0168, "U"},    {0x0169, "u"},
    {0x016A, "U"},  {0x016B, "u"},   {0x016C, "U"},    {0x016D, "u"},  {0x016E, "U"},  {0x016F, "u"},    {0x0170, "U"},
    {0x0171, "u"},  {0x0172, "U"},   {0x0173, "u"},    {0x0174, "W"},  {0x0175, "w"},  {0x0176, "Y"},    {0x0177, "y"},
    {0x0178, "Y"},  {0x0179, "Z"},   {0x017A, "z"},    {0x017B, "Z"},  {0x017C, "z"},  {0x017D, "Z"},    {0x017E, "z"},
    {0x017F, "s"},  {0x0180, "b"},   {0x0181, "B"},    {0x0182, "B"},  {0x0183, "b"},  {0x0187, "C"},    {0x0188, "c"},
    {0x0189, "D"},  {0x018A, "D"},   {0x018B, "D"},    {0x018C, "d"},  {0x0191, "F"},  {0x0192, "f"},    {0x0193, "G"},
    {0x0197, "I"},  {0x0198, "K"},   {0x0199, "k"},    {0x019A, "l"},  {0x019D, "N"},  {0x019E, "n"},    {0x019F, "O"},
    {0x01A0, "O"},  {0x01A1, "o"},   {0x01A4, "P"},    {0x01A5, "p"},  {0x01AB, "t"},  {0x01AC, "T"},    {0x01AD, "t"},
    {0x01AE, "T"},  {0x01AF, "U"},   {0x01B0, "u"},    {0x01B2, "V"},  {0x01B3, "Y"},  {0x01B4, "y"},    {0x01B5, "Z"},
    {0x01B6, "z"},  {0x01C4, "DZ"},  {0x01C5, "Dz"},   {0x01C6, "dz"}, {0x01C7, "LJ"}, {0x01C8, "Lj"},   {0x01C9, "lj"},
    {0x01CA, "NJ"}, {0x01CB, "Nj"},  {0x01CC, "nj"},   {0x01CD, "A"},  {0x01CE, "a"},  {0x01CF, "I"},    {0x01D0, "i"},
    {0x01D1, "O"},  {0x01D2, "o"},   {0x01D3, "U"},    {0x01D4, "u"},  {0x01D5, "U"},  {0x01D6, "u"},    {0x01D7, "U"},
    {0x01D8, "u"},  {0x01D9, "U"},   {0x01DA, "u"},    {0x01DB, "U"},  {0x01DC, "u"},  {0x01DE, "A"},    {0x01DF, "a"},
    {0x01E0, "A"},  {0x01E1, "a"},   {0x01E2, "AE"},   {0x01E3, "ae"}, {0x01E4, "G"},  {0x01E5, "g"},    {0x01E6, "G"},
    {0x01E7, "g"},  {0x01E8, "K"},   {0x01E9, "k"},    {0x01EA, "O"},  {0x01EB, "o"},  {0x01EC, "O"},    {0x01ED, "o"},
    {0x01F0, "j"},  {0x01F1, "DZ"},  {0x01F2, "Dz"},   {0x01F3, "dz"}, {0x01F4, "G"},  {0x01F5, "g"},    {0x01F8, "N"},
    {0x01F9, "n"},  {0x01FA, "A"},   {0x01FB, "a"},    {0x01FC, "AE"}, {0x01FD, "ae"}, {0x01FE, "O"},    {0x01FF, "o"},
    {0x0200, "A"},  {0x0201, "a"},   {0x0202, "A"},    {0x0203, "a"},  {0x0204, "E"},  {0x0205, "e"},    {0x0206, "E"},
    {0x0207, "e"},  {0x0208, "I"},   {0x0209, "i"},    {0x020A, "I"},  {0x020B, "i"},  {0x020C, "O"},    {0x020D, "o"},
    {0x020E, "O"},  {0x020F, "o"},   {0x0210, "R"},    {0x0211, "r"},  {0x0212, "R"},  {0x0213, "r"},    {0x0214, "U"},
    {0x0215, "u"},  {0x0216, "U"},   {0x0217, "u"},    {0x0218, "S"},  {0x0219, "s"},  {0x021A, "T"},    {0x021B, "t"},
    {0x021E, "H"},  {0x021F, "h"},   {0x0221, "d"},    {0x0226, "A"},  {0x0227, "a"},  {0x0228, "E"},    {0x0229, "e"},
    {0x022A, "O"},  {0x022B, "o"},   {0x022C, "O"},    {0x022D, "o"},  {0x022E, "O"},  {0x022F, "o"},    {0x0230, "O"},
    {0x0231, "o"},  {0x0232, "Y"},   {0x0233, "y"},    {0x0234, "l"},  {0x0235, "n"},  {0x0236, "t"},    {0x0237, "j"},
    {0x023A, "A"},  {0x023B, "C"},   {0x023C, "c"},    {0x023D, "L"},  {0x023E, "T"},  {0x0243, "B"},    {0x0246, "E"},
    {0x0247, "e"},  {0x0248, "J"},   {0x0249, "j"},    {0x024C, "R"},  {0x024D, "r"},  {0x024E, "Y"},    {0x024F, "y"},
    {0x0386, "A"},  {0x0388, "E"},   {0x0389, "I"},    {0x038A, "I"},  {0x038C, "O"},  {0x038E, "Y"},    {0x038F, "O"},
    {0x0390, "i"},  {0x0391, "A"},   {0x0392, "V"},    {0x0393, "G"},  {0x0394, "D"},  {0x0395, "E"},    {0x0396, "Z"},
    {0x0397, "I"},  {0x0398, "Th"},  {0x0399, "I"},    {0x039A, "K"},  {0x039B, "L"},  {0x039C, "M"},    {0x039D, "N"},
    {0x039E, "X"},  {0x039F, "O"},   {0x03A0, "P"},    {0x03A1, "R"},  {0x03A3, "S"},  {0x03A4, "T"},    {0x03A5, "Y"},
    {0x03A6, "F"},  {0x03A7, "Ch"},  {0x03A8, "Ps"},   {0x03A9, "O"},  {0x03AA, "I"},  {0x03AB, "Y"},    {0x03AC, "a"},
    {0x03AD, "e"},  {0x03AE, "i"},   {0x03AF, "i"},    {0x03B0, "y"},  {0x03B1, "a"},  {0x03B2, "v"},    {0x03B3, "g"},
    {0x03B4, "d"},  {0x03B5, "e"},   {0x03B6, "z"},    {0x03B7, "i"},  {0x03B8, "th"}, {0x03B9, "i"},    {0x03BA, "k"},
    {0x03BB, "l"},  {0x03BC, "m"},   {0x03BD, "n"},    {0x03BE, "x"},  {0x03BF, "o"},  {0x03C0, "p"},    {0x03C1, "r"},
    {0x03C2, "s"},  {0x03C3, "s"},   {0x03C4, "t"},    {0x03C5, "y"},  {0x03C6, "f"},  {0x03C7, "ch"},   {0x03C8, "ps"},
    {0x03C9, "o"},  {0x03CA, "i"},   {0x03CB, "y"},    {0x03CC, "o"},  {0x03CD, "y"},  {0x03CE, "o"},    {0x0400, "E"},
    {0x0401, "E"},  {0x0402, "D"},   {0x0403, "G"},    {0x0404, "Ie"}, {0x0405, "Dz"}, {0x0406, "I"},    {0x0407, "I"},
    {0x0408, "J"},  {0x0409, "Lj"},  {0x040A, "Nj"},   {0x040B, "C"},  {0x040C, "K"},  {0x040D, "I"},    {0x040E, "U"},
    {0x040F, "Dz"}, {0x0410, "A"},   {0x0411, "B"},    {0x0412, "V"},  {0x0413, "G"},  {0x0414, "D"},    {0x0415, "E"},
    {0x0416, "Zh"}, {0x0417, "Z"},   {0x0418, "I"},    {0x0419, "I"},  {0x041A, "K"},  {0x041B, "L"},    {0x041C, "M"},
    {0x041D, "N"},  {0x041E, "O"},   {0x041F, "P"},    {0x0420, "R"},  {0x0421, "S"},  {0x0422, "T"},    {0x0423, "U"},
    {0x0424, "F"},  {0x0425, "Kh"},  {0x0426, "Ts"},   {0x0427, "Ch"}, {0x0428, "Sh"}, {0x0429, "Shch"}, {0x042A, "Ie"},
    {0x042B, "Y"},  {0x042C, ""},    {0x042D, "E"},    {0x042E, "Iu"}, {0x042F, "Ia"}, {0x0430, "a"},    {0x0431, "b"},
    {0x0432, "v"},  {0x0433, "g"},   {0x0434, "d"},    {0x0435, "e"},  {0x0436, "zh"}, {0x0437, "z"},    {0x0438, "i"},
    {0x0439, "i"},  {0x043A, "k"},   {0x043B, "l"},    {0x043C, "m"},  {0x043D, "n"},  {0x043E, "o"},    {0x043F, "p"},
    {0x0440, "r"},  {0x0441, "s"},   {0x0442, "t"},    {0x0443, "u"},  {0x0444, "f"},  {0x0445, "kh"},   {0x0446, "ts"},
    {0x0447, "ch"}, {0x0448, "sh"},  {0x0449, "shch"}, {0x044A, "ie"}, {0x044B, "y"},  {0x044C, ""},     {0x044D, "e"},
    {0x044E, "iu"}, {0x044F, "ia"},  {0x0450, "e"},    {0x0451, "e"},  {0x0452, "d"},  {0x0453, "g"},    {0x0454, "ie"},
    {0x0455, "dz"}, {0x0456, "i"},   {0x0457, "i"},    {0x0458, "j"},  {0x0459, "lj"}, {0x045A, "nj"},   {0x045B, "c"},
    {0x045C, "k"},  {0x045D, "i"},   {0x045E, "u"},    {0x045F, "dz"}, {0x0490, "G"},  {0x0491, "g"},    {0x1E00, "A"},
    {0x1E01, "a"},  {0x1E02, "B"},   {0x1E03, "b"},    {0x1E04, "B"},  {0x1E05, "b"},  {0x1E06, "B"},    {0x1E07, "b"},
    {0x1E08, "C"},  {0x1E09, "c"},   {0x1E0A, "D"},    {0x1E0B, "d"},  {0x1E0C, "D"},  {0x1E0D, "d"},    {0x1E0E, "D"},
    {0x1E0F, "d"},  {0x1E10, "D"},   {0x1E11, "d"},    {0x1E12, "D"},  {0x1E13, "d"},  {0x1E14, "E"},    {0x1E15, "e"},
    {0x1E16, "E"},  {0x1E17, "e"},   {0x1E18, "E"},    {0x1E19, "e"},  {0x1E1A, "E"},  {0x1E1B, "e"},    {0x1E1C, "E"},
    {0x1E1D, "e"},  {0x1E1E, "F"},   {0x1E1F, "f"},    {0x1E20, "G"},  {0x1E21, "g"},  {0x1E22, "H"},    {0x1E23, "h"},
    {0x1E24, "H"},  {0x1E25, "h"},   {0x1E26, "H"},    {0x1E27, "h"},  {0x1E28, "H"},  {0x1E29, "h"},    {0x1E2A, "H"},
    {0x1E2B, "h"},  {0x1E2C, "I"},   {0x1E2D, "i"},    {0x1E2E, "I"},  {0x1E2F, "i"},  {0x1E30, "K"},    {0x1E31, "k"},
    {0x1E32, "K"},  {0x1E33, "k"},   {0x1E34, "K"},    {0x1E35, "k"},  {0x1E36, "L"},  {0x1E37, "l"},    {0x1E38, "L"},
    {0x1E39, "l"},  {0x1E3A, "L"},   {0x1E3B, "l"},    {0x1E3C, "L"},  {0x1E3D, "l"},  {0x1E3E, "M"},    {0x1E3F, "m"},
    {0x1E40, "M"},  {0x1E41, "m"},   {0x1E42, "M"},    {0x1E43, "m"},  {0x1E44, "N"},  {0x1E45, "n"},    {0x1E46, "N"},
    {0x1E47, "n"},  {0x1E48, "N"},   {0x1E49, "n"},    {0x1E4A, "N"},  {0x1E4B, "n"},  {0x1E4C, "O"},    {0x1E4D, "o"},
    {0x1E4E, "O"},  {0x1E4F, "o"},   {0x1E50, "O"},    {0x1E51, "o"},  {0x1E52, "O"},  {0x1E53, "o"},    {0x1E54, "P"},
    {0x1E55, "p"},  {0x1E56, "P"},   {0x1E57, "p"},    {0x1E58, "R"},  {0x1E59, "r"},  {0x1E5A, "R"},    {0x1E5B, "r"},
    {0x1E5C, "R"},  {0x1E5D, "r"},   {0x1E5E, "R"},    {0x1E5F, "r"},  {0x1E60, "S"},  {0x1E61, "s"},    {0x1E62, "S"},
    {0x1E63, "s"},  {0x1E64, "S"},   {0x1E65, "s"},    {0x1E66, "S"},  {0x1E67, "s"},  {0x1E68, "S"},    {0x1E69, "s"},
    {0x1E6A, "T"},  {0x1E6B, "t"},   {0x1E6C, "T"},    {0x1E6D, "t"},  {0x1E6E, "T"},  {0x1E6F, "t"},    {0x1E70, "T"},
    {0x1E71, "t"},  {0x1E72, "U"},   {0x1E73, "u"},    {0x1E74, "U"},  {0x1E75, "u"},  {0x1E76, "U"},    {0x1E77, "u"},
    {0x1E78, "U"},  {0x1E79, "u"},   {0x1E7A, "U"},    {0x1E7B, "u"},  {0x1E7C, "V"},  {0x1E7D, "v"},    {0x1E7E, "V"},
    {0x1E7F, "v"},  {0x1E80, "W"},   {0x1E81, "w"},    {0x1E82, "W"},  {0x1E83, "w"},  {0x1E84, "W"},    {0x1E85, "w"},
    {0x1E86, "W"},  {0x1E87, "w"},   {0x1E88, "W"},    {0x1E89, "w"},  {0x1E8A, "X"},  {0x1E8B, "x"},    {0x1E8C, "X"},
    {0x1E8D, "x"},  {0x1E8E, "Y"},   {0x1E8F, "y"},    {0x1E90, "Z"},  {0x1E91, "z"},  {0x1E92, "Z"},    {0x1E93, "z"},
    {0x1E94, "Z"},  {0x1E95, "z"},   {0x1E96, "h"},    {0x1E97, "t"},  {0x1E98, "w"},  {0x1E99, "y"},    {0x1E9B, "s"},
    {0x1E9E, "SS"}, {0x1EA0, "A"},   {0x1EA1, "a"},    {0x1EA2, "A"},  {0x1EA3, "a"},  {0x1EA4, "A"},    {0x1EA5, "a"},
    {0x1EA6, "A"},  {0x1EA7, "a"},   {0x1EA8, "A"},    {0x1EA9, "a"},  {0x1EAA, "A"},  {0x1EAB, "a"},    {0x1EAC, "A"},
    {0x1EAD, "a"},  {0x1EAE, "A"},   {0x1EAF, "a"},    {0x1EB0, "A"},  {0x1EB1, "a"},  {0x1EB2, "A"},    {0x1EB3, "a"},
    {0x1EB4, "A"},  {0x1EB5, "a"},   {0x1EB6, "A"},    {0x1EB7, "a"},  {0x1EB8, "E"},  {0x1EB9, "e"},    {0x1EBA, "E"},
    {0x1EBB, "e"},  {0x1EBC, "E"},   {0x1EBD, "e"},    {0x1EBE, "E"},  {0x1EBF, "e"},  {0x1EC0, "E"},    {0x1EC1, "e"},
    {0x1EC2, "E"},  {0x1EC3, "e"},   {0x1EC4, "E"},    {0x1EC5, "e"},  {0x1EC6, "E"},  {0x1EC7, "e"},    {0x1EC8, "I"},
    {0x1EC9, "i"},  {0x1ECA, "I"},   {0x1ECB, "i"},    {0x1ECC, "O"},  {0x1ECD, "o"},  {0x1ECE, "O"},    {0x1ECF, "o"},
    {0x1ED0, "O"},  {0x1ED1, "o"},   {0x1ED2, "O"},    {0x1ED3, "o"},  {0x1ED4, "O"},  {0x1ED5, "o"},    {0x1ED6, "O"},
    {0x1ED7, "o"},  {0x1ED8, "O"},   {0x1ED9, "o"},    {0x1EDA, "O"},  {0x1EDB, "o"},  {0x1EDC, "O"},    {0x1EDD, "o"},
    {0x1EDE, "O"},  {0x1EDF, "o"},   {0x1EE0, "O"},    {0x1EE1, "o"},  {0x1EE2, "O"},  {0x1EE3, "o"},    {0x1EE4, "U"},
    {0x1EE5, "u"},  {0x1EE6, "U"},   {0x1EE7, "u"},    {0x1EE8, "U"},  {0x1EE9, "u"},  {0x1EEA, "U"},    {0x1EEB, "u"},
    {0x1EEC, "U"},  {0x1EED, "u"},   {0x1EEE, "U"},    {0x1EEF, "u"},  {0x1EF0, "U"},  {0x1EF1, "u"},    {0x1EF2, "Y"},
    {0x1EF3, "y"},  {0x1EF4, "Y"},   {0x1EF5, "y"},    {0x1EF6, "Y"},  {0x1EF7, "y"},  {0x1EF8, "Y"},    {0x1EF9, "y"},
    {0x2002, " "},  {0x2003, " "},   {0x2004, " "},    {0x2005, " "},  {0x2006, " "},  {0x2007, " "},    {0x2008, " "},
    {0x2009, " "},  {0x200A, " "},   {0x2010, "-"},    {0x2011, "-"},  {0x2012, "-"},  {0x2015, "-"},    {0x201B, "'"},
    {0x201F, "\""}, {0x202F, " "},   {0x2032, "'"},    {0x2033, "\""}, {0x2212, "-"},  {0xFB00, "ff"},   {0xFB01, "fi"},
    {0xFB02, "fl"}, {0xFB03, "ffi"}, {0xFB04, "ffl"},
};

// The letters of a character, or nullptr where it has none.
constexpr const char* lettersOf(char32_t cp) {
  size_t lo = 0, hi = std::size(kLetters);
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (kLetters[mid].cp < cp)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < std::size(kLetters) && kLetters[lo].cp == cp ? kLetters[lo].text : nullptr;
}

// The code point of a Windows-1252 byte (the five undefined ones their own number).
constexpr char32_t codePointOf(unsigned char b) {
  return b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0 ? kHigh[b - 0x80] : b;
}

// The first level of key order for each byte of the code page: a letter as
// its base letters ("é" as "E", "ß" as "SS"), anything else as its
// upper-case byte. At most two units; a second of 0 is none.
constexpr std::array<std::array<unsigned char, 2>, 256> makeFoldTable() {
  std::array<std::array<unsigned char, 2>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    t[b] = {kUpper[b], 0};
    if (b < 0x80) continue;
    const char* letters = lettersOf(codePointOf(static_cast<unsigned char>(b)));
    if (!letters || !letters[0]) continue;
    t[b][0] = kUpper[static_cast<unsigned char>(letters[0])];
    if (letters[1]) t[b][1] = kUpper[static_cast<unsigned char>(letters[1])];
  }
  return t;
}
constexpr std::array<std::array<unsigned char, 2>, 256> kFold = makeFoldTable();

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

int compareBytes(std::string_view a, std::string_view b) {
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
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

// The Windows-1252 byte of a character from outside; -1 when the code page has none.
int edgeByte(char32_t cp) {
  const char c = fromCodePoint(cp);
  return c == '?' && cp != '?' ? -1 : static_cast<unsigned char>(c);
}

// Whether a byte of the code page is a letter, and an upper-case one.
bool isLetterByte(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0x80 && kFold[b][0] != kUpper[b]);
}
bool isUpperByte(unsigned char b) { return isLetterByte(b) && kUpper[b] == b && b != 0xDF; }

// The case of the character at `pos` of UTF-8 text: 1 an upper-case letter,
// -1 a lower-case one, 0 no letter (or the end).
int caseAt(std::string_view s, size_t pos, bool atRest) {
  if (pos >= s.size()) return 0;
  long cp = decodeOne(s, pos);
  if (cp < 0) return 0;
  const int byte = atRest ? storedByte(static_cast<char32_t>(cp)) : edgeByte(static_cast<char32_t>(cp));
  unsigned char b = 0;
  if (byte >= 0) {
    b = static_cast<unsigned char>(byte);
  } else {
    const char* letters = lettersOf(static_cast<char32_t>(cp));
    if (!letters || !letters[0]) return 0;
    b = static_cast<unsigned char>(letters[0]);
  }
  if (!isLetterByte(b)) return 0;
  return isUpperByte(b) ? 1 : -1;
}

// A character outside the code page as its letters ("?" where it has none).
// Letters written as a capital and small ones ("Zh") are all capitals among
// capitals ("ZHUKOV").
void appendLetters(std::string& out, char32_t cp, std::string_view s, size_t next, bool atRest) {
  const char* letters = lettersOf(cp);
  if (!letters) {
    out += '?';
    return;
  }
  const std::string_view l(letters);
  const bool titled =
      l.size() > 1 && isUpperByte(static_cast<unsigned char>(l[0])) && !isUpperByte(static_cast<unsigned char>(l[1]));
  const int following = titled ? caseAt(s, next, atRest) : 0;
  const bool capitals =
      following > 0 || (following == 0 && !out.empty() && isUpperByte(static_cast<unsigned char>(out.back())));
  if (!titled || !capitals) {
    out += l;
    return;
  }
  for (char c : l) out += static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
}

// Windows-1252 text of UTF-8, added to `out`: each character of the code page
// as its byte, any other as its letters. `atRest`: text at rest (the undefined
// five stand for their bytes, a byte that is not UTF-8 is read as its
// Windows-1252 character), else text from outside (those are "?"). True when
// every character had its byte: the text goes back to rest as it came.
bool appendProgramText(std::string& out, std::string_view utf8, bool atRest) {
  bool whole = true;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[pos]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    const size_t at = pos;
    const long cp = decodeOne(utf8, pos);
    if (cp < 0) {
      whole = false;
      if (atRest) pos = at + 1;
      out += atRest ? static_cast<char>(c) : '?';
      continue;
    }
    const int byte = atRest ? storedByte(static_cast<char32_t>(cp)) : edgeByte(static_cast<char32_t>(cp));
    if (byte >= 0) {
      out += static_cast<char>(byte);
      continue;
    }
    whole = false;
    appendLetters(out, static_cast<char32_t>(cp), utf8, pos, atRest);
  }
  return whole;
}

// A text read in key order, unit by unit, at one of two levels. At the first,
// a letter counts as its base letters ("É" as "E", "ß" as "SS", "Ł" as "L");
// at the second, each character as itself ("É" after "E"), which decides
// between texts equal at the first. Both ignore case: a byte of the code page
// counts through the upper-case table; a character outside it without
// letters counts as 0x100 and above, by code point, after all of them.
// Program text (Windows-1252) or text at rest (UTF-8, a byte that is not
// UTF-8 as its Windows-1252 character).
class KeyUnits {
 public:
  KeyUnits(std::string_view s, bool atRest, bool first) : s_(s), atRest_(atRest), first_(first) {}
  // The next unit; false at the end.
  bool next(unsigned& unit) {
    if (pendingLeft_) {
      --pendingLeft_;
      unit = kUpper[static_cast<unsigned char>(*pending_++)];
      return true;
    }
    while (pos_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c < 0x80) {
        ++pos_;
        unit = kUpper[c];
        return true;
      }
      beyondAscii_ = true;
      int byte = c;
      long cp = -1;
      if (atRest_) {
        const size_t at = pos_;
        cp = decodeOne(s_, pos_);
        if (cp < 0)
          pos_ = at + 1;
        else
          byte = storedByte(static_cast<char32_t>(cp));
      } else {
        ++pos_;
      }
      if (byte >= 0) {
        const auto& fold = kFold[static_cast<unsigned char>(byte)];
        if (!first_) {
          unit = kUpper[static_cast<unsigned char>(byte)];
        } else {
          unit = fold[0];
          if (fold[1]) pending_ = reinterpret_cast<const char*>(&fold[1]), pendingLeft_ = 1;
        }
        return true;
      }
      if (const char* letters = first_ ? lettersOf(static_cast<char32_t>(cp)) : nullptr) {
        if (!letters[0]) continue;  // a sign without a letter of its own
        unit = kUpper[static_cast<unsigned char>(letters[0])];
        pending_ = letters + 1;
        pendingLeft_ = std::strlen(pending_);
        return true;
      }
      unit = 0x100 + static_cast<unsigned>(cp);
      return true;
    }
    return false;
  }
  bool beyondAscii() const { return beyondAscii_; }

 private:
  std::string_view s_;
  size_t pos_ = 0;
  bool atRest_, first_;
  bool beyondAscii_ = false;
  const char* pending_ = nullptr;  // the rest of a character's letters
  size_t pendingLeft_ = 0;
};

// Two texts' units against each other, the shorter padded with spaces.
int compareUnits(KeyUnits& a, KeyUnits& b) {
  for (;;) {
    unsigned ua = ' ', ub = ' ';
    const bool moreA = a.next(ua), moreB = b.next(ub);
    if (!moreA && !moreB) return 0;
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

int compareKeys(std::string_view a, std::string_view b, bool atRest) {
  KeyUnits firstA(a, atRest, true), firstB(b, atRest, true);
  if (const int c = compareUnits(firstA, firstB)) return c;
  if (!firstA.beyondAscii() && !firstB.beyondAscii()) return 0;  // the same at both levels
  KeyUnits secondA(a, atRest, false), secondB(b, atRest, false);
  return compareUnits(secondA, secondB);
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

int compare(std::string_view a, std::string_view b) { return compareBytes(a, b); }

int compareNoCase(std::string_view a, std::string_view b) { return compareKeys(a, b, false); }

int compareKeyPrefix(std::string_view s, std::string_view prefix) {
  KeyUnits text(s, false, true), start(trimRight(prefix), false, true);
  unsigned unit = ' ', wanted = ' ';
  while (start.next(wanted)) {
    if (!text.next(unit)) unit = ' ';
    if (unit != wanted) return unit < wanted ? -1 : 1;
  }
  return 0;
}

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

bool assignFromStoredText(std::string& out, std::string_view stored) {
  if (isAscii(stored)) {
    out.assign(stored);
    return true;
  }
  out.clear();
  return appendProgramText(out, stored, true);
}

int compareStoredNoCase(std::string_view a, std::string_view b) { return compareKeys(a, b, true); }

int compareStoredByCharacter(std::string_view a, std::string_view b) {
  KeyUnits unitsA(a, true, false), unitsB(b, true, false);
  return compareUnits(unitsA, unitsB);
}

std::string fromUtf8(std::string_view utf8, bool* altered) {
  std::string out;
  out.reserve(utf8.size());
  const bool whole = appendProgramText(out, utf8, false);
  if (altered) *altered = !whole;
  return out;
}

std::vector<KeyMapping> keyMappings() {
  std::vector<KeyMapping> out;
  auto latin = [](std::string& to, unsigned unit) {
    if (unit >= 0x80) to += static_cast<char>(0xC0 | (unit >> 6));
    to += static_cast<char>(unit < 0x80 ? unit : 0x80 | (unit & 0x3F));
  };
  for (unsigned b = 1; b < 256; ++b) {
    KeyMapping m;
    appendStoredText(m.character, std::string(1, static_cast<char>(b)));
    for (unsigned char unit : kFold[b])
      if (unit) latin(m.first, unit);
    latin(m.second, kUpper[b]);
    if (m.first != m.character || m.second != m.character) out.push_back(std::move(m));
  }
  for (const Letters& l : kLetters) {
    if (storedByte(l.cp) >= 0) continue;  // of the code page: above
    KeyMapping m;
    appendUtf8(m.character, l.cp);
    for (const char* c = l.text; *c; ++c) m.first += static_cast<char>(kUpper[static_cast<unsigned char>(*c)]);
    m.second = m.character;
    out.push_back(std::move(m));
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
