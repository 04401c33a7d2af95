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
// Letter case of the picture does not matter ("@s15", "@n$*10.2").
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"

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
std::string format(int64_t value, std::string_view picture);   // numbers, dates (@D) and times (@T)
std::string formatText(std::string_view value, std::string_view picture);

// Deformatting (entry). Nothing for input that does not fit the picture.
std::optional<Decimal> deformatNumber(std::string_view input, std::string_view picture);
std::optional<int32_t> deformatDate(std::string_view input, std::string_view picture);
std::optional<int32_t> deformatTime(std::string_view input, std::string_view picture);
std::optional<std::string> deformatText(std::string_view input, std::string_view picture);

}  // namespace tolve::picture
