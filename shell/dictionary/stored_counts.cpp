/*
 * Converts between text fields and whole counts, and builds the matching SQL test.
 */
#include "shell/dictionary/stored_counts.h"

#include <limits>

namespace tolve {

int64_t CountOfText(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int d = text[i] - '0';
    // Tested before multiplying, so n cannot overflow: 922337203685477580 followed by 7 still
    // fits, while followed by 8 it becomes kMax and stays there.
    n = n > (kMax - d) / 10 ? kMax : n * 10 + d;
  }
  return negative ? -n : n;
}

std::string TextOfCount(int64_t count) { return std::to_string(count); }

// The cast alone would also read a "+" or a tab before the digits.
std::string CountAboveZeroSql(const std::string& column) {
  // ltrim removes only spaces here, so a leading tab fails the GLOB.
  return "(CAST(" + column + " AS INTEGER) > 0 AND ltrim(" + column + ", ' ') GLOB '[0-9]*')";
}

}  // namespace tolve
