#pragma once
// Counts kept in text fields (a draft's day and drafts left, check numbers):
// read as a whole number and written back as plain digits.
//
//   CHECKS.DraftsLeft = TextOfCount(CountOfText(CHECKS.DraftsLeft.value()) - 1);   // "12" -> "11"
//
// Reading: after leading blanks an optional minus sign and the digits up to
// the first other character; a blank text, or one without leading digits,
// reads 0 ("  12 left" reads 12, "x3" reads 0). Digits beyond what a count can
// hold read as the largest count. Writing: decimal digits, left-aligned,
// without leading zeros or separators, a leading "-" when negative.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolve {

int64_t CountOfText(std::string_view text);
std::string TextOfCount(int64_t count);
// The SQL condition that a text column reads as a count above 0, as
// CountOfText reads it once the text starts with a digit after its blanks
// (constants only: fit for an index kept on it).
std::string CountAboveZeroSql(const std::string& column);

}  // namespace tolve
