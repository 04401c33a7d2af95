#pragma once
// Pictures: the display and entry formats of values.
//  "@Sn"                       text of n characters
//  "@N[$][fill][-]width[grouping][.decimals][B]"  numbers; fill "0" zeros, "*" asterisks,
//                              "_" spaces without grouping, default spaces with comma
//                              groups; "-" a leading minus; "B" blank when zero; "$" a
//                              leading dollar sign; width counts every character
//  "@D1" mm/dd/yy, "@D2" mm/dd/yyyy, "@D4" "October 31, 1959" (dates: day numbers)
//  "@T..."                     times, where a window uses one
//  "@P...P[B]"                 patterns: "#" takes the next digit of the value from the
//                              right; other characters stand as they are; "B" blanks zero
// Letter case of the picture does not matter ("@s15", "@n$*10.2"), and the "@" may
// be left out, as window and report structures do ("N3", "d1").
//
// Details:
//  - A value too wide for its picture shows as "#" repeated to the picture's width.
//  - A negative number always shows its minus, with or without "-" in the picture
//    (hiding it would show another number); entry of a negative number needs "-".
//  - Commas group a number with space or "*" fill; "0" and "_" fill show none.
//    "$" floats next to the digits with space fill, and stands first with "*"/"0" fill.
//  - A picture without a width ("@s", "@n") is as wide as the value.
//  - "@D4" is not padded ("May 1, 2024"); its width 18 is the longest it gets.
//    No date (0) or a day number outside 1801..9999 shows blank.
//  - "@T1" is hh:mm, "@T4" hh:mm:ss; no time (0) shows blank.
//  - Patterns fill their "#" from the right and show leading zeros; a text value
//    gives its digits ("10:30" and "1030" both show "10:30"), a blank text shows blank.
//  - Entry: blank input is 0 / no date / a blank text; a number may carry "$",
//    grouping commas and a leading or trailing minus, but no more decimals or
//    characters than the picture shows; a date is m/d/yy, mm/dd/yy, m/d/yyyy (or
//    "-" between) or "October 31, 1959", two-digit years 00-49 being 20xx and
//    50-99 19xx; a pattern takes digits alone or its own layout.
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"

namespace tolve {
class Variable;
}

namespace tolve::picture {

enum class Kind { Text, Number, Date, Time, Pattern, Invalid };

struct Picture {
  Kind kind = Kind::Invalid;
  int width = 0;  // characters the formatted value takes
  // The rest is private to the module; parse() fills it.
  std::string source;
  int decimals = 0;
  char fill = ' ';
  bool dollar = false, minus = false, blankZero = false, grouping = true;
  int dateStyle = 0;
  int timeStyle = 0;
  std::string pattern;
};

Picture parse(std::string_view picture);  // kind Invalid for a picture that does not parse

// Formatting. A number picture on a text value reads the text as a number.
std::string format(const Decimal& value, std::string_view picture);
std::string format(int64_t value, std::string_view picture);  // numbers, dates (@D) and times (@T)
std::string formatText(std::string_view value, std::string_view picture);

// Deformatting (entry). Nothing for input that does not fit the picture.
std::optional<Decimal> deformatNumber(std::string_view input, std::string_view picture);
std::optional<int32_t> deformatDate(std::string_view input, std::string_view picture);
std::optional<int32_t> deformatTime(std::string_view input, std::string_view picture);
std::optional<std::string> deformatText(std::string_view input, std::string_view picture);

// A variable through a picture, the way a control shows it: a text keeps its own
// characters (a number picture reads it as a number, a pattern takes its digits),
// a number is formatted, a LONG under "@D"/"@T" is a day number or a time.
// No picture: the variable's plain text.
std::string show(const Variable& v, std::string_view picture);
// The same through a picture parsed beforehand (a list's column shows one per row).
std::string show(const Variable& v, const Picture& picture);
// The same into `out`, which keeps its room: a list's cells formatted row
// after row take no new memory.
void showInto(std::string& out, const Variable& v, const Picture& picture);
// The most characters an entry takes under this picture: a text's or a
// pattern's width, since more could only be refused ("@s15" takes 15);
// 0, no bound, for a number, date or time, which may be typed in longer forms
// than they show ("1,234.50", "October 31, 1959") and are checked when the
// entry is committed, and for a picture without a width.
int entryWidth(std::string_view picture);
// The largest and smallest values an entry under this picture takes: a
// number picture's widest nines that still show ("@n$*10.2" takes up to
// 99999.99; its smallest is 0 without "-" in the picture, which refuses
// negatives), a pattern's digits all nines and 0. Nothing for other pictures
// and for a number picture without a width, which takes any number.
std::optional<Decimal> largest(std::string_view picture);
std::optional<Decimal> smallest(std::string_view picture);
// A number as a user reads it in a message: as the picture shows it, without
// its fill or padding ("$99,999.99" under "@n$*10.2").
std::string plainNumber(const Decimal& value, std::string_view picture);
// The form an entry under a date, time or pattern picture takes ("mm/dd/yy",
// "hh:mm", "###-###-####"); empty for other pictures.
std::string entryForm(std::string_view picture);
// Entry into a variable through a picture. False, and the variable unchanged, when
// the input does not fit the picture or the value does not fit the variable.
bool take(Variable& v, std::string_view input, std::string_view picture);

}  // namespace tolve::picture
