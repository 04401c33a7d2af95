// 10,000 names with commas, double quotes, line breaks in their memos and
// accented letters go out through the export window with every exportable
// field and the heading, and come back through "Au&to" (dates read with "@D1")
// field for field; the sqlite3 program's own CSV import reads the same values.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "exchange/catalogues.h"
#include "exchange_fixture.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "tests/support/routing_numbers.h"

namespace tolve::testing {
namespace {

constexpr int kNames = 10000;
// The date columns of the names catalogue, by place.
constexpr int kDateColumns[] = {19, 27, 32, 54, 67};

// A text of `width` characters at most that the CSV must carry whole.
std::string awkward(int i, int width) {
  static const std::string kinds[] = {"O\"Brien, Jr", "Zo\xEB \"Z\"", "a,b,,c", "\xC9mile M\xFCller", "plain"};
  std::string s = kinds[i % 5] + " " + std::to_string(i);
  if (width <= 2) s = std::string("\",x\xE9").substr(static_cast<size_t>(i % 4), static_cast<size_t>(width));
  s.resize(std::min<size_t>(s.size(), static_cast<size_t>(width)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int32_t dayOf(int i, int salt) {
  return date::fromMDY(1 + (i + salt) % 12, 1 + (i * 7 + salt) % 28, 1950 + (i + salt) % 99);
}

void fill(int i) {
  for (const ExportField& f : kNamesExportFields) {
    Variable& v = *MAIL.findField(f.label)->variable;
    const std::string label(f.label);
    if (label == "MAI:CheckDate")
      v.setNumber(Decimal(0));  // 16 bits: no day of a two-digit year fits
    else if (label == "MAI:Date" || label == "MAI:AccessDate" || label == "MAI:ContDay")
      v.setNumber(Decimal(dayOf(i, static_cast<int>(label.size()))));
    else if (label == "MAI:AppointmentDate")
      v.setText(std::to_string(dayOf(i, 3)));
    else if (label == "MAI:AppointmentTime")
      v.setText(std::to_string(10 + i % 12) + ":" + std::to_string(10 + i % 50));
    else if (label == "MAI:Transit")
      v.setText(SoundRoutingNumber(i));  // an import refuses one a bank would
    else if (label.rfind("MAI:EXT", 0) == 0)
      v.setText(std::to_string(100 + (i * 13) % 900));
    else if (v.type() == ValueType::Memo)
      v.setText("Line one, \"quoted\"\r\nline two \xE0 la carte " + std::to_string(i) + "\r\n" +
                std::string(i % 50, 'm'));
    else if (v.type() == ValueType::String)
      v.setText(awkward(i + static_cast<int>(label.size()), v.size()));
    else if (v.type() == ValueType::Decimal) {
      int64_t limit = 1;
      for (int d = 0; d < v.size(); ++d) limit *= 10;
      v.setNumber(Decimal::fromUnits(int64_t{i} * 7919 % limit * (i % 3 ? 1 : -1), v.places()));
    } else
      v.setNumber(Decimal(i % 100 - 50));  // the level
  }
}

// Every record: each exportable field's text, in record order.
std::vector<Rows> allNames() {
  MailFile station;
  EXPECT_EQ(station.open(), 0);
  std::vector<Rows> out;
  station.setRecordOrder();
  while (station.next() == 0) {
    Rows r;
    for (const ExportField& f : kNamesExportFields) r.push_back(station.findField(f.label)->variable->text());
    out.push_back(std::move(r));
  }
  station.close();
  return out;
}

class RoundTrip : public ExchangeTest {};

TEST_F(RoundTrip, EveryExportableFieldGoesOutAndComesBackFieldForField) {
  AcquireFile(MAIL);
  ASSERT_EQ(data::logout(2, {&MAIL}), 0);  // one commit for them all
  for (int i = 0; i < kNames; ++i) {
    MAIL.clear();
    fill(i);
    ASSERT_EQ(MAIL.add(), 0);
  }
  ASSERT_EQ(data::commit(), 0);
  ReleaseFile(MAIL);
  const std::vector<Rows> before = allNames();
  ASSERT_EQ(before.size(), static_cast<size_t>(kNames));
  const std::string file = path("names.csv");

  Script out;
  out.on("Export")
      .selectRow(exp::AllFields, 1)
      .key(exp::AllFields, ui::KeyCtrl | ui::KeyShift | ui::KeyEnd)
      .press(exp::AddButton)
      .press(exp::LOC_Heading)
      .press(exp::OkButton)
      .answerFile(file)
      .answerMessage(ui::ButtonOk, std::to_string(kNames) + " records were exported to " + file + ".");
  call(out, "Export");
  ASSERT_EQ(response(), Response::Completed);

  AcquireFile(MAIL);
  ASSERT_EQ(MAIL.empty(), 0);
  ReleaseFile(MAIL);
  Script in;
  auto& w = in.on("Import");
  w.press(imp::AutoButton);
  for (int column : kDateColumns) {
    w.selectRow(imp::ColumnList, column).press(imp::PictureButton);
    answerPicture(in, "@D1");
  }
  w.press(imp::OkButton)
      .answerMessage(ui::ButtonOk,
                     std::to_string(kNames) + " records were imported from " + file + " into the names list.");
  in.on("").answerFile(file);
  call(in, "Import");
  EXPECT_EQ(in.messages().size(), 1u);
  const std::vector<Rows> after = allNames();
  ASSERT_EQ(after.size(), before.size());
  for (size_t r = 0; r < before.size(); ++r) {
    for (size_t f = 0; f < kNamesExportFields.size(); ++f)
      ASSERT_EQ(after[r][f], before[r][f]) << "record " << r + 1 << " " << kNamesExportFields[f].label;
  }

  // Another reader of the same lines: the sqlite3 program's CSV import.
  const std::string db = path("check.db");
  ASSERT_EQ(std::system(("sqlite3 '" + db + "' \".import --csv '" + file + "' names\"").c_str()), 0);
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT * FROM names ORDER BY rowid", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_column_count(s), static_cast<int>(kNamesExportFields.size()));
  EXPECT_EQ(std::string(sqlite3_column_name(s, 0)), "MAI:FirstName");
  size_t r = 0;
  for (; sqlite3_step(s) == SQLITE_ROW; ++r) {
    for (size_t f = 0; f < kNamesExportFields.size(); ++f) {
      const ExportField& field = kNamesExportFields[f];
      const Variable& v = *MAIL.findField(field.label)->variable;
      // What the export wrote for this value, as UTF-8.
      StringVariable original(4000);
      MemoVariable memo(2000);
      if (v.type() == ValueType::Memo)
        memo.setText(before[r][f]);
      else
        original.setText(before[r][f]);
      const Variable* value = v.type() == ValueType::Memo ? static_cast<const Variable*>(&memo) : &original;
      std::string want;
      const char kind = field.picture[1];
      if (kind == 's' || kind == 'S')
        want = text::toUtf8(text::trimRight(value->text()));
      else if (kind == 'n')
        want = std::string(text::trim(value->text()));
      else {
        // A formatted field: the picture applied to the field's own type.
        MAIL.findField(field.label)->variable->setText(before[r][f]);
        want = picture::show(*MAIL.findField(field.label)->variable, field.picture);
      }
      const unsigned char* got = sqlite3_column_text(s, static_cast<int>(f));
      ASSERT_EQ(std::string(got ? reinterpret_cast<const char*>(got) : ""), want)
          << "record " << r + 1 << " " << field.label;
    }
  }
  EXPECT_EQ(r, before.size());
  sqlite3_finalize(s);
  sqlite3_close(h);
}

}  // namespace
}  // namespace tolve::testing
