// The pictures of every report structure as written: each one parses (a
// picture that does not would print the field's raw text and drop its
// flags), and a field at zero or blank prints under it as it would show in a
// window: nothing where the picture says "B", its zero where it does not.
// The invoices' empty item lines print blank.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/report/report_loader.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "resources/resources.h"
#include "shell/dictionary/dictionary.h"

namespace tolve::testing {
namespace {

// The field a USE label names ("ORD:Q1"), when it is one of a data file's.
Variable* fieldOf(std::string_view use) {
  const size_t colon = use.find(':');
  if (colon == std::string_view::npos) return nullptr;
  for (data::RecordFile* file : dictionary().recordFiles())
    if (text::upper(file->prefix()) == text::upper(use.substr(0, colon)))
      if (data::Field* f = file->findField(use)) return f->variable;
  return nullptr;
}

TEST(ReportPictures, EveryPictureParsesAndItsBlankFlagHoldsForAZeroField) {
  ClearAllRecordBuffers();
  // Fields at zero whose lines print blank, by report.
  const std::map<std::string, std::vector<std::string>> blankLines = {
      {"PrintTaggedInvoices", {"ORD:Q3", "ORD:P3", "ORD:T8"}},
      {"PrintUnprintedInvoices", {"ORD:Q3", "ORD:P3", "ORD:T8"}},
  };
  size_t pictures = 0;
  for (const std::string& path : resources::list("reports/")) {
    const std::string name = path.substr(8, path.size() - 12);
    report::ReportLayout layout;
    try {
      layout = report::parseReport(*resources::read(path), path);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    std::map<std::string, std::string> printed;  // by USE label, a zero field under its picture
    auto look = [&](const report::Band& band) {
      for (const report::Control& c : band.controls) {
        if (text::isBlank(c.picture)) continue;
        ++pictures;
        SCOPED_TRACE(name + " " + c.use + " " + c.picture);
        const picture::Picture p = picture::parse(text::trim(c.picture));
        EXPECT_NE(p.kind, picture::Kind::Invalid);
        Variable* field = fieldOf(c.use);
        if (!field || c.kind != report::ControlKind::String) continue;
        const std::string shown = picture::show(*field, text::trim(c.picture));
        printed[text::upper(c.use)] = shown;
        const bool numeric = field->type() != ValueType::String && field->type() != ValueType::Memo;
        if (numeric && p.blankZero) {
          EXPECT_TRUE(text::isBlank(shown)) << "\"" << shown << "\"";
        } else if (numeric && p.kind == picture::Kind::Number) {
          EXPECT_NE(text::trim(shown).find('0'), std::string_view::npos) << "\"" << shown << "\"";
        }
      }
    };
    for (const auto* b : {&layout.form, &layout.pageHeader, &layout.pageFooter})
      if (*b) look(**b);
    for (const report::Group& g : layout.groups)
      for (const auto* b : {&g.header, &g.footer})
        if (*b) look(**b);
    for (const report::Band& b : layout.details) look(b);
    if (const auto it = blankLines.find(name); it != blankLines.end())
      for (const std::string& use : it->second) {
        SCOPED_TRACE(name + " " + use);
        ASSERT_TRUE(printed.count(text::upper(use)));
        EXPECT_TRUE(text::isBlank(printed[text::upper(use)]));
      }
  }
  EXPECT_GT(pictures, 100u);
  ClearAllRecordBuffers();
}

}  // namespace
}  // namespace tolve::testing
