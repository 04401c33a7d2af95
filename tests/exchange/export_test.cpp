// The exports end to end through the chooser: fields chosen, moved and
// re-pictured with the marking keys, the heading, tagged or all, no field,
// Cancel and a failed write, and the file's permissions.
#include <gtest/gtest.h>

#include "exchange_fixture.h"
#include "platform/ui/keys.h"
#include "platform/values/date.h"
#include "windows/ProgressWindow.h"

namespace tolve::testing {
namespace {

using ui::KeyShift;

class ExportTest : public ExchangeTest {
 protected:
  std::vector<int64_t> addNames() {
    struct N {
      const char* first;
      const char* last;
      int32_t checkDate;
      int64_t cents;
    };
    return addRecords(MAIL, std::vector<N>{{"Ann", "O\"Brien, Jr", 0, 1250}, {"Zo\xEB", "Lee", 4, -300}},
                      [](const N& n) {
                        MAIL.FirstName = n.first;
                        MAIL.LastName = n.last;
                        MAIL.CheckDate = n.checkDate;
                        MAIL.Amount = Decimal::fromUnits(n.cents, 2);
                      });
  }
};

TEST_F(ExportTest, FieldsChosenMovedAndRepicturedWithTheMarkingKeysThenWrittenWithTheirHeading) {
  addNames();
  const std::string out = path("names.csv");
  Script script;
  Rows allMarks, chosen, chosenAfter;
  std::string kindOfText, kindOfDate;
  script.on("Export")
      .selectRow(exp::AllFields, 2)
      .press(exp::AddButton)  // MAI:LastName
      .selectRow(exp::AllFields, 1)
      .press(exp::AddButton)          // MAI:FirstName alone (a click marks one)
      .selectRow(exp::AllFields, 19)  // MAI:CheckDate ...
      .key(exp::AllFields, KeyShift | ui::KeyDown)
      .key(exp::AllFields, KeyShift | ui::KeyDown)  // ... to MAI:MonthlyDraft
      .key(exp::AllFields, ui::KeySpace)            // MAI:MonthlyDraft unmarked again
      .check([&](ui::Window& w) {
        for (const std::string& r : listRows(w, exp::AllFields))
          if (r[0] == '*') allMarks.push_back(r);
      })
      .press(exp::AddButton)
      .press(exp::AddButton)  // the same fields again: no second entry
      .check([&](ui::Window& w) { chosen = listRows(w, exp::ExportFields); })
      .selectRow(exp::ExportFields, 2)
      .press(exp::ShiftUp)
      .press(exp::ShiftUp)  // first already: nothing
      .selectRow(exp::ExportFields, 4)
      .press(exp::PictureButton)
      .check([&](ui::Window& w) { kindOfText = shownText(w, exp::LOC_PictureKind); })
      .selectRow(exp::ExportFields, 3)
      .check([&](ui::Window& w) {
        kindOfDate = shownText(w, exp::LOC_PictureKind);
        chosenAfter = listRows(w, exp::ExportFields);
      })
      .press(exp::LOC_Heading)
      .press(exp::OkButton)
      .answerFile(out)
      .answerMessage(ui::ButtonOk, "2 records were exported to " + out + ".");  // the heading not counted
  answerPicture(script, "@s20");                                                // the amount written as text
  call(script, "Export");
  EXPECT_EQ(response(), Response::Completed);
  EXPECT_EQ(allMarks, (Rows{"*|MAI:CheckDate", "*|MAI:Amount"}));
  EXPECT_EQ(chosen, (Rows{"*|MAI:LastName", "*|MAI:FirstName", "*|MAI:CheckDate", "*|MAI:Amount"}));
  EXPECT_EQ(chosenAfter, (Rows{"|MAI:FirstName", "|MAI:LastName", "*|MAI:CheckDate", "|MAI:Amount"}));
  EXPECT_EQ(kindOfText, "Alpha-numeric");
  EXPECT_EQ(kindOfDate, "@d1");
  EXPECT_EQ(readFile(out),
            "\"MAI:FirstName\",\"MAI:LastName\",\"MAI:CheckDate\",\"MAI:Amount\"\r\n"
            "\"Ann\",\"O\"\"Brien, Jr\",\"        \",\"12.50\"\r\n"  // no date: the picture's blanks
            "\"Zo\xC3\xAB\",\"Lee\",\"01/01/01\",\"-3.00\"\r\n");
  EXPECT_EQ(permissions(out), 0600u);
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));
}

