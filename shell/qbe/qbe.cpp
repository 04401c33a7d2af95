/*
 * Tests record values against search criteria and asks the user for the parts of a criterion. The
 * match type number ties it together: it is the index into kTypes, the offset of a radio button in
 * the match-type window and the case chosen in MatchText, MatchNumber and MatchValue.
 * PositionForMatch tries to start a scan at a useful place in a key, and the match functions then
 * decide on single values. The Ask functions each run a modal window and return the choice. Search
 * texts compared through compareUpper or containsUpper must come in upper-case, since those fold
 * the record's side alone.
 */
#include "shell/qbe/qbe.h"

#include <array>
#include <cstdint>

#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "windows/S_QBE_RSC.h"

namespace tolve {

namespace {

// One match type as the user sees it. The caption is plain text and is what AskMatchType compares
// to find the chosen type, so captions must differ from one another; the radio text is the same
// wording with "&" before its shortcut letter. A glyph of 0 means the type has no sign.
struct TypeRow {
  std::string_view caption;
  std::string_view radio;
  char glyph;
};

// The row order is the numbering: row t describes match type t, so a row moved or inserted here
// changes what a number means in all the code that indexes or switches on it. A glyph is a
// character code in the font that MatchGlyphFont gives for the same type.
constexpr std::array<TypeRow, kMatchTypes> kTypes = {{
    {"Ignore this field", "&Ignore this field", 0},
    {"Equals this", "&Equals this", '\x3D'},
    {"Does not equal this", "&Does not equal this", '\xB9'},
    {"More than this", "&More than this", '\x3E'},
    {"Less than this", "&Less than this", '\x3C'},
    {"More than or equal to this", "More &than or equal to this", '\xB3'},
    {"Less than or equal to this", "Less t&han or equal to this", '\xA3'},
    {"Inside range starting with this", "Inside &range starting with this", '\xAB'},
    {"Outside range starting with this", "&Outside range starting with this", '\xE0'},
    {"Begins with this", "&Begins with this", '\xAE'},
    {"Ends with this", "E&nds with this", '\xAC'},
    {"Contains this", "&Contains this", '\xD9'},
    {"Does not contain this", "Doe&s not contain this", '\xDA'},
    {"In this month of each year", "In this month o&f each year", 'm'},
    {"On this day of each month", "On this d&ay of each month", 'd'},
    {"In this year", "In this &year", 'y'},
    {"On this month + day", "On thi&s month + day", 'M'},
    {"In this year + month", "I&n this year + month", 'Y'},
}};

bool validType(int type) { return type >= 0 && type < kMatchTypes; }

// ---- Text helpers: no allocation, the record's value upper-cased on the fly ----

std::string_view clip(std::string_view s) { return text::trimRight(s); }

// Skips spaces alone, not tabs; a text of nothing but spaces becomes an empty view.
std::string_view dropLeading(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// Compares U(a) with b as fixed-length texts: the shorter is padded with
// spaces; character-code order.
int compareUpper(std::string_view a, std::string_view b) {
  const size_t n = a.size() > b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that codes above 127 sort after the ASCII letters instead of before them. Only
    // a is folded: "abc" against "ABC " gives 0, but "abc" against "abc" gives -1, because 'A'
    // comes before 'a'.
    const unsigned char x = static_cast<unsigned char>(i < a.size() ? text::toUpper(a[i]) : ' ');
    const unsigned char y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The first n characters of s (cut; the comparison pads).
std::string_view head(std::string_view s, size_t n) { return s.substr(0, n < s.size() ? n : s.size()); }

// Whether `needle` (already upper-case, not empty) occurs in U(hay).
bool containsUpper(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
    size_t j = 0;
    while (j < needle.size() && text::toUpper(hay[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return true;
  }
  return false;
}

// The last n(search) characters of the value right-justified (trailing spaces
// moved to the front), upper-cased, equal the search value.
bool endsWithUpper(std::string_view value, std::string_view search) {
  const std::string_view s = clip(search);
  const std::string_view v = clip(value);
  // A blank search is cut to length 0 and so matches any value.
  if (v.size() >= s.size()) return compareUpper(v.substr(v.size() - s.size()), s) == 0;
  // The value is shorter than the search, so it counts as having spaces in front: the search's
  // surplus leading characters must be spaces. Value "AB" with search " AB" has pad 1 and matches;
  // with search "XAB" it does not.
  const size_t pad = s.size() - v.size();
  for (size_t i = 0; i < pad; ++i)
    if (s[i] != ' ') return false;
  return compareUpper(v, s.substr(pad)) == 0;
}

// A number written as text: no grouping, no trailing zeros after the point,
// no trailing point.
std::string numberText(const Decimal& d) {
  std::string t = d.toString();
  // Zeros are stripped only behind a point, so "100" stays "100" while "1.50" becomes "1.5" and
  // "2.00" becomes "2".
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  // Stripping can leave a negative zero, as "-0.00" does; it must read like plain zero.
  if (t == "-0") t = "0";
  return t;
}

__int128 pow10(int n) {
  __int128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// INT(a / b), dropping the fraction toward zero, exactly.
__int128 truncatedQuotient(const Decimal& a, const Decimal& b) {
  // Each number is its units over a power of ten, so the quotient is cross-multiplied into two
  // whole numbers with no rounding: 12.5 / 10 is (125 * 1) / (10 * 10), giving 1. The 128-bit type
  // leaves room for the scaling. b must not be zero; MatchNumber replaces a zero divisor first.
  const __int128 num = static_cast<__int128>(a.units()) * pow10(b.places());
  const __int128 den = static_cast<__int128>(b.units()) * pow10(a.places());
  return num / den;  // C++ division truncates toward zero
}

}  // namespace

// An unknown type gives an empty text instead of a read outside the table.
std::string_view MatchTypeCaption(int type) { return validType(type) ? kTypes[type].caption : std::string_view(); }
std::string_view MatchTypeRadioText(int type) { return validType(type) ? kTypes[type].radio : std::string_view(); }

std::string MatchTypeGlyph(int type) {
  if (!validType(type) || kTypes[type].glyph == 0) return {};
  return std::string(1, kTypes[type].glyph);
}

// Types 13 to 17 compare parts of a date and have letters for glyphs; any other number gets
// "Symbol".
std::string_view MatchGlyphFont(int type) { return type >= 13 && type <= 17 ? "System" : "Symbol"; }

// Says which radios fitMatchTypeWindow leaves visible. Date parts (13 to 17) go with dates alone,
// and Text has no order or range types (3 to 8). An unlisted kind is offered nothing, not even
// type 0.
bool OffersMatchType(SearchFieldKind kind, int type) {
  switch (kind) {
    case SearchFieldKind::String:
      return type >= 0 && type <= 12;
    case SearchFieldKind::Number:
      return type >= 0 && type <= 8;
    case SearchFieldKind::Picture:
      return type >= 0 && type <= 10;
    case SearchFieldKind::Date:
      return (type >= 0 && type <= 8) || (type >= 13 && type <= 17);
    case SearchFieldKind::Text:
      return type == 0 || type == 1 || type == 2 || (type >= 9 && type <= 12);
    case SearchFieldKind::Check:
    case SearchFieldKind::Option:
      return type >= 0 && type <= 2;
    default:
      return false;
  }
}

// The type given to each listed kind must be one that OffersMatchType allows for it. A date has no
// case here, so it starts as ignored.
int DefaultMatchTypeOf(SearchFieldKind kind) {
  switch (kind) {
    case SearchFieldKind::String:
      return MatchBeginsWith;
    case SearchFieldKind::Number:
    case SearchFieldKind::Picture:
    case SearchFieldKind::Check:
    case SearchFieldKind::Option:
      return MatchEquals;
    case SearchFieldKind::Text:
      return MatchContains;
    default:
      return MatchIgnoreField;
  }
}

std::string_view KindWord(SearchFieldKind kind) {
  switch (kind) {
    case SearchFieldKind::String:
      return "STRING";
    case SearchFieldKind::Number:
      return "NUMBER";
    case SearchFieldKind::Picture:
      return "PICTURE";
    case SearchFieldKind::Date:
      return "DATE";
    case SearchFieldKind::Text:
      return "TEXT";
    case SearchFieldKind::Check:
      return "CHECK";
    case SearchFieldKind::Option:
      return "OPTION";
    default:
      return "";
  }
}

bool IsNumericKind(SearchFieldKind kind) {
  return kind == SearchFieldKind::Number || kind == SearchFieldKind::Picture || kind == SearchFieldKind::Date ||
         kind == SearchFieldKind::Check;
}

// Ranges and order compare as keys do (text::compareNoCase), so that a search
// through a key stops where the key's order leaves the range.
bool MatchText(int type, std::string_view record, std::string_view search, std::string_view upper) {
  // The cut comes before any test, so a match that lies beyond character 255 is not found.
  record = head(record, 255);
  // Equality, the two ranges and the beginning look past leading spaces; the other tests see the
  // record with them.
  const std::string_view trimmed = dropLeading(record);
  switch (type) {
    case MatchEquals:
      return compareUpper(trimmed, search) == 0;
    case MatchNotEquals:
      return compareUpper(record, search) != 0;
    case MatchMoreThan:
      return text::compareNoCase(record, search) > 0;
    case MatchLessThan:
      return text::compareNoCase(record, search) < 0;
    case MatchMoreOrEqual:
      return text::compareNoCase(record, search) >= 0;
    case MatchLessOrEqual:
      return text::compareNoCase(record, search) <= 0;
    case MatchInsideRange:
      // The record is cut to the length of each limit before comparing, so a limit covers all that
      // begins with it: with upper limit "C", "Cyril" is cut to "C" and lies inside, though the
      // whole word sorts after "C".
      return text::compareNoCase(head(trimmed, clip(search).size()), search) >= 0 &&
             text::compareNoCase(head(trimmed, clip(upper).size()), upper) <= 0;
    case MatchOutsideRange:
      // The exact opposite of the inside test, with the same cuts, so a record falls in one of the
      // two and not in both.
      return text::compareNoCase(head(trimmed, clip(search).size()), search) < 0 ||
             text::compareNoCase(head(trimmed, clip(upper).size()), upper) > 0;
    case MatchBeginsWith:  // as keys see it: "\xc9lodie" begins with "E", one run of the key
      return text::compareKeyPrefix(trimmed, search) == 0;
    case MatchEndsWith:
      return endsWithUpper(record, search);
    case MatchContains:
      // A blank search is contained in nothing. The test comes first because containsUpper would
      // find an empty needle in any text.
      return !clip(search).empty() && containsUpper(record, clip(search));
    case MatchNotContains:
      return clip(search).empty() || !containsUpper(record, clip(search));
    default:
      // Type 0 and the types that have no case here pass every record, so such a criterion
      // excludes nothing.
      return true;
  }
}

// r is the record's value and s the criterion's. t is the upper limit for the ranges and the
// divisor for "begins with"; the other types do not read it.
bool MatchNumber(int type, const Decimal& r, const Decimal& s, const Decimal& t) {
  switch (type) {
    case MatchEquals:
      return r == s;
    case MatchNotEquals:
      return r != s;
    case MatchMoreThan:
      return r > s;
    case MatchLessThan:
      return r < s;
    case MatchMoreOrEqual:
      return r >= s;
    case MatchLessOrEqual:
      return r <= s;
    case MatchInsideRange:
      // Both limits belong to the range. If t is below s nothing lies inside, and the outside test
      // accepts everything.
      return s <= r && r <= t;
    case MatchOutsideRange:
      return r < s || r > t;
    case MatchBeginsWith: {
      // Two numbers begin alike when they agree after the divisor cuts off their last digits. For
      // 1200, BeginsWithDivisor gives 100, so 1257 matches (12 and 12) and 1300 does not (13 and
      // 12). A zero divisor counts as 1, which compares the whole parts.
      const Decimal divisor = t.isZero() ? Decimal(1) : t;
      return truncatedQuotient(r, divisor) == truncatedQuotient(s, divisor);
    }
    case MatchEndsWith: {
      const std::string st = numberText(s);
      const std::string rt = numberText(r);
      // As many characters as the search has are taken from the end: 1025 against 25 gives the
      // tail "25" and matches. A shorter number is taken whole.
      const std::string tail = rt.size() > st.size() ? rt.substr(rt.size() - st.size()) : rt;
      const std::optional<Decimal> read = Decimal::parse(tail);
      // The tail is compared as a number, not as text, and one that cannot be read as a number
      // counts as 0.
      return (read ? *read : Decimal(0)) == s;
    }
    case MatchSameMonth:
    case MatchSameDay:
    case MatchSameYear:
    case MatchSameMonthDay:
    case MatchSameYearMonth: {
      // Both values are taken as day numbers, the form date::fromMDY yields. The parts are
      // compared separately, then combined by type: same month accepts any year, same month and
      // day any year's anniversary.
      const auto rd = static_cast<int32_t>(r.toInt());
      const auto sd = static_cast<int32_t>(s.toInt());
      const bool month = date::month(rd) == date::month(sd);
      const bool day = date::day(rd) == date::day(sd);
      const bool year = date::year(rd) == date::year(sd);
      if (type == MatchSameMonth) return month;
      if (type == MatchSameDay) return day;
      if (type == MatchSameYear) return year;
      if (type == MatchSameMonthDay) return month && day;
      return year && month;
    }
    default:
      return true;
  }
}

// Unlike MatchText, it neither cuts the record at 255 characters nor skips leading spaces. Order,
// range and date types have no case here and pass every record.
bool MatchValue(int type, std::string_view record, std::string_view search) {
  switch (type) {
    case MatchEquals:
      return compareUpper(record, search) == 0;
    case MatchNotEquals:
      return compareUpper(record, search) != 0;
    case MatchBeginsWith:
      // Trailing spaces of the search do not count: "AB  " compares the record's first two
      // characters.
      return compareUpper(head(record, clip(search).size()), search) == 0;
    // Offered for memos too: the memo's text ends with the search value.
    case MatchEndsWith:
      return endsWithUpper(record, search);
    case MatchContains:
      return !clip(search).empty() && containsUpper(record, clip(search));
    case MatchNotContains:
      return clip(search).empty() || !containsUpper(record, clip(search));
    default:
      return true;
  }
}

// Gives the power of ten that removes the trailing zeros: 1200 gives 100, 1250 gives 10, 1257
// gives 1. MatchNumber takes the result as t for "begins with".
Decimal BeginsWithDivisor(const Decimal& value) {
  // Whole values only: a fraction (or zero) has no trailing zero digits to count.
  if (value.isZero()) return Decimal(1);
  // Rounding to no places also makes units() the value itself; 1200.00 held with two places would
  // otherwise show two zeros too many.
  const Decimal whole = value.rounded(0);
  if (whole != value) return Decimal(1);
  int64_t x = whole.units();
  int64_t divisor = 1;
  // Ends because x is not zero here; zero would divide by ten without end and is answered above.
  while (x % 10 == 0) {
    x /= 10;
    divisor *= 10;
  }
  return Decimal(divisor);
}

// Puts the file in key order at a place from which a scan can find the matches, and returns false
// when this key cannot serve. On false keyControl is untouched, and on either answer the variables
// hold their former values again.
bool PositionForMatch(const data::Key& key, int& keyControl, Variable& value, int control, int type) {
  const auto& parts = key.components();
  // The criterion's own variable, compared by address, must lead the key in ascending order;
  // otherwise matching records do not lie together in it.
  if (parts.empty() || parts.front().variable != &value || parts.front().descending) return false;
  // The types whose matches can begin no earlier than the criterion's value. The less-than types
  // start at the front of the key. The rest, such as "ends with" or "same month", are scattered
  // through the order and gain nothing from it.
  const bool fromValue = type == MatchEquals || type == MatchInsideRange || type == MatchBeginsWith ||
                         type == MatchMoreThan || type == MatchMoreOrEqual || type == MatchSameYear ||
                         type == MatchSameYearMonth;
  const bool fromStart = type == MatchLessThan || type == MatchLessOrEqual;
  if (!fromValue && !fromStart) return false;
  // An optional key leaves out the records whose value is blank: a scan that
  // could match them (from the start, or from a blank value) reads the file.
  const bool blank = value.type() == ValueType::String ? text::isBlank(value.text()) : value.number() == Decimal();
  if (key.isOptional() && (fromStart || blank)) return false;

  data::RecordFile& file = key.file();
  // The key's further components are blanked while the start is taken, so no
  // record with the criterion's own value is passed over.
  std::vector<std::string> others;
  for (size_t i = 1; i < parts.size(); ++i) {
    others.push_back(parts[i].variable->text());
    parts[i].variable->clear();
  }
  const std::string typed = value.text();
  // The start moves back to the first day of the period: for 15 March 2004 it is 1 January 2004
  // for the same year and 1 March 2004 for the same year and month. Starting at the typed day
  // would miss earlier days of the period.
  if (type == MatchSameYear || type == MatchSameYearMonth) {
    const auto day = static_cast<int32_t>(value.number().toInt());
    const int month = type == MatchSameYear ? 1 : date::month(day);
    value.setNumber(Decimal(static_cast<int64_t>(date::fromMDY(month, 1, date::year(day)))));
  }
  const int rc = fromValue ? file.setKeyOrderAt(key) : file.setKeyOrder(key);
  // The typed value and the blanked components are put back before rc is looked at, so a failure
  // restores them too.
  value.setText(typed);
  for (size_t i = 1; i < parts.size(); ++i) parts[i].variable->setText(others[i - 1]);
  if (rc != 0) return false;
  // Past its start a "more than" search holds up to the key's end, so it names no control; the
  // other types can leave their range earlier and pass the control on.
  keyControl = (type == MatchMoreThan || type == MatchMoreOrEqual) ? 0 : control;
  return true;
}

// Makes a fresh variable of the same type and size without the value; the caller fills it, as
// AskUpperLimit does through setText.
std::unique_ptr<Variable> VariableLike(const Variable& v) {
  switch (v.type()) {
    case ValueType::String:
      return std::make_unique<StringVariable>(v.size());
    case ValueType::Decimal:
      return std::make_unique<DecimalVariable>(v.size(), v.places());
    case ValueType::Long:
      return std::make_unique<LongVariable>();
    case ValueType::Short:
      return std::make_unique<ShortVariable>();
    case ValueType::Byte:
      return std::make_unique<ByteVariable>();
    case ValueType::Memo:
      return std::make_unique<MemoVariable>(v.size());
    case ValueType::Blob:
      return std::make_unique<BlobVariable>();
  }
  return std::make_unique<StringVariable>(255);
}

// ---- The windows ----

namespace {

constexpr const char* kResource = "S_QBE_RSC";
namespace matchType = win::S_QBE_RSC;
namespace limits = win::S_QBE_RSC::P21_WINDOW;
namespace action = win::S_QBE_RSC::P14_WINDOW;
// Match type t is radio MatchType0 + t.
static_assert(matchType::MatchType17 == matchType::MatchType0 + kMatchTypes - 1);

bool isNumericVariable(const Variable& v) { return v.type() != ValueType::String && v.type() != ValueType::Memo; }

// Fits the match-type window to a kind: only its types' radios, stacked
// without gaps; the group and the window shrink by the rows left out.
void fitMatchTypeWindow(ui::Window& w, SearchFieldKind kind) {
  ui::SetProperty(w, 0, ui::PropText, "Match Type for " + std::string(KindWord(kind)) + " Field");
  std::vector<long> rows;
  rows.reserve(kMatchTypes);
  // All rows are noted before any radio moves, because the moves below overwrite the positions
  // being read.
  for (int t = 0; t < kMatchTypes; ++t) rows.push_back(ui::GetControlPosition(w, matchType::MatchType0 + t).y);
  size_t slot = 0;
  for (int t = 0; t < kMatchTypes; ++t) {
    const int radio = matchType::MatchType0 + t;
    if (!OffersMatchType(kind, t)) {
      ui::SetProperty(w, radio, ui::PropHide, 1L);
      continue;
    }
    ui::ControlPosition p = ui::GetControlPosition(w, radio);
    // The radio takes the next free row and keeps its own column and size. For a Text field type 9
    // is the fourth one offered, so it moves up to row 3.
    p.y = rows[slot++];
    ui::SetControlPosition(w, radio, p);
  }
  const long pitch = rows.size() > 1 ? rows[1] - rows[0] : 10;
  // Relies on evenly spaced rows. A Text field offers 7 of the 18 types, so 11 rows are taken off
  // the group and the window.
  const long shrink = static_cast<long>(kMatchTypes - slot) * pitch;
  ui::ControlPosition group = ui::GetControlPosition(w, matchType::QBE_MatchCaption);
  group.height -= shrink;
  ui::SetControlPosition(w, matchType::QBE_MatchCaption, group);
  ui::SetProperty(w, 0, ui::PropHeight, ui::GetPropertyInt(w, 0, ui::PropHeight) - shrink);
  // Moving down by half the lost height keeps the window's centre where it was.
  ui::SetProperty(w, 0, ui::PropYPos, ui::GetPropertyInt(w, 0, ui::PropYPos) + shrink / 2);
}

}  // namespace

// Returns the chosen type, or -1 when the window is closed without a choice; 0 is a real answer,
// "Ignore this field". OK with nothing changed returns current.
int AskMatchType(SearchFieldKind kind, int current) {
  StringVariable caption(50);
  ui::ModalWindow w(kResource, {.byLabel = {{"QBE:MatchCaption", &caption}}}, "P1$WINDOW");
  int result = current;
  w.open();
  fitMatchTypeWindow(*w, kind);
  caption = MatchTypeCaption(current);
  ui::DisplayControls(*w, 0, 0);
  w.run([&] {
    switch (ui::CurrentEvent()) {
      case ui::Event::OpenWindow:
        // The control number is computed from current, so an unknown type must not select a
        // control outside the radios.
        if (validType(current)) ui::SelectControl(*w, matchType::MatchType0 + current);
        break;
      case ui::Event::Accepted:
        if (ui::CurrentEventControl() == matchType::QBE_MatchCaption) {
          // The choice arrives as the caption's text and is turned back into its number through
          // the table; a text that matches no row leaves the result as it was.
          for (int t = 0; t < kMatchTypes; ++t)
            if (text::compareNoCase(caption.text(), kTypes[t].caption) == 0) result = t;
        } else if (ui::CurrentEventControl() == matchType::OK) {
          // Leaves the loop directly, so the closing cases below, which set -1, do not replace the
          // choice.
          return ui::AfterEvent::LeaveLoop;
        } else if (ui::CurrentEventControl() == matchType::Cancel) {
          w.close();
        }
        break;
      case ui::Event::CloseWindow:
      case ui::Event::CloseDown:
        result = -1;
        break;
      default:
        break;
    }
    return ui::AfterEvent::CarryOutDefault;
  });
  return result;
}

// Edits copies of both limits, so the caller's upper changes only when OK accepts a limit above
// the lower one; the return value says whether it did.
bool AskUpperLimit(std::string_view picture, const Variable& lower, Variable& upper) {
  std::unique_ptr<Variable> low = VariableLike(lower);
  std::unique_ptr<Variable> high = VariableLike(upper);
  low->setText(lower.text());
  high->setText(upper.text());
  // Numbers are compared as numbers only when both sides are numeric; as text, "9" would come
  // after "10".
  const bool numeric = isNumericVariable(lower) && isNumericVariable(upper);
  auto above = [&] {
    // Strictly above: with a lower limit of 10, 10 is refused and 11 accepted.
    if (numeric) return high->number() > low->number();
    return text::compare(text::upper(high->text()), text::upper(low->text())) > 0;
  };
  // A limit below the lower value starts at the lower value.
  if (numeric ? high->number() < low->number() : text::compare(text::upper(high->text()), text::upper(low->text())) < 0)
    high->setText(low->text());

  ui::ModalWindow w(kResource, {.byLabel = {{"QBE:Lower", low.get()}, {"QBE:Upper", high.get()}}}, "P21$WINDOW");
  if (!picture.empty()) {
    ui::SetProperty(*w, limits::QBE_Lower, ui::PropPicture, picture);
    ui::SetProperty(*w, limits::QBE_Upper, ui::PropPicture, picture);
  }
  bool ok = false;
  w.open();
  ui::DisplayControls(*w, 0, 0);
  w.run([&] {
    switch (ui::CurrentEvent()) {
      case ui::Event::OpenWindow:
        ui::SelectControl(*w, limits::QBE_Upper);
        break;
      case ui::Event::Accepted: {
        const int c = ui::CurrentEventControl();
        // The limit is checked both when its field is completed and again on OK; a refusal beeps
        // and returns to the field with the window still open.
        if (c == limits::QBE_Upper || c == limits::OK) {
          if (!above()) {
            ui::SoundBeep(150, 16);
            ui::SelectControl(*w, limits::QBE_Upper);
          } else if (c == limits::OK) {
            upper.setText(high->text());
            ok = true;
            w.close();
          }
        } else if (c == limits::Cancel) {
          w.close();
        }
        break;
      }
      default:
        break;
    }
  });
  return ok;
}

// Without a tag set there is nothing to select into, so the answer is to edit and no window opens.
int AskSearchAction(int tagSet, bool tagsExist) {
  if (tagSet == 0) return ActionEdit;
  ui::ModalWindow w(kResource, {}, "P14$WINDOW");
  w.open();
  if (!tagsExist) {
    const ui::ControlPosition select = ui::GetControlPosition(*w, action::Select);
    const ui::ControlPosition unselect = ui::GetControlPosition(*w, action::Unselect);
    ui::SetProperty(*w, action::Unselect, ui::PropHide, 1L);
    ui::ControlPosition cancel = ui::GetControlPosition(*w, action::Cancel);
    // With no tags there is nothing to unselect: Cancel takes the hidden button's place and the
    // window loses one button step in width. With Select at 60 and Unselect at 110 it becomes 50
    // narrower and moves 25 to the right, which keeps its centre.
    cancel.x = unselect.x;
    cancel.y = unselect.y;
    ui::SetControlPosition(*w, action::Cancel, cancel);
    const long narrower = unselect.x - select.x;
    ui::SetProperty(*w, 0, ui::PropWidth, ui::GetPropertyInt(*w, 0, ui::PropWidth) - narrower);
    ui::SetProperty(*w, 0, ui::PropXPos, ui::GetPropertyInt(*w, 0, ui::PropXPos) + narrower / 2);
  }
  // Stands if the window closes with no button accepted.
  int result = ActionCancel;
  w.run([&] {
    if (ui::CurrentEvent() == ui::Event::OpenWindow) ui::SelectControl(*w, action::Edit);
    if (const int c = ui::AcceptedControl()) {
      // Any accepted control ends the window; one that is not Edit, Select or Unselect counts as
      // Cancel.
      result = c == action::Edit       ? ActionEdit
               : c == action::Select   ? ActionSelect
               : c == action::Unselect ? ActionUnselect
                                       : ActionCancel;
      w.close();
    }
  });
  return result;
}

}  // namespace tolve
