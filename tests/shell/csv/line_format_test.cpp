// Building a line from fields by kind and taking its fields back out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/values/date.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/globals.h"

namespace tolve {
namespace {

using Fields = std::vector<std::pair<int, std::string>>;

// Runs takeField until it returns 0 and keeps each kind with its text. takeField moves pos itself
// and reuses field, so the text is copied before the next call. For "a,,b" the loop yields three
// pairs, the middle one with empty text.
Fields splitAll(std::string_view line) {
  Fields out;
  size_t pos = 0;
  std::string field;
  for (int kind; (kind = data::csv::takeField(line, pos, field)) != 0;) out.emplace_back(kind, field);
  return out;
}

TEST(CsvSplit, TakesFieldsByTheLineRules) {
  struct Case {
    const char* line;
    // In the expected pairs, 1 marks a field that began with a quote and 2 a bare one. The kind is
    // what tells an empty quoted field, {1, ""}, from nothing between two commas, {2, ""}.
    Fields fields;
  } cases[] = {
      {R"("Smith",12.50,"10/31/59")", {{1, "Smith"}, {2, "12.50"}, {1, "10/31/59"}}},
      {R"("Jones, Inc",x)", {{1, "Jones, Inc"}, {2, "x"}}},
      {R"("say ""hi""","""",)", {{1, R"(say "hi")"}, {1, "\""}}},
      {"a,,b", {{2, "a"}, {2, ""}, {2, "b"}}},
      {"a,b,", {{2, "a"}, {2, "b"}}},  // a comma at the end makes no extra field
      {"\"\",\"  lead\"", {{1, ""}, {1, "  lead"}}},
      {"\"memo 1\r\nmemo 2\",3", {{1, "memo 1\r\nmemo 2"}, {2, "3"}}},
      // Quotes that were never doubled are taken as they are unless a comma follows.
      {R"("He said "hi" there",5)", {{1, R"(He said "hi" there)"}, {2, "5"}}},
      {R"("a"  ,"b"   )", {{1, "a"}, {1, "b"}}},
      {R"(5'10",x)", {{2, R"(5'10")"}, {2, "x"}}},
      {"\"open to the end   ", {{1, "open to the end"}}},
      {"plain   ", {{2, "plain"}}},
      {"   ", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitAll(c.line), c.fields) << c.line;
}

TEST(CsvSplit, QuoteTrackerAgreesWhereALineBreakBelongsToAField) {
  // A quote closes a field if nothing but spaces follows it up to the break. In "a" b the text
  // after the second quote shows it was part of the value, so the field is open again. In x"y the
  // field began bare, so its quote opens nothing.
  struct Case {
    const char* before;  // the line up to a line break
    bool open;
  } cases[] = {
      {"\"abc", true}, {"\"abc\"", false}, {"\"a\"\"", true},  {"\"a\"  ", false},       {"x,\"a,b", true},
      {"x\"y", false}, {"\"a\" b", true},  {"\"a\",\"", true}, {"\"He said \"hi", true}, {"", false},
  };
  for (const Case& c : cases) {
    // The tracker carries its state from one character to the next, so each case needs a fresh
    // one.
    data::csv::QuoteTracker t;
    for (char ch : std::string(c.before)) t.feed(ch);
    EXPECT_EQ(t.open(), c.open) << c.before;
  }
}

class CsvLine : public ::testing::Test {
 protected:
  CsvTempDir dir;
  std::string built() const { return CsvCurrentLine(); }
};

TEST_F(CsvLine, WritesEachKindAndReadsItBack) {
  StringVariable name(20), empty(10), lead(10);
  DecimalVariable amount(7, 2);
  LongVariable born;
  name = "Smith";
  lead = "  x";
  amount = Decimal::fromUnits(1250, 2);
  born = date::fromMDY(10, 31, 1959);
  CsvClearLine();
  CsvAppendField(name, "@s20");
  CsvAppendField(amount, "@n-10.2");
  CsvAppendField(born, "@d1");
  CsvAppendField(empty, "@s10");
  CsvAppendField(lead, "@S10   ");
  EXPECT_EQ(built(), R"("Smith",12.50,"10/31/59","","  x")");
  // The position counts from 1 and, after appending, stands one past the last character built.
  EXPECT_EQ(CsvLinePosition.value(), static_cast<int64_t>(built().size()) + 1);

  // Reading shares CsvLinePosition with building, so it has to be set back to the first character
  // before the first CsvNextField.
  CsvLinePosition = 1;
  const std::pair<int, std::string> expected[] = {{1, "Smith"}, {2, "12.50"}, {1, "10/31/59"}, {1, ""}, {1, "  x"}};
  for (const auto& [kind, text] : expected) {
    EXPECT_EQ(CsvNextField(), kind);
    EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), text);
  }
  EXPECT_EQ(CsvNextField(), 0);
  // Running off the end sets the position to 0, and a further call at 0 reports no field again
  // instead of starting over at the first one.
  EXPECT_EQ(CsvLinePosition.value(), 0);
  EXPECT_EQ(CsvNextField(), 0);
}

TEST_F(CsvLine, QuotesInsideValuesAreDoubledAndLineBreaksKept) {
  StringVariable nick(20), pattern(10);
  MemoVariable notes(200);
  nick = R"(O"Brien)";
  notes = "first line\r\nsecond \"quoted\" line";
  pattern = "5551234";
  CsvClearLine();
  CsvAppendField(nick, "@s20");
  CsvAppendField(notes, "@s200");
  CsvAppendField(pattern, "@P###-####P");
  EXPECT_EQ(built(), "\"O\"\"Brien\",\"first line\r\nsecond \"\"quoted\"\" line\",\"555-1234\"");
}

TEST_F(CsvLine, ANumberPictureOnlyMarksTheKindAndAFormattedFieldKeepsItsSpaces) {
  DecimalVariable amount(7, 2);
  StringVariable time(5);
  amount = Decimal::fromUnits(-1250, 2);
  CsvClearLine();
  // The picture asks for a dollar sign, yet the line gets the plain -12.50: a number picture makes
  // the field bare and does not format it.
  CsvAppendField(amount, "@n$-12.2");
  CsvAppendField(time, "@P##:##P");  // blank: as wide as the picture
  EXPECT_EQ(built(), R"(-12.50,"     ")");
}

TEST_F(CsvLine, HeadingNamesWithBracketsAreMadeSafeAndTheValueKept) {
  StringVariable label(50);
  // With the heading flag set, a name holding "[" loses its brackets and commas: in the second
  // case "[" and "," come out as "_", the inner "]" as a space, and the last "]" leaves nothing at
  // the end.
  const char* cases[][2] = {
      {"MAI:FirstName", "\"MAI:FirstName\""},
      {"L[1], total]", "\"L_1 _ total\""},
      {"Phone, home", "\"Phone, home\""},  // no "[": left as it is
  };
  for (const auto& c : cases) {
    label = c[0];
    CsvClearLine();
    CsvAppendField(label, "@s50", true);
    EXPECT_EQ(built(), c[1]);
    // The caller's variable must still hold the original name, so the replacing may not be done in
    // place.
    EXPECT_EQ(label.trimmed(), c[0]);
  }
}

TEST_F(CsvLine, EmptyOrUnsafeNumberFieldsNeverShiftTheColumns) {
  StringVariable ext(3), odd(20), name(10);
  odd = "1,234";
  name = "Ann";
  CsvClearLine();
  // The blank field adds no characters, but the next append must still write its comma. Emptiness
  // of the line therefore cannot serve as the sign that no field was added yet.
  CsvAppendField(ext, "@N3");   // blank: an empty first field
  CsvAppendField(odd, "@n10");  // a comma in a bare field would split it
  CsvAppendField(name, "@s10");
  EXPECT_EQ(built(), R"(,"1,234","Ann")");
  CsvLinePosition = 1;
  EXPECT_EQ(CsvNextField(), 2);
  EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), "");
  // The field was appended under a number picture but comes back as kind 1, because its comma
  // forced quotes.
  EXPECT_EQ(CsvNextField(), 1);
  EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), "1,234");
  EXPECT_EQ(CsvNextField(), 1);
  EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), "Ann");
}