// As a new user meets the chooser: the first field is the one chosen as it
// opens, the keys that move the highlight choose the field they reach, and
// a range goes over at once.
TEST_F(ExportTest, AddTakesTheHighlightedFieldFromTheOpeningOnAndSeveralAtOnce) {
  Script script;
  Rows opened, chosen;
  script.on("Export")
      .check([&](ui::Window& w) {
        opened = listRows(w, exp::AllFields);
        opened.resize(2);
        EXPECT_EQ(w.propertyInt(exp::AllFields, ui::PropSelected), 1);
      })
      .press(exp::AddButton)             // MAI:FirstName, highlighted as it opened
      .key(exp::AllFields, ui::KeyDown)  // MAI:LastName
      .press(exp::AddButton)
      .key(exp::AllFields, ui::KeyDown)  // MAI:CompanyName ...
      .key(exp::AllFields, KeyShift | ui::KeyDown)
      .key(exp::AllFields, KeyShift | ui::KeyDown)  // ... to MAI:City
      .press(exp::AddButton)
      .check([&](ui::Window& w) { chosen = listRows(w, exp::ExportFields); })
      .press(exp::CancelButton);
  call(script, "Export");
  EXPECT_EQ(opened, (Rows{"*|MAI:FirstName", "|MAI:LastName"}));
  EXPECT_EQ(chosen, (Rows{"*|MAI:FirstName", "*|MAI:LastName", "*|MAI:CompanyName", "*|MAI:Address", "*|MAI:City"}));
}

TEST_F(ExportTest, TheTaggedRecordsWhenTheSetHoldsAnyElseEveryOne) {
  struct Case {
    const char* procedure;
    int tagTable;
    bool tag;
    std::string lines;
    const char* told;
  } cases[] = {
      {"Export", NamesTagTable, false, "\"Ann\"\r\n\"Zo\xC3\xAB\"\r\n", "2 records were"},
      {"Export", NamesTagTable, true, "\"Zo\xC3\xAB\"\r\n", "1 record was"},
      {"ExportCheck", PrintedChecksTagTable, false, "\"Cal\"\r\n\"Dee\"\r\n", "2 records were"},
      {"ExportCheck", PrintedChecksTagTable, true, "\"Dee\"\r\n", "1 record was"},
  };
  const std::vector<int64_t> names = addNames();
  const std::vector<int64_t> checks =
      addRecords(CHECKS, std::vector<std::string>{"Cal", "Dee"}, [](const std::string& n) { CHECKS.FirstName = n; });
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.procedure) + (c.tag ? " tagged" : " all"));
    NewTag_(NamesTagTable);
    NewTag_(PrintedChecksTagTable);
    // Names tagged in the other set count for nothing.
    SetTag_(c.tagTable == NamesTagTable ? PrintedChecksTagTable : NamesTagTable, 1, "X");
    if (c.tag) SetTag_(c.tagTable, (c.tagTable == NamesTagTable ? names : checks)[1], "X");
    const std::string out = path(std::string(c.procedure) + ".csv");
    Script script;
    script.on(c.procedure)
        .selectRow(exp::AllFields, 1)
        .press(exp::AddButton)
        .press(exp::OkButton)
        .answerFile(out)
        .answerMessage(ui::ButtonOk, std::string(c.told) + " exported to " + out + ".");
    call(script, c.procedure);
    EXPECT_EQ(response(), Response::Completed);
    EXPECT_EQ(readFile(out), c.lines);
  }
}

