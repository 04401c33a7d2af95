#pragma once
// Query by example: the match types a search form offers for each kind of
// criteria control, the tests of one criterion against a record's value, the
// key start of a scan, and the three small windows of the search forms
// (resources/windows/S_QBE_RSC.win): the match type, the upper limit of a
// range and "What do you want to do?".
//
// The engine keeps no state between calls; the criteria, their saved values,
// the upper limits and the scan belong to the search form (shell/search).
//
// Text operands arrive upper-cased (the search form saves them so); the
// tests upper-case only the record's value. Numbers, dates (day numbers),
// pictures and check boxes are compared exactly as decimals.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/values/decimal.h"
#include "platform/values/variable.h"

namespace tolve {

// The 18 match types.
enum MatchType : int {
  MatchIgnoreField = 0,
  MatchEquals = 1,
  MatchNotEquals = 2,
  MatchMoreThan = 3,
  MatchLessThan = 4,
  MatchMoreOrEqual = 5,
  MatchLessOrEqual = 6,
  MatchInsideRange = 7,
  MatchOutsideRange = 8,
  MatchBeginsWith = 9,
  MatchEndsWith = 10,
  MatchContains = 11,
  MatchNotContains = 12,
  MatchSameMonth = 13,      // in this month of each year
  MatchSameDay = 14,        // on this day of each month
  MatchSameYear = 15,       // in this year
  MatchSameMonthDay = 16,   // on this month + day
  MatchSameYearMonth = 17,  // in this year + month
};
constexpr int kMatchTypes = 18;

// The kind of a criteria control (0: the control is no criterion).
enum class SearchFieldKind : int {
  None = 0,
  String = 1,
  Number = 2,
  Picture = 3,
  Date = 4,
  Text = 5,
  Check = 6,
  Option = 7
};

// "Equals this" (the radio's value), "&Equals this" (its text); empty outside 0-17.
std::string_view MatchTypeCaption(int type);
std::string_view MatchTypeRadioText(int type);
// The one-character glyph shown left of a criterion (empty for type 0 and
// outside 0-17), and its face: "Symbol" for types 0-12, "System" for 13-17.
std::string MatchTypeGlyph(int type);
std::string_view MatchGlyphFont(int type);

// The match types a kind offers, its default (given to a value typed before a
// type was chosen; 0 for dates, whose typed value is then erased) and the word
// of the match-type window's caption ("STRING"...).
bool OffersMatchType(SearchFieldKind kind, int type);
int DefaultMatchTypeOf(SearchFieldKind kind);
std::string_view KindWord(SearchFieldKind kind);
// Kinds compared as numbers (NUMBER, PICTURE, DATE, CHECK).
bool IsNumericKind(SearchFieldKind kind);

// Text fields and drop lists: `record` is the record's value; `search` and
// `upper` are upper-case. Trailing spaces never matter.
bool MatchText(int type, std::string_view record, std::string_view search, std::string_view upper);
// Numbers, dates, pictures and check boxes: `third` is the upper limit
// (types 7 and 8) or the divisor of "Begins with" (type 9).
bool MatchNumber(int type, const Decimal& record, const Decimal& search, const Decimal& third);
// Memo text.
bool MatchValue(int type, std::string_view record, std::string_view search);

// The divisor of "Begins with" on a number: 1200 gives 100 (matching 1200 up
// to 1299), 12 gives 1; 0 and fractions give 1.
Decimal BeginsWithDivisor(const Decimal& value);

// Starts the scan of `key`'s file in the key's order where the criterion
// lets it (`value` is the criterion's field in the record buffer, holding the
// typed value; `key`'s first component). True when it did; `keyControl` is
// then the control whose failing test ends the scan (0: none). False, and
// nothing done, for the other types, and where `key` is optional and the
// records it leaves out (blank values) could match: "less than" either kind,
// or a blank criterion.
bool PositionForMatch(const data::Key& key, int& keyControl, Variable& value, int control, int type);

// ---- The windows ----

// The match-type window for a kind: the chosen type, or -1 when it was
// cancelled or closed.
int AskMatchType(SearchFieldKind kind, int current);
// The upper-limit window: `lower` is the criterion's value, `upper` the
// stored limit (a variable of the criterion's type), both shown through
// `picture`. True after OK with the new limit in `upper`; false (and `upper`
// unchanged) after Cancel or closing. A limit not above the lower one is
// refused with the beep.
bool AskUpperLimit(std::string_view picture, const Variable& lower, Variable& upper);
// "What do you want to do?": 0 Cancel, 1 Edit, 2 Select, 3 Unselect. With tag
// set 0 it answers 1 at once; without tags "&Unselect" is not offered.
int AskSearchAction(int tagSet, bool tagsExist);
enum SearchAction : int { ActionCancel = 0, ActionEdit = 1, ActionSelect = 2, ActionUnselect = 3 };

// A fresh variable of the same type and size as `v` (blank or zero).
std::unique_ptr<Variable> VariableLike(const Variable& v);

}  // namespace tolve
