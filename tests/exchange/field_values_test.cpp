// How a column's text becomes a field's value, and that every label the
// transfers offer names a field of its file.
#include <gtest/gtest.h>

#include "exchange/catalogues.h"
#include "exchange/field_values.h"
#include "shell/dictionary/dictionary.h"

namespace tolve {
namespace {

// Reading stops where the number does: "12/25/1999" gives 12, and "12e" drops its unfinished
// exponent. Text with no number at its start gives 0. A value too small to hold, 1e-60, becomes 0,
// while one too large, 1e41, throws.
TEST(FieldValues, ANumberIsTakenFromTheStartOfTheText) {
  struct Case {
    const char* text;
    const char* number;
  } cases[] = {
      {"12.5", "12.5"},     {"  -7", "-7"},   {".5", "0.5"},  {"1e3", "1000"}, {"2.5E-2", "0.025"},
      {"12/25/1999", "12"}, {"$12.50", "0"},  {"", "0"},      {"12e", "12"},   {"-", "0"},
      {"1,234", "1"},       {"0.000e5", "0"}, {"1e-60", "0"}, {"007", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), *Decimal::parse(c.number)) << c.text;
  EXPECT_THROW(LeadingNumber("1e41"), DecimalOverflow);
}

// The web shop's amounts: a dollar sign and grouping commas go, anything that
// is not such an amount is read as it stands.
TEST(FieldValues, AnAmountLosesItsDollarSignAndGroupingCommas) {
  // A comma goes only when exactly three digits follow it and at most three stand before it. So
  // "1,2345" stops at its comma and gives 1, while "$1,234,56" loses the first comma, keeps the
  // second and gives 1234.
  struct Case {
    const char* text;
    const char* number;
  } cases[] = {
      {"$125.50", "125.50"},
      {" $1,234.50", "1234.50"},
      {"-$5", "-5"},
      {"$-5.25", "-5.25"},
      {"1,234,567", "1234567"},
      {"1,2", "1"},
      {"12345,678", "12345"},
      {"1,2345", "1"},
      {"$", "0"},
      {"$abc", "0"},
      {"USD 5", "0"},
      {"125.50", "125.50"},
      {"$1,234,56", "1234"},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(PlainAmount(c.text)), *Decimal::parse(c.number)) << c.text;
}

TEST(FieldValues, EachTypeTakesItsValueOrRefusesOneBeyondItsRange) {
  ByteVariable quantity;
  ShortVariable level;
  LongVariable day;
  // Seven digits with two decimals reach 99999.99. "99999.995" rounds up to 100000.00 and is
  // refused, whereas "-2.125" rounds away from zero to -2.13. The whole-number fields cut the
  // fraction off instead, and text and memo fields shorten what is too long.
  DecimalVariable amount(7, 2);
  StringVariable state(2);
  MemoVariable memo(5);
  struct Case {
    Variable* field;
    const char* text;
    const char* stored;  // "" when refused
  } cases[] = {
      {&quantity, "255", "255"},  {&quantity, "256", ""},       {&quantity, "-1", ""},
      {&quantity, "3.9", "3"},    {&level, "-32768", "-32768"}, {&level, "70000", ""},
      {&day, "72680.7", "72680"}, {&day, "1e10", ""},           {&amount, "-2.125", "-2.13"},
      {&amount, "99999.995", ""}, {&amount, "12345678", ""},    {&amount, "1e3", "1000.00"},
      {&state, "Illinois", "Il"}, {&memo, "abcdefgh", "abcde"},
  };
  for (const Case& c : cases) {
    // Cases share the variables, so each starts blank; otherwise a refused case could not be told
    // from one that kept an earlier value.
    c.field->clear();
    // An empty result means stored; otherwise it is the reason, holding the column's text and the
    // label passed in.
    const std::string why = StoreColumnText(*c.field, c.text, "FIELD");
    if (*c.stored) {
      EXPECT_EQ(why, "") << c.text;
      EXPECT_EQ(c.field->text(), c.stored) << c.text;
    } else {
      EXPECT_NE(why.find(std::string(c.text) + " does not fit FIELD"), std::string::npos) << why;
      EXPECT_TRUE(c.field->isBlankOrZero()) << c.text;  // left as it was
    }
  }
}

TEST(Catalogues, EveryLabelNamesAFieldOfItsFile) {
  for (const ExportField& f : kNamesExportFields) EXPECT_NE(MAIL.findField(f.label), nullptr) << f.label;
  for (const ExportField& f : kChecksExportFields) EXPECT_NE(CHECKS.findField(f.label), nullptr) << f.label;
  // The import lists hold bare labels, unlike the export lists, so each is paired here with the
  // file its labels are looked up in.
  struct Targets {
    std::span<const std::string_view> labels;
    data::RecordFile* file;
    size_t count;
  } targets[] = {{kNamesImportTargets, &MAIL, 101},
                 {kChecksImportTargets, &CHECKS, 39},
                 {kWebNamesTargets, &MAIL, 28},
                 {kWebChecksTargets, &CHECKS, 27},
                 {kWebOrdersTargets, &ORDERS, 70}};
  for (const Targets& t : targets) {
    // The exact sizes make a label dropped or added by accident fail here, which the lookup alone
    // would miss; a deliberate change must update the number too.
    EXPECT_EQ(t.labels.size(), t.count);
    for (std::string_view label : t.labels) EXPECT_NE(t.file->findField(label), nullptr) << label;
  }
  EXPECT_EQ(kNamesExportFields.size(), 85u);
  EXPECT_EQ(kChecksExportFields.size(), 31u);
}

}  // namespace
}  // namespace tolve