TEST_F(ExportTest, NoFieldChosenIsToldAndRemoveTakesTheMarkedOnes) {
  addNames();
  Script script;
  Rows left;
  script.on("Export")
      .press(exp::OkButton)
      .answerMessage(ui::ButtonOk, "You must select one or more fields to export.")
      .press(exp::PictureButton)  // nothing highlighted: nothing asked
      .selectRow(exp::AllFields, 1)
      .press(exp::AddButton)
      .selectRow(exp::AllFields, 3)
      .press(exp::AddButton)
      .selectRow(exp::AllFields, 5)
      .press(exp::AddButton)
      .selectRow(exp::ExportFields, 1)  // the first alone
      .key(exp::ExportFields, KeyShift | ui::KeyDown)
      .key(exp::ExportFields, KeyShift | ui::KeyDown)               // the first to the third
      .key(exp::ExportFields, ui::KeyCtrl | ui::KeyMouseLeftClick)  // but the third
      .press(exp::RemoveButton)
      .check([&](ui::Window& w) { left = listRows(w, exp::ExportFields); })
      .press(exp::CancelButton);
  call(script, "Export");
  EXPECT_EQ(response(), Response::Cancelled);
  ASSERT_GE(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.caption, "No Fields Selected for Export!");
  EXPECT_EQ(left, (Rows{"|MAI:City"}));
}

TEST_F(ExportTest, CancelKeepsTheLinesWrittenAndAFailedWriteKeepsTheEarlierFile) {
  // A name whose notes, all quotes, double on the way out: a line too long to write.
  addRecords(MAIL, std::vector<int>{1}, [&](int) {
    MAIL.FirstName = "Huge";
    for (MemoVariable* m : {&MAIL.Notes3, &MAIL.ContactNotes, &MAIL.ContactLetter, &MAIL.ContactResults, &MAIL.Letter,
                            &MAIL.AppointmentNotes})
      *m = std::string(static_cast<size_t>(m->size()), '"');
  });
  addRecords(MAIL, std::vector<int>(300, 0), [&](int) { MAIL.FirstName = "Many"; });
  const std::string earlier = writeFile("earlier.csv", "\"kept\"\r\n");
  {
    SCOPED_TRACE("a write given up");
    Script script;
    // Every field of the catalogue: a click on the first, Ctrl+Shift+End to the last.
    script.on("Export")
        .selectRow(exp::AllFields, 1)
        .key(exp::AllFields, ui::KeyCtrl | KeyShift | ui::KeyEnd)
        .press(exp::AddButton)
        .press(exp::OkButton)
        .answerFile(earlier)
        .answerMessage(ui::ButtonOk, "The lines could not be written, so nothing was exported.");
    script.on("Export/Progress").wait(1).answerMessage(ui::ButtonAbort, "Error #47 - Invalid Record Declaration");
    call(script, "Export");
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(readFile(earlier), "\"kept\"\r\n");
    EXPECT_FALSE(std::filesystem::exists(earlier + ".part"));
  }
  {
    SCOPED_TRACE("cancelled half way");
    Script script;
    script.on("Export")
        .selectRow(exp::AllFields, 1)
        .press(exp::AddButton)
        .press(exp::OkButton)
        .answerFile(earlier)
        .answerMessage(ui::ButtonOk, "The export was cancelled: ");
    script.on("Export/Progress").wait(20).press(win::ProgressWindow::Progress_Cancel);
    call(script, "Export");
    EXPECT_EQ(response(), Response::Completed);
    const std::string lines = readFile(earlier);
    const size_t count = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 301u);
    // The message counts the lines the file holds.
    ASSERT_EQ(script.messages().size(), 1u);
    EXPECT_EQ(script.messages()[0].request.text,
              "The export was cancelled: " + std::to_string(count) + " records were exported to " + earlier + ".");
    EXPECT_EQ(lines.substr(0, 16), "\"Huge\"\r\n\"Many\"\r\n");
  }
}

}  // namespace
}  // namespace tolve::testing
