/*
 * Turns values into display text and typed text back into values, both steered by a short picture
 * string such as "@n10.2". A picture given as text is resolved by parsed, which finds it in a
 * per-thread table or builds it with parseText. Formatting then branches on the picture's kind and
 * writes into a caller's string, while entry reads the input by the same kind and yields nothing
 * when it does not fit. The two directions are tied: a typed number fits when its formatted form
 * holds no "#", so changing how overflow shows also changes what entry accepts and what largest
 * and smallest report.
 */
#include "platform/values/picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/values/date.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve::picture {
namespace {

constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Reads an unsigned number at `i`; false when there is none or it is absurdly large.
bool readInt(std::string_view s, size_t& i, int& out) {
  const size_t start = i;
  // The bound is tested after each digit, so v stays below about a million and cannot overflow
  // however many digits follow. On that failure `i` has already moved and `out` is untouched, so
  // callers give up rather than try another reading.
  long v = 0;
  while (i < s.size() && isDigit(s[i])) {
    v = v * 10 + (s[i++] - '0');
    if (v > 100000) return false;
  }
  out = static_cast<int>(v);
  return i > start;
}

// Keeps the last two digits with a leading zero: 7 gives "07".
std::string pad2(int v) {
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

std::string hashes(int width) { return std::string(static_cast<size_t>(width), '#'); }
std::string blanks(int width) { return std::string(static_cast<size_t>(width), ' '); }

int hashCount(const Picture& p) {
  int n = 0;
  for (char c : p.pattern) n += c == '#';
  return n;
}

// ---- numbers ----

// The number through a number picture, into `out` (its room kept: a list
// formats its columns row after row).
void formatNumberInto(std::string& out, const Decimal& value, const Picture& p) {
  // Rounding comes before anything else because the zero test, the sign and the width all depend
  // on the number as shown. A value that cannot be held at the picture's decimals is treated like
  // one that is too wide.
  Decimal r;
  try {
    r = value.rounded(p.decimals);
  } catch (const DecimalOverflow&) {
    out.assign(static_cast<size_t>(p.width), '#');
    return;
  }
  if (p.blankZero && r.isZero()) {  // zero as shown: 0.001 at 2 places too
    out.assign(static_cast<size_t>(p.width), ' ');
    return;
  }
  // The magnitude's digits, at least places + 1 of them (|units| < 10^18).
  const bool negative = r.units() < 0;
  // The negation is done in unsigned arithmetic because negating the smallest int64_t as a signed
  // value would overflow.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(r.units()) : static_cast<uint64_t>(r.units());
  // Digits come out lowest first: 1234.50 has units 123450 and is stored as "054321". Index
  // `places` is therefore the ones digit, and the indexes below it are the decimals.
  std::array<char, 24> reversed{};
  size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  // Small values need zeros up to the ones digit: units 5 at two places is stored as "5", padded
  // to "500", and later read backwards as 0.05.
  const size_t places = static_cast<size_t>(std::max(r.places(), 0));
  while (count <= places) reversed[count++] = '0';
  // The digits as shown: the whole part (in groups of three when grouping),
  // then the point and the places.
  std::array<char, 48> digits{};
  size_t n = 0;
  const size_t whole = count - places;
  for (size_t i = 0; i < whole; ++i) {
    // A comma goes in when the digits still to come, this one included, are a multiple of three.
    // With four whole digits that happens at i = 1, giving "1,234"; the i > 0 test keeps 123 from
    // becoming ",123".
    if (p.grouping && i > 0 && (whole - i) % 3 == 0) digits[n++] = ',';
    digits[n++] = reversed[count - 1 - i];
  }
  if (places > 0) {
    digits[n++] = '.';
    for (size_t i = places; i-- > 0;) digits[n++] = reversed[i];
  }
  // A negative value always shows its minus: hiding it would show a different number.
  std::array<char, 2> sign{};
  size_t signs = 0;
  if (negative) sign[signs++] = '-';
  if (p.dollar) sign[signs++] = '$';
  const std::string_view shown(digits.data(), n), signText(sign.data(), signs);
  // Width 0 means the text is as wide as the number, so there is nothing to fill and no overflow
  // to test.
  if (p.width == 0) {
    out.assign(signText).append(shown);
    return;
  }
  const size_t width = static_cast<size_t>(p.width), used = signs + n;
  // The sign, dollar, commas and point all count: "1,234.50" takes 8 characters, so a width of 7
  // shows "#######".
  if (used > width) {
    out.assign(width, '#');
    return;
  }
  // Zero and asterisk fill sit between the sign and the digits; spaces go in front.
  if (p.fill == '0' || p.fill == '*')
    out.assign(signText).append(width - used, p.fill).append(shown);
  else
    out.assign(width - used, ' ').append(signText).append(shown);
}

std::string formatNumber(const Decimal& value, const Picture& p) {
  std::string out;
  formatNumberInto(out, value, p);
  return out;
}

// The number at the start of a text ("12.50 each" is 12.50); 0 when there is none.
Decimal leadingNumber(std::string_view s) {
  s = text::trim(s);
  size_t i = 0;
  // The scan takes one sign and then a run of digits, points and commas, and backs up to the last
  // digit. "5, 6" stops at the blank with "5," and parses "5"; a lone "-" backs up to nothing.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  while (i < s.size() && (isDigit(s[i]) || s[i] == '.' || s[i] == ',')) ++i;
  while (i > 0 && !isDigit(s[i - 1])) --i;  // no trailing point or comma
  if (auto d = Decimal::parse(s.substr(0, i))) return *d;
  return Decimal(0);
}

// ---- dates and times ----

void formatDateInto(std::string& out, int64_t day, const Picture& p) {
  // The range is tested before the cast, since a large day number narrowed to 32 bits could land
  // on a real date. Days that are not valid show as blanks of the picture's width.
  if (day < INT32_MIN || day > INT32_MAX || !date::isValid(static_cast<int32_t>(day))) {
    out.assign(static_cast<size_t>(p.width), ' ');
    return;
  }
  const auto d = static_cast<int32_t>(day);
  const int m = date::month(d), dd = date::day(d), y = date::year(d);
  auto two = [&out](int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
  };
  out.clear();
  switch (p.dateStyle) {
    case 1:
    case 2:
      two(m);
      out += '/';
      two(dd);
      out += '/';
      if (p.dateStyle == 1)
        two(y % 100);
      else
        out += std::to_string(y);
      return;
    // parseText accepts styles 1, 2 and 4 and no others, so the default is the long form.
    default:  // 4
      out.append(kMonths[m - 1]).append(" ").append(std::to_string(dd)).append(", ").append(std::to_string(y));
  }
}

std::string formatTime(int64_t time, const Picture& p) {
  // A day has 24 * 360000 time units and counting starts at 1, so 0 is no time and shows blank, as
  // does anything past the last unit.
  if (time < 1 || time > 24L * 360000) return blanks(p.width);
  const auto t = static_cast<int32_t>(time);
  std::string s = pad2(date::hour(t)) + ":" + pad2(date::minute(t));
  if (p.timeStyle == 4) s.append(":").append(pad2(date::second(t)));
  return s;
}

// Accepts any beginning of a month name from three letters up, in any case: "Oct" and "octob" are
// both 10. Three letters are the least that tell the months apart, since "Ju" would fit June and
// July. 0 means no match.
int monthFromName(std::string_view name) {
  if (name.size() < 3) return 0;
  for (size_t i = 0; i < kMonths.size(); ++i) {
    const std::string_view full = kMonths[i];
    // A longer name cannot be a beginning of this one, and comparing it would read past the end of
    // `full`.
    if (name.size() > full.size()) continue;
    bool same = true;
    for (size_t k = 0; k < name.size() && same; ++k) same = lower(name[k]) == lower(full[k]);
    if (same) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A whole date, exactly as given (no carry of a day 31 into the next month).
std::optional<int32_t> exactDate(int m, int d, int y, size_t yearDigits) {
  // The count of digits typed decides, not the value: "59" becomes 1959 and "24" becomes 2024,
  // while "0059" stays year 59. One or three digits are refused.
  if (yearDigits == 2)
    y += y < 50 ? 2000 : 1900;
  else if (yearDigits != 4)
    return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  const int32_t day = date::fromMDY(m, d, y);
  // The day is read back from the result, so a date that moved into another month, such as
  // February 30, is refused instead of stored as a different day.
  if (day == date::kNoDate || date::day(day) != d) return std::nullopt;
  return day;
}

std::optional<int32_t> parseDate(std::string_view s) {
  s = text::trim(s);
  // Blank input succeeds as "no date"; nullopt is kept for input that cannot be read, and callers
  // rely on the difference.
  if (s.empty()) return date::kNoDate;
  size_t i = 0;
  int m = 0, d = 0, y = 0;
  if (isDigit(s[0])) {  // m/d/yy, mm/dd/yy, m/d/yyyy
    size_t start = i;
    // The digit count is limited as well as the value, so "010/31/59" is refused. The end of the
    // text is tested before s[i] is read.
    if (!readInt(s, i, m) || i - start > 2 || i >= s.size() || (s[i] != '/' && s[i] != '-')) return std::nullopt;
    // The first separator is remembered and must come again, so "10/31-59" is refused.
    const char sep = s[i++];
    start = i;
    if (!readInt(s, i, d) || i - start > 2 || i >= s.size() || s[i] != sep) return std::nullopt;
    start = ++i;
    if (!readInt(s, i, y) || i != s.size()) return std::nullopt;
    return exactDate(m, d, y, i - start);
  }
  // "October 31, 1959" (or "Oct 31 1959")
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  // The letters are taken as one word and must match a month as a whole; the blanks after it and
  // the comma after the day are optional, so "Oct 31,1959" also reads.
  m = monthFromName(s.substr(0, i));
  if (m == 0) return std::nullopt;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t start = i;
  if (!readInt(s, i, d) || i - start > 2) return std::nullopt;
  if (i < s.size() && s[i] == ',') ++i;
  while (i < s.size() && s[i] == ' ') ++i;
  start = i;
  if (!readInt(s, i, y) || i != s.size()) return std::nullopt;
  return exactDate(m, d, y, i - start);
}

std::optional<int32_t> parseTime(std::string_view s) {
  s = text::trim(s);
  if (s.empty()) return date::kNoTime;
  size_t i = 0;
  int part[3] = {0, 0, 0};
  int n = 0;
  // Reads one to three parts split by colons. Parts not typed keep their 0, so "9" is 09:00:00;
  // "10:30:" fails because a third part is expected after the colon.
  while (n < 3) {
    const size_t start = i;
    if (!readInt(s, i, part[n]) || i - start > 2) return std::nullopt;
    ++n;
    if (i == s.size()) break;
    if (s[i++] != ':') return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  if (part[0] > 23 || part[1] > 59 || part[2] > 59) return std::nullopt;
  return date::timeFromHMS(part[0], part[1], part[2]);
}

// ---- patterns ----

// The pattern filled with `digits` from the right; "#"s when there are too many.
std::string fillPattern(const Picture& p, std::string_view digits) {
  // With this test passed every digit finds a place. The walk goes from right to left and fills
  // what is left with zeros: "5551" in "###-####" gives "000-5551".
  if (static_cast<int>(digits.size()) > hashCount(p)) return hashes(p.width);
  std::string out = p.pattern;
  size_t next = digits.size();
  for (size_t i = out.size(); i-- > 0;) {
    if (out[i] != '#') continue;
    out[i] = next > 0 ? digits[--next] : '0';
  }
  return out;
}

// Patterns have no place for a sign or decimals, so the value is rounded to a whole number and its
// minus is dropped.
std::string patternDigits(const Decimal& value) {
  const Decimal whole = value.rounded(0);
  std::string s = whole.toString();
  if (!s.empty() && s[0] == '-') s.erase(0, 1);
  return s;
}

// The digits of entry into a pattern: the pattern's own layout with digits in
// place of "#" (as it shows, whatever digits its other characters hold), or
// digits alone placed from the right, or the layout with its leading positions
// left blank. Blanks around the input and the pattern do not count. Nothing
// when the input does not fit.
std::optional<std::string> patternInput(std::string_view input, const Picture& p) {
  input = text::trim(input);
  const std::string_view layout = text::trim(p.pattern);
  // The input against the layout's last positions; nothing when it does not match.
  auto matchLayout = [&]() -> std::optional<std::string> {
    if (input.size() > layout.size()) return std::nullopt;
    // Shorter input is lined up with the end of the layout: "23-4567" against "###-####" has
    // offset 1 and yields "234567".
    const size_t offset = layout.size() - input.size();
    std::string digits;
    for (size_t i = 0; i < input.size(); ++i) {
      const char want = layout[offset + i];
      if (want == '#' ? !isDigit(input[i]) : input[i] != want) return std::nullopt;
      if (want == '#') digits += input[i];
    }
    return digits;
  };
  // Empty input also counts as only digits and comes back as an empty string, which callers read
  // as zero or blank.
  bool onlyDigits = true;
  for (char c : input) onlyDigits = onlyDigits && isDigit(c);
  // A full-length match is tried before the digits-only reading because a layout may hold digits
  // of its own. Under "19##" the input "1984" yields "84"; taken as plain digits it would be
  // refused, four digits for two places.
  if (input.size() == layout.size())
    if (auto whole = matchLayout()) return whole;
  if (onlyDigits) {
    if (static_cast<int>(input.size()) > hashCount(p)) return std::nullopt;
    return std::string(input);
  }
  return matchLayout();
}

void formatValueInto(std::string& out, const Decimal& value, const Picture& p) {
  switch (p.kind) {
    case Kind::Number:
      formatNumberInto(out, value, p);
      return;
    case Kind::Date:
      formatDateInto(out, value.toInt(), p);
      return;
    case Kind::Time:
      out = formatTime(value.toInt(), p);
      return;
    case Kind::Pattern:
      // Zero is judged after rounding, as the pattern would show it, so 0.4 is blank too under
      // "B".
      out = p.blankZero && value.rounded(0).isZero() ? blanks(p.width) : fillPattern(p, patternDigits(value));
      return;
    case Kind::Text:
      out = p.width == 0 ? value.toString() : text::fit(value.toString(), static_cast<size_t>(p.width));
      return;
    case Kind::Invalid:
      break;
  }
  out = value.toString();
}

std::string formatValue(const Decimal& value, const Picture& p) {
  std::string out;
  formatValueInto(out, value, p);
  return out;
}

Picture parseText(std::string_view s) {
  Picture p;
  p.source.assign(s);
  // Failures return this separate Picture, which has the source text but otherwise defaults, so a
  // half-filled `p` never leaves the function. Each branch moves `i` past what it understood.
  Picture bad;
  bad.source.assign(s);
  // Window and report structures write some pictures without the "@" ("N3", "d1").
  const size_t at = !s.empty() && s[0] == '@' ? 1 : 0;
  if (s.size() < at + 1) return bad;
  const char kind = lower(s[at]);
  size_t i = at + 1;
  auto optionalBlank = [&] {
    if (i < s.size() && lower(s[i]) == 'b') {
      p.blankZero = true;
      ++i;
    }
  };
  if (kind == 's') {
    p.kind = Kind::Text;
    if (i < s.size() && isDigit(s[i]) && !readInt(s, i, p.width)) return bad;
    optionalBlank();
  } else if (kind == 'n') {
    p.kind = Kind::Number;
    // The order is fixed: dollar, fill, minus, width, decimals, B. "@n$*10.2" gives a dollar, "*"
    // fill, width 10 and 2 decimals. A zero in the fill position is taken as fill, so "@n010" is
    // width 10 with zero fill.
    if (i < s.size() && s[i] == '$') p.dollar = true, ++i;
    if (i < s.size() && (s[i] == '0' || s[i] == '*' || s[i] == '_')) {
      p.fill = s[i++];
      p.grouping = p.fill == '*';  // zero fill and "_" show no commas
    }
    if (i < s.size() && s[i] == '-') p.minus = true, ++i;
    if (i < s.size() && isDigit(s[i]) && !readInt(s, i, p.width)) return bad;
    if (i < s.size() && s[i] == '.') {
      ++i;
      if (!readInt(s, i, p.decimals) || p.decimals > Decimal::kMaxPlaces) return bad;
    }
    optionalBlank();
  } else if (kind == 'd') {
    p.kind = Kind::Date;
    if (!readInt(s, i, p.dateStyle)) return bad;
    // The table is indexed by style, so the style test must stay ahead of the lookup. The 18 is
    // the length of "September 30, 2024".
    static constexpr int widths[] = {0, 8, 10, 0, 18};
    if (p.dateStyle != 1 && p.dateStyle != 2 && p.dateStyle != 4) return bad;
    p.width = widths[p.dateStyle];
    optionalBlank();
  } else if (kind == 't') {
    p.kind = Kind::Time;
    if (!readInt(s, i, p.timeStyle) || (p.timeStyle != 1 && p.timeStyle != 4)) return bad;
    p.width = p.timeStyle == 1 ? 5 : 8;
    optionalBlank();
  } else if (kind == 'p') {
    p.kind = Kind::Pattern;
    size_t end = s.size();
    // The closing "p" is looked for from the end, so the pattern itself may contain that letter.
    // "pb" at the end is the close plus the blank flag, and needs at least one pattern character
    // before it.
    if (end > i + 2 && lower(s[end - 1]) == 'b' && lower(s[end - 2]) == 'p') {
      p.blankZero = true;
      --end;
    }
    if (end < i + 2 || lower(s[end - 1]) != 'p') return bad;
    p.pattern.assign(s.substr(i, end - 1 - i));
    p.width = static_cast<int>(p.pattern.size());
    // At most 18 places, so that the run of nines built in largest fits an int64_t.
    if (hashCount(p) == 0 || hashCount(p) > 18) return bad;
    // The pattern was cut out from both ends, so the cursor is moved to the end by hand; otherwise
    // the leftover test below would refuse it.
    i = s.size();
  } else {
    return bad;
  }
  // Anything not consumed makes the picture invalid, so "@s10x" is refused rather than read as
  // "@s10".
  if (i != s.size() || p.width > 65535) return bad;
  return p;
}

// Together with std::equal_to<> this lets the table be searched by string_view without building a
// std::string for each lookup.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// A picture's parse, kept per thread: lists and windows show the same few
// pictures over and over. The program's pictures are few; past kKept distinct
// texts the parse goes into `spare`.
const Picture& parsed(std::string_view s, Picture& spare) {
  // The reference returned points either into the table or at `spare`, so callers keep `spare`
  // alive as long as they use it. Table entries are not erased, and an unordered_map keeps
  // references valid when it grows, so a nested call for another picture does not disturb one
  // already held. The table belongs to its thread.
  constexpr size_t kKept = 1024;
  thread_local std::unordered_map<std::string, Picture, TextHash, std::equal_to<>> kept;
  if (auto it = kept.find(s); it != kept.end()) return it->second;
  if (kept.size() >= kKept) return spare = parseText(s);
  return kept.emplace(std::string(s), parseText(s)).first->second;
}

void formatTextInto(std::string& out, std::string_view value, const Picture& p) {
  switch (p.kind) {
    case Kind::Text:
    case Kind::Invalid:
      out.assign(p.width == 0 ? value : value.substr(0, static_cast<size_t>(p.width)));
      out.resize(std::max(out.size(), static_cast<size_t>(p.width)), ' ');
      return;
    case Kind::Pattern: {
      // Text keeps its own digits ("10:30" and "1030" both show "10:30").
      std::string digits;
      for (char c : value)
        if (isDigit(c)) digits += c;
      // npos means no digit other than zero. When there are too many digits, only leading zeros
      // are dropped and no more than the excess: "00123" in four places becomes "0123", while
      // "12345" loses nothing and shows as "#"s.
      const size_t firstNonZero = digits.find_first_not_of('0');
      if (text::isBlank(value) || (p.blankZero && firstNonZero == std::string::npos)) {
        out = blanks(p.width);
        return;
      }
      // Leading zeros beyond the pattern's places are dropped (all of them for zero).
      if (static_cast<int>(digits.size()) > hashCount(p))
        digits.erase(0, std::min(firstNonZero, digits.size() - static_cast<size_t>(hashCount(p))));
      out = fillPattern(p, digits);
      return;
    }
    default:
      try {
        formatValueInto(out, leadingNumber(value), p);
      } catch (const DecimalOverflow&) {
        out = hashes(p.width);
      }
  }
}

std::string formatTextAs(std::string_view value, const Picture& p) {
  std::string out;
  formatTextInto(out, value, p);
  return out;
}

void formatIntegerInto(std::string& out, int64_t value, const Picture& p) {
  // Dates and times skip Decimal, so an integer too large for it shows blank like other impossible
  // days instead of "#"s.
  if (p.kind == Kind::Date) return formatDateInto(out, value, p);
  if (p.kind == Kind::Time) {
    out = formatTime(value, p);
    return;
  }
  try {
    formatValueInto(out, Decimal(value), p);
  } catch (const DecimalOverflow&) {
    out = p.width > 0 ? hashes(p.width) : std::to_string(value);
  }
}

std::string formatIntegerAs(int64_t value, const Picture& p) {
  std::string out;
  formatIntegerInto(out, value, p);
  return out;
}

}  // namespace

Picture parse(std::string_view s) {
  Picture spare;
  return parsed(s, spare);
}

std::string format(const Decimal& value, std::string_view picture) {
  Picture spare;
  return formatValue(value, parsed(picture, spare));
}

std::string format(int64_t value, std::string_view picture) {
  Picture spare;
  return formatIntegerAs(value, parsed(picture, spare));
}

std::string formatText(std::string_view value, std::string_view picture) {
  Picture spare;
  return formatTextAs(value, parsed(picture, spare));
}

std::optional<Decimal> deformatNumber(std::string_view input, std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  try {
    switch (p.kind) {
      case Kind::Number: {
        std::string s(text::trim(input));
        if (s.empty()) return Decimal::fromUnits(0, p.decimals);
        // A minus before or after the dollar sign (blanks between them too), or after the number.
        bool negative = false, dollar = false;
        // Takes at most one minus and one dollar, in either order, so "-$5" and "$ -5" both read.
        // A second minus stays in the text and is refused by the character check below.
        for (;;) {
          s = std::string(text::trim(s));
          if (s.empty() || !((s.front() == '-' && !negative) || (s.front() == '$' && !dollar))) break;
          (s.front() == '-' ? negative : dollar) = true;
          s.erase(0, 1);
        }
        if (!negative && !s.empty() && s.back() == '-') {
          negative = true;
          s.pop_back();
          s = std::string(text::trim(s));
        }
        // Asterisks stand between the sign and the digits when shown, so they are removed after
        // the sign and dollar; "$***12.50" read back leaves "12.50".
        if (p.fill == '*') s.erase(0, std::min(s.find_first_not_of('*'), s.size()));
        // What is left is the number itself: digits, grouping commas and a point.
        if (s.empty()) return std::nullopt;
        for (char c : s)
          if (!isDigit(c) && c != ',' && c != '.') return std::nullopt;
        std::optional<Decimal> d = Decimal::parse(s);
        if (!d || d->places() > p.decimals) {
          // "12.50" in a picture of one decimal is fine; "12.55" is not.
          if (!d || d->rounded(p.decimals) != *d) return std::nullopt;
        }
        // A minus on zero is let through, since the result is plain zero.
        if (negative && !p.minus && !d->isZero()) return std::nullopt;
        Decimal v = d->rounded(p.decimals);
        if (negative) v = -v;
        // Formatting the value is the width test, because "#" appears in a number only on
        // overflow. Under "@n$*10.2", 100000 would show as "$100,000.00", 11 characters, and is
        // refused.
        if (p.width > 0 && formatNumber(v, p).find('#') != std::string::npos) return std::nullopt;
        return v;
      }
      case Kind::Pattern: {
        auto digits = patternInput(input, p);
        if (!digits) return std::nullopt;
        if (digits->empty()) return Decimal(0);
        return Decimal::parse(*digits);
      }
      case Kind::Date:
        if (auto d = parseDate(input)) return Decimal(*d);
        return std::nullopt;
      case Kind::Time:
        if (auto t = parseTime(input)) return Decimal(*t);
        return std::nullopt;
      case Kind::Text:
        if (p.width > 0 && text::trimRight(input).size() > static_cast<size_t>(p.width)) return std::nullopt;
        if (text::isBlank(input)) return Decimal(0);
        return Decimal::parse(input);
      case Kind::Invalid:
        break;
    }
  } catch (const DecimalOverflow&) {
  }
  // Reached for an invalid picture and after a DecimalOverflow: a number that cannot be held is
  // input that does not fit.
  return std::nullopt;
}

std::optional<int32_t> deformatDate(std::string_view input, std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  if (p.kind == Kind::Date) return parseDate(input);
  // Under a number picture the day number itself is typed. It must be whole, and either 0 or a
  // valid day; the range is tested before the cast to 32 bits.
  if (p.kind == Kind::Number) {
    auto d = deformatNumber(input, picture);
    if (!d || (d->places() > 0 && d->rounded(0) != *d)) return std::nullopt;
    const int64_t v = d->toInt();
    if (v != 0 && (v < 0 || v > INT32_MAX || !date::isValid(static_cast<int32_t>(v)))) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  return std::nullopt;
}

std::optional<int32_t> deformatTime(std::string_view input, std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  if (p.kind == Kind::Time) return parseTime(input);
  return std::nullopt;
}

std::optional<std::string> deformatText(std::string_view input, std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  switch (p.kind) {
    case Kind::Text:
      if (p.width == 0) return std::string(input);
      if (text::trimRight(input).size() > static_cast<size_t>(p.width)) return std::nullopt;
      return text::fit(input, static_cast<size_t>(p.width));
    case Kind::Pattern: {
      auto digits = patternInput(input, p);
      if (!digits) return std::nullopt;
      // Blank input stays blank here instead of becoming a pattern full of zeros.
      if (digits->empty() && text::isBlank(input)) return blanks(p.width);
      return fillPattern(p, *digits);
    }
    case Kind::Number:
      // The text stores the number as the picture shows it: "1234.5" under "@n10.2" becomes
      // "1,234.50" with two blanks in front.
      if (auto d = deformatNumber(input, picture)) return formatNumber(*d, p);
      return std::nullopt;
    // A date or time entered into a text keeps its number as digits, which is
    // what the text shows through the same picture again; no date is blank.
    case Kind::Date:
      if (auto d = parseDate(input)) return *d == date::kNoDate ? std::string() : std::to_string(*d);
      return std::nullopt;
    case Kind::Time:
      if (auto t = parseTime(input)) return *t == date::kNoTime ? std::string() : std::to_string(*t);
      return std::nullopt;
    case Kind::Invalid:
      break;
  }
  return std::string(input);  // a picture we do not know takes the text as it is, as it shows it
}

}  // namespace tolve::picture

namespace tolve::picture {
namespace {

bool isText(const Variable& v) {
  return v.type() == ValueType::String || v.type() == ValueType::Memo || v.type() == ValueType::Blob;
}

}  // namespace

std::string show(const Variable& v, std::string_view picture) {
  if (picture.empty()) return v.text();
  Picture spare;
  return show(v, parsed(picture, spare));
}

std::string show(const Variable& v, const Picture& p) {
  std::string out;
  showInto(out, v, p);
  return out;
}

void showInto(std::string& out, const Variable& v, const Picture& p) {
  if (p.kind == Kind::Invalid) {
    out = v.text();
  } else if (v.type() == ValueType::String) {
    formatTextInto(out, static_cast<const StringVariable&>(v).value(), p);
  } else if (isText(v)) {
    formatTextInto(out, v.text(), p);
  } else if (p.kind == Kind::Date || p.kind == Kind::Time) {
    formatIntegerInto(out, v.number().toInt(), p);
  } else {
    formatValueInto(out, v.number(), p);
  }
}

int entryWidth(std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  return p.kind == Kind::Text || p.kind == Kind::Pattern ? p.width : 0;
}

namespace {

// The widest run of nines (at the picture's decimals) that shows under a
// number picture, with a minus when `negative`; nothing without a width.
std::optional<Decimal> widestNines(const Picture& p, bool negative) {
  if (p.kind != Kind::Number || p.width == 0) return std::nullopt;
  Decimal best = Decimal::fromUnits(0, p.decimals);
  // Tries 9, 99, 999 and so on as units until one no longer shows. For "@n$*10.2" seven nines give
  // "$99,999.99", just 10 characters, and eight are too wide, so the answer is 99999.99. For
  // "@n-5" the negative run ends at -999, since "-9,999" takes 6. If even one nine is too wide the
  // answer is 0.
  int64_t units = 9;
  for (int digits = 1; digits <= 18; ++digits, units = units * 10 + 9) {
    const Decimal v = Decimal::fromUnits(negative ? -units : units, p.decimals);
    if (formatNumber(v, p).find('#') != std::string::npos) break;
    best = v;
    // Leaves before the loop step, which would make nineteen nines and overflow int64_t.
    if (digits == 18) break;
  }
  return best;
}

}  // namespace

std::optional<Decimal> largest(std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  if (p.kind == Kind::Pattern) {
    int64_t nines = 0;
    for (int i = 0; i < hashCount(p); ++i) nines = nines * 10 + 9;
    return Decimal(nines);
  }
  return widestNines(p, false);
}

std::optional<Decimal> smallest(std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  if (p.kind == Kind::Pattern) return Decimal(0);
  if (p.kind != Kind::Number || p.width == 0) return std::nullopt;
  if (!p.minus) return Decimal::fromUnits(0, p.decimals);
  return widestNines(p, true);
}

std::string plainNumber(const Decimal& value, std::string_view picture) {
  Picture spare;
  // A copy, because the fields are changed below and the parsed picture is shared by later calls
  // on this thread.
  Picture p = parsed(picture, spare);
  if (p.kind != Kind::Number) return value.toString();
  // No fill and no width: the sign and the digits alone, grouped as the picture groups them.
  p.fill = ' ';
  p.width = 0;
  p.blankZero = false;
  return formatNumber(value, p);
}

std::string entryForm(std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  switch (p.kind) {
    case Kind::Date:
      return p.dateStyle == 1 ? "mm/dd/yy" : p.dateStyle == 2 ? "mm/dd/yyyy" : "October 31, 1959";
    case Kind::Time:
      return p.timeStyle == 1 ? "hh:mm" : "hh:mm:ss";
    case Kind::Pattern:
      // Trimmed as patternInput trims it, so the form shown is the layout that entry is matched
      // against.
      return std::string(text::trim(p.pattern));
    default:
      return {};
  }
}

bool take(Variable& v, std::string_view input, std::string_view picture) {
  Picture spare;
  const Picture& p = parsed(picture, spare);
  try {
    if (isText(v)) {
      // Only a String variable is fitted to the picture; Memo and Blob take the input unchanged.
      if (picture.empty() || p.kind == Kind::Invalid || v.type() != ValueType::String) {
        v.setText(input);
        return true;
      }
      auto t = deformatText(input, picture);
      if (!t) return false;
      v.setText(*t);
      return true;
    }
    // The value is worked out in full before setNumber is called, so refused input never reaches
    // the variable. An overflow on the way also ends as false.
    std::optional<Decimal> d;
    if (picture.empty() || p.kind == Kind::Invalid) {
      d = text::isBlank(input) ? std::optional<Decimal>(Decimal(0)) : Decimal::parse(input);
    } else if (p.kind == Kind::Date) {
      if (auto day = deformatDate(input, picture)) d = Decimal(*day);
    } else if (p.kind == Kind::Time) {
      if (auto time = deformatTime(input, picture)) d = Decimal(*time);
    } else {
      d = deformatNumber(input, picture);
    }
    if (!d) return false;
    v.setNumber(*d);
    return true;
  } catch (const DecimalOverflow&) {
    return false;
  }
}

}  // namespace tolve::picture