TEST_F(CsvLine, DeformatGivesTheBareValueOncePerField) {
  struct Case {
    const char* field;
    const char* picture;
    std::string bare;
  } cases[] = {
      {"10/31/59", "@d1", std::to_string(date::fromMDY(10, 31, 1959))},
      {"12/25/1999", "@D1", std::to_string(date::fromMDY(12, 25, 1999))},
      {"", "@d1", "0"},
      {"not a date", "@d1", "0"},
      {"555-1234", "@P###-####P", "5551234"},
      {"10:30", "@P##:##P", "1030"},
      {"Smith, Jr", "@s20", "Smith, Jr"},
      {"$12.50", "@n-10.2", "$12.50"},
  };
  StringVariable source(40);
  for (const Case& c : cases) {
    source = c.field;
    CsvClearLine();
    // The source is written as text whatever picture the case tests, so it is read back as a
    // quoted field, and CsvDeformatField then converts the shared field buffer in place.
    CsvAppendField(source, "@s40");
    CsvLinePosition = 1;
    ASSERT_EQ(CsvNextField(), 1);
    CsvDeformatField(c.picture);
    EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), c.bare) << c.field << " " << c.picture;
    // Converting twice would take the day number from the first call for date text.
    CsvDeformatField(c.picture);  // a second target of the same column: no second conversion
    EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), c.bare);
  }
}

}  // namespace
}  // namespace tolve
