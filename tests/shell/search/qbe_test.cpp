// The query-by-example engine: every match type over text, numbers, dates and
// memos with their edges, the types each kind offers, the key start of a scan
// and the three windows.
#include <gtest/gtest.h>

#include "shell/qbe/qbe.h"
#include "test_search.h"
#include "windows/S_QBE_RSC.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

namespace match_type = win::S_QBE_RSC;
namespace qbe_action = win::S_QBE_RSC::P14_WINDOW;
namespace qbe_limits = win::S_QBE_RSC::P21_WINDOW;

// One row shape serves two tables: the MatchText test passes all four operands, while the
// MatchValue test leaves upper empty and never passes it.
struct TextCase {
  int type;
  const char* record;
  const char* search;  // upper-case, as the search form saves it
  // Filled only in the two range types, where both bounds belong to the range. The record is cut
  // to the bound's length first, so "Dunn" becomes "D" and still lies inside B to D, while "Evans"
  // becomes "E" and falls outside.
  const char* upper;
  bool matches;
};

// Each row is a separate expectation in one table, so a rule that changes shows up as the rows it
// breaks. Where two rules differ only in the handling of spaces, letter case or accents, the same
// words are used under both types to show the difference.
TEST(MatchText, EveryTypeOnText) {
  const TextCase cases[] = {
      // Equals ignores case, the record's leading and trailing spaces; Does not equal counts leading spaces.
      {MatchEquals, " smith", "SMITH", "", true},
      {MatchEquals, "smith     ", "SMITH", "", true},
      {MatchEquals, "smithy", "SMITH", "", false},
      {MatchNotEquals, " smith", "SMITH", "", true},
      {MatchNotEquals, "Smith", "SMITH", "", false},
      {MatchMoreThan, "b", "A", "", true},
      {MatchMoreThan, "a", "A", "", false},
      {MatchLessThan, "a", "B", "", true},
      {MatchMoreOrEqual, "abc", "ABC", "", true},
      {MatchLessOrEqual, "abd", "ABC", "", false},
      // Begins with: empty matches all; the record's leading spaces are dropped first.
      {MatchBeginsWith, "Osmond", "", "", true},
      {MatchBeginsWith, "Smith", "SM", "", true},
      {MatchBeginsWith, "SMALL", "SM", "", true},
      {MatchBeginsWith, " Smith", "SM", "", true},
      {MatchBeginsWith, "Osmond", "SM", "", false},
      {MatchBeginsWith, "\xc9lodie", "EL", "", true},  // as keys see it: one run of the key
      {MatchBeginsWith, "Elodie", "\xc9L", "", true},
      {MatchBeginsWith, "Emile", "EL", "", false},
      // Ranges: each bound compares with the record cut to the bound's length.
      {MatchInsideRange, "Brown", "B", "D", true},
      {MatchInsideRange, "carl", "B", "D", true},
      {MatchInsideRange, "Dunn", "B", "D", true},
      {MatchInsideRange, "Ames", "B", "D", false},
      {MatchInsideRange, "Evans", "B", "D", false},
      {MatchOutsideRange, "Ames", "B", "D", true},
      {MatchOutsideRange, "Evans", "B", "D", true},
      {MatchOutsideRange, "Carl", "B", "D", false},
      // Order and ranges as keys sort: accented letters with their base letter.
      {MatchLessThan, "\xc9mile", "F", "", true},
      {MatchMoreThan, "\xc9mile", "F", "", false},
      {MatchInsideRange,
       "\xc7"
       "a",
       "B", "D", true},
      {MatchOutsideRange,
       "\xd8"
       "degaard",
       "N", "P", false},
      {MatchEndsWith, "Johnson   ", "SON", "", true},
      {MatchEndsWith, "Jonsen", "SON", "", false},
      {MatchEndsWith, "on", "SON", "", false},
      {MatchEndsWith, "anything", "", "", true},
      // Contains: an empty text is never found.
      {MatchContains, "Mary Smith", "SMI", "", true},
      {MatchContains, "Mary Smith", "", "", false},
      {MatchContains, "Mary Smith", "SMITH   ", "", true},
      {MatchNotContains, "Mary Smith", "", "", true},
      {MatchNotContains, "Mary Smith", "XYZ", "", true},
      {MatchNotContains, "Mary Smith", "SMI", "", false},
      // Types that do not apply to text, and numbers outside 0-17, match every record.
      {MatchIgnoreField, "x", "Y", "", true},
      {MatchSameYear, "x", "Y", "", true},
      {18, "x", "Y", "", true},
      {-1, "x", "Y", "", true},
  };
  // EXPECT instead of ASSERT lets the loop go on after a mismatch, and the streamed operands tell
  // which row failed, since all rows share one source line.
  for (const TextCase& c : cases)
    EXPECT_EQ(MatchText(c.type, c.record, c.search, c.upper), c.matches)
        << "type " << c.type << " record '" << c.record << "' search '" << c.search << "'";
}

// Dates travel as Decimal too, so numbers and dates share this row and the one function under
// test.
struct NumberCase {
  int type;
  // The meaning of third depends on the type: the upper bound for the range types, the divisor for
  // "Begins with", and 0 where the type has no use for it.
  Decimal record, search, third;
  bool matches;
};

TEST(MatchNumber, EveryTypeOnNumbersAndDates) {
  // The four dates are chosen so that pairs agree in some parts only. This one is the record in
  // nearly all the date rows, and the others each share a different part with it.
  const Decimal march15 = date::fromMDY(3, 15, 2023);
  // Shares only the month with 15 March 2023. It must match by month alone and fail by day, by
  // year, and by year and month together.
  const Decimal march1of2020 = date::fromMDY(3, 1, 2020);
  // Shares the day and the year but not the month, so a month-and-day comparison that looked at
  // the day alone would wrongly accept it.
  const Decimal july15 = date::fromMDY(7, 15, 2023);
  // Same year and month with another day, which shows that the day plays no part in
  // MatchSameYearMonth.
  const Decimal march20 = date::fromMDY(3, 20, 2023);
  // "Begins with" on numbers compares whole quotients: 1299 / 100 and 1200 / 100 both give 12 and
  // match, while 1300 gives 13 and 1199 gives 11. For "Ends with", 10.50 ends with 0.5, so a
  // trailing zero in the decimals must not count. The last two rows use types that have no meaning
  // for numbers and therefore accept every record.
  const NumberCase cases[] = {
      {MatchEquals, 5, 5, 0, true},
      {MatchEquals, Decimal::fromUnits(500, 2), 5, 0, true},
      {MatchNotEquals, 5, 6, 0, true},
      {MatchMoreThan, 6, 5, 0, true},
      {MatchLessThan, 5, 5, 0, false},
      {MatchMoreOrEqual, 5, 5, 0, true},
      {MatchLessOrEqual, 6, 5, 0, false},
      {MatchInsideRange, 7, 3, 7, true},
      {MatchInsideRange, 8, 3, 7, false},
      {MatchOutsideRange, 2, 3, 7, true},
      {MatchOutsideRange, 5, 3, 7, false},
      // Begins with: the third operand is the divisor of the typed value.
      {MatchBeginsWith, 1200, 1200, 100, true},
      {MatchBeginsWith, 1299, 1200, 100, true},
      {MatchBeginsWith, 1300, 1200, 100, false},
      {MatchBeginsWith, 1199, 1200, 100, false},
      {MatchBeginsWith, Decimal::fromUnits(125, 1), 12, 1, true},
      {MatchBeginsWith, 13, 12, 1, false},
      {MatchBeginsWith, 0, 0, 0, true},  // a zero divisor counts as 1
      {MatchEndsWith, 1234, 34, 0, true},
      {MatchEndsWith, 34, 34, 0, true},
      {MatchEndsWith, 340, 34, 0, false},
      {MatchEndsWith, Decimal::fromUnits(1050, 2), Decimal::fromUnits(5, 1), 0, true},
      {MatchSameMonth, march15, march1of2020, 0, true},
      {MatchSameDay, march15, march1of2020, 0, false},
      {MatchSameYear, march15, march1of2020, 0, false},
      {MatchSameDay, march15, july15, 0, true},
      {MatchSameYear, march15, july15, 0, true},
      {MatchSameMonthDay, march15, july15, 0, false},
      {MatchSameMonthDay, march15, date::fromMDY(3, 15, 1990), 0, true},
      {MatchSameYearMonth, march15, march20, 0, true},
      {MatchSameYearMonth, march15, march1of2020, 0, false},
      {MatchSameMonth, 0, march15, 0, false},  // no date
      {MatchContains, 1, 2, 0, true},
      {MatchNotContains, 1, 2, 0, true},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(MatchNumber(c.type, c.record, c.search, c.third), c.matches)
        << "type " << c.type << " record " << c.record.toString() << " search " << c.search.toString();
}

// The divisor is the power of ten made by the trailing zeros of the typed whole number, which
// MatchNumber then takes as its third operand. Stripping zeros by repeated division would never
// finish for 0, so 0 has a fixed answer of 1.
TEST(MatchNumber, BeginsWithDivisorEndsForEveryValue) {
  // 1200 gives 100 because two zeros can be taken off, and -300 shows that the sign does not
  // matter. 12.5 gives 1, as a fraction has no zeros to strip, and 1200.00 gives 100 like plain
  // 1200, so stored decimals do not add to the divisor.
  const std::pair<Decimal, int64_t> cases[] = {
      {1200, 100},
      {12, 1},
      {1000, 1000},
      {-300, 100},
      {0, 1},
      {Decimal::fromUnits(125, 1), 1},
      {Decimal::fromUnits(120000, 2), 100},
  };
  for (const auto& [value, divisor] : cases) EXPECT_EQ(BeginsWithDivisor(value), Decimal(divisor)) << value.toString();
}

// Memos follow rules of their own: letter case is ignored, but leading spaces count even for
// Equals, where MatchText drops them. The last row shows a comparison type that memos do not
// support: "a" is not above "B", yet the record matches, because an unsupported type filters
// nothing.
TEST(MatchValue, MemoTypes) {
  const TextCase cases[] = {
      {MatchEquals, "hello world", "HELLO WORLD", "", true},
      {MatchEquals, " hello world", "HELLO WORLD", "", false},
      {MatchNotEquals, " hello world", "HELLO WORLD", "", true},
      {MatchBeginsWith, "Hello world", "HEL", "", true},
      {MatchBeginsWith, "Hello world", "", "", true},
      {MatchEndsWith, "Hello world", "WORLD", "", true},
      {MatchEndsWith, "Hello world", "HELLO", "", false},
      {MatchContains, "call back\r\nin MAY", "MAY", "", true},
      {MatchContains, "call back", "", "", false},
      {MatchNotContains, "call back", "", "", true},
      {MatchNotContains, "call back", "BACK", "", false},
      {MatchMoreThan, "a", "B", "", true},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(MatchValue(c.type, c.record, c.search), c.matches) << "type " << c.type << " '" << c.record << "'";
}

// Ties each field kind to the types its window may offer, to the type a fresh criterion starts
// with, and to the sign shown for a type.
TEST(MatchTypes, KindsOfferTheirTypesWithDefaultsAndGlyphs) {
  using K = SearchFieldKind;
  struct Row {
    K kind;
    // Samples, not full lists: a number missing from both is simply not checked here. They sit
    // mostly at the edges between groups of types, such as 8 offered and 9 refused for a plain
    // number.
    std::vector<int> offered, refused;
    int defaultType;
  };
  const Row rows[] = {
      {K::String, {0, 9, 12}, {13, 17}, MatchBeginsWith},
      {K::Number, {0, 7, 8}, {9, 10, 13}, MatchEquals},
      {K::Picture, {9, 10}, {11, 13}, MatchEquals},
      {K::Date, {0, 8, 13, 17}, {9, 10, 11, 12}, MatchIgnoreField},
      {K::Text, {0, 1, 2, 9, 10, 11, 12}, {3, 7, 13}, MatchContains},
      {K::Check, {0, 1, 2}, {3, 9}, MatchEquals},
      {K::Option, {0, 1, 2}, {3, 9}, MatchEquals},
      {K::None, {}, {0, 1}, MatchIgnoreField},
  };
  // The kind word and type number are streamed because the inner loops repeat one expectation for
  // many pairs.
  for (const Row& r : rows) {
    for (int t : r.offered) EXPECT_TRUE(OffersMatchType(r.kind, t)) << KindWord(r.kind) << " " << t;
    for (int t : r.refused) EXPECT_FALSE(OffersMatchType(r.kind, t)) << KindWord(r.kind) << " " << t;
    EXPECT_EQ(DefaultMatchTypeOf(r.kind), r.defaultType) << KindWord(r.kind);
  }
  // Type 0 and the first number past the last type, 18, both give an empty glyph, so a caller can
  // pass either without a range check.
  EXPECT_EQ(MatchTypeGlyph(0), "");
  EXPECT_EQ(MatchTypeGlyph(1), "=");
  EXPECT_EQ(MatchTypeGlyph(2), "\xB9");
  EXPECT_EQ(MatchTypeGlyph(12), "\xDA");
  EXPECT_EQ(MatchTypeGlyph(13), "m");
  EXPECT_EQ(MatchTypeGlyph(17), "Y");
  EXPECT_EQ(MatchTypeGlyph(18), "");
  // Glyph and font belong together: the sign of type 12 is drawn in Symbol, while 13 begins the
  // date types, whose signs are plain letters in System. Changing one table without the other
  // would show the wrong character.
  EXPECT_EQ(MatchGlyphFont(12), "Symbol");
  EXPECT_EQ(MatchGlyphFont(13), "System");
  EXPECT_EQ(MatchTypeCaption(7), "Inside range starting with this");
}

// Adds nothing to the fixture; the separate name gives these tests their own suite while keeping
// its clean MAIL file and tag data.
class KeyStart : public SearchTest {};

TEST_F(KeyStart, StartsInTheKeyAndSetsTheControlThatEndsTheScan) {
  // The dates surround the typed 6 May 2023: A lies in the year before, B earlier in the same
  // year, C later in it, and D in the next year. The first name read therefore tells where the
  // scan began.
  addNames({{"A", "One", date::fromMDY(12, 31, 2022)},
            {"B", "Two", date::fromMDY(2, 1, 2023)},
            {"C", "Three", date::fromMDY(8, 9, 2023)},
            {"D", "Four", date::fromMDY(1, 1, 2024)}});
  AcquireFile(MAIL);
  struct Case {
    int type;
    bool starts;
    // 7 is the control number handed in, given back when that control's value ends the scan. 0
    // means that no control ends it, as for MatchMoreThan, which runs to the end of the key. 99 is
    // the test's own mark for a variable left untouched.
    int keyControl;
    const char* first;  // the first record read, "" when not started
  };
  const int32_t typed = date::fromMDY(5, 6, 2023);
  const Case cases[] = {
      {MatchSameYear, true, 7, "B"},       // from 1 January of the typed year
      {MatchSameYearMonth, true, 7, "C"},  // from the first of May: the next is August
      {MatchEquals, true, 7, "C"},        {MatchMoreThan, true, 0, "C"},
      {MatchLessThan, false, 99, ""},  // the optional key leaves blank dates out: the file is read
      {MatchNotEquals, false, 99, ""},    {MatchSameMonth, false, 99, ""},
  };
  for (const Case& c : cases) {
    MAIL.clear();
    MAIL.Date = typed;
    // Set again in each round, so that a call which gives no start must be seen to leave it alone
    // rather than keep a value from the round before.
    int keyControl = 99;
    EXPECT_EQ(PositionForMatch(MAIL.KeyDate, keyControl, MAIL.Date, 7, c.type), c.starts) << c.type;
    EXPECT_EQ(keyControl, c.keyControl) << c.type;
    // MatchSameYear has to start at 1 January although 6 May was typed, so the start value must
    // not remain in the field that still holds the criterion.
    EXPECT_EQ(MAIL.Date.value(), typed) << "the criterion keeps the typed date, type " << c.type;
    if (c.starts) {
      // ASSERT, because without a record the name compared next would be meaningless.
      ASSERT_EQ(MAIL.next(), 0);
      EXPECT_EQ(MAIL.FirstName.trimmed(), c.first) << c.type;
    }
  }
  // A key whose first component is another field gives no start.
  int keyControl = 0;
  EXPECT_FALSE(PositionForMatch(MAIL.KeyFirstName, keyControl, MAIL.Date, 7, MatchEquals));
  ReleaseFile(MAIL);
}

// ---- The windows ----

TEST(QbeWindows, MatchTypeWindowOffersTheKindsTypesWithoutGaps) {
  Script script;
  int result = 0;
  script.on(kMatchTypeWindow)
      .check([](ui::Window& w) {
        EXPECT_EQ(w.property(0, ui::PropText), "Match Type for DATE Field");
        // Adding t to MatchType0 relies on the radio controls being numbered in the order of the
        // types.
        for (int t = 9; t <= 12; ++t) EXPECT_FALSE(w.isVisible(match_type::MatchType0 + t)) << t;
        EXPECT_TRUE(w.isVisible(match_type::MatchType15));
        // The first date type sits where the first hidden radio was.
        EXPECT_EQ(w.propertyInt(match_type::MatchType13, ui::PropYPos), 14 + 10 * 9);
        // MatchLessOrEqual is passed as the current type below, and its radio must come up chosen.
        EXPECT_TRUE(w.isChecked(match_type::MatchType6));  // the current type is chosen
      })
      .press(match_type::MatchType15)
      .press(match_type::OK);
  expectOk(ui::headless::run(script, [&] { result = AskMatchType(SearchFieldKind::Date, MatchLessOrEqual); }));
  EXPECT_EQ(result, MatchSameYear);

  // Another radio is pressed before Cancel to show that the choice is dropped. The answer is -1
  // because 0 is itself a type that can be chosen.
  Script cancelled;
  cancelled.on(kMatchTypeWindow).press(match_type::MatchType1).press(match_type::Cancel);
  expectOk(ui::headless::run(cancelled, [&] { result = AskMatchType(SearchFieldKind::Check, 0); }));
  EXPECT_EQ(result, -1);
}

TEST(QbeWindows, UpperLimitMustBeAboveTheLower) {
  DecimalVariable lower(7, 0), upper(7, 0);
  // Only the lower limit gets a value; the window is then expected to propose that 10 as the upper
  // limit.
  lower = Decimal(10);
  Script script;
  bool ok = false;
  script.on(kUpperLimitWindow)
      .check([](ui::Window& w) { EXPECT_EQ(std::string(text::trim(w.control(qbe_limits::QBE_Upper)->shown)), "10"); })
      .type(qbe_limits::QBE_Upper, "5")
      .press(qbe_limits::OK)  // refused: the window stays
      .type(qbe_limits::QBE_Upper, "20")
      .press(qbe_limits::OK);
  expectOk(ui::headless::run(script, [&] { ok = AskUpperLimit("@n7", lower, upper); }));
  EXPECT_TRUE(ok);
  EXPECT_EQ(upper.value(), Decimal(20));
  // Typing 5 beeps once and pressing OK on it beeps again; 20 is above 10 and adds no beep.
  EXPECT_EQ(script.beeps(), 2);  // the entry and OK

  // Cancel keeps the stored limit.
  StringVariable low(15), high(15);
  low = "b";
  high = "D";
  Script cancelled;
  cancelled.on(kUpperLimitWindow).type(qbe_limits::QBE_Upper, "x").press(qbe_limits::Cancel);
  expectOk(ui::headless::run(cancelled, [&] { ok = AskUpperLimit("@s15", low, high); }));
  // ok is still true from the first run, so false can only come from the cancelled call.
  EXPECT_FALSE(ok);
  EXPECT_EQ(high.trimmed(), "D");
}

TEST(QbeWindows, SearchActionWindowWithAndWithoutTags) {
  int result = -1;
  // A script without steps: with no tag set there is nothing to select into, so the answer must
  // come without any window to press in.
  Script none;  // tag set 0: Edit without a window
  expectOk(ui::headless::run(none, [&] { result = AskSearchAction(0, true); }));
  EXPECT_EQ(result, ActionEdit);

  Script noTags;
  noTags.on(kActionWindow)
      .check([](ui::Window& w) {
        EXPECT_FALSE(w.isVisible(qbe_action::Unselect));
        // Unselect is hidden when nothing is tagged, and Cancel moves up so that no gap is left.
        EXPECT_EQ(w.propertyInt(qbe_action::Cancel, ui::PropXPos), 114);  // Cancel in the third place
      })
      .press(qbe_action::Cancel);
  expectOk(ui::headless::run(noTags, [&] { result = AskSearchAction(NamesTagTable, false); }));
  EXPECT_EQ(result, ActionCancel);

  Script tags;
  tags.on(kActionWindow).press(qbe_action::Unselect);
  expectOk(ui::headless::run(tags, [&] { result = AskSearchAction(NamesTagTable, true); }));
  EXPECT_EQ(result, ActionUnselect);
}

}  // namespace
}  // namespace tolve::testing
