// The engine over real files: round trips, the file dialogs and the engine's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/ui/headless/headless.h"
#include "platform/values/date.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "shell/csv/csv_engine.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {
namespace {

using ui::headless::Script;

// Runs the CSV engine inside headless sessions, where scripted answers stand in for the user at
// file dialogs and messages. An export creates the file, then clears, fills and adds one line at a
// time before closing; an import opens the file, reads a line, then takes its fields one by one.
// The engine keeps its place between calls in shared state: a field's text arrives in
// globals().CsvFieldBuffer and the line in CsvTextFile.Record. Tests therefore close a file they
// opened before starting on the next.
void expectOk(const ui::headless::Outcome& o) { EXPECT_TRUE(o.ok) << o.failure; }

// One names record as the export windows hand it to the engine.
struct Person {
  StringVariable first{15}, last{15}, company{30};
  MemoVariable notes{1000};
  DecimalVariable amount{7, 2};
  LongVariable since;
  StringVariable ext{3}, time{5};
  std::vector<std::pair<Variable*, const char*>> fields() {
    // Export and import both walk this list, so its order is the column order of the file and has
    // to match the headings. The pointers refer to this object's own members, so the list must not
    // outlive the Person.
    return {{&first, "@s15"},     {&last, "@s15"}, {&company, "@s30"}, {&notes, "@s1000"},
            {&amount, "@n-10.2"}, {&since, "@d1"}, {&ext, "@N3"},      {&time, "@P##:##P"}};
  }
};

// A fresh folder and script for each test. The script collects messages over several headless
// runs, so the message counts at a test's end cover all of its runs.
class CsvEngine : public ::testing::Test {
 protected:
  CsvTempDir dir;
  Script script;
};

TEST_F(CsvEngine, RecordsGoOutAndComeBackFieldForField) {
  std::vector<Person> people(3);
  people[0].first = "Zo\xEB";  // Zoë
  people[0].last = "M\xFCller";
  people[0].company = "Smith, Jones & Co";
  // Quotes, a comma and line breaks inside one field: the record covers several lines of the file,
  // yet has to come back as a single CSV line.
  people[0].notes = "Called \"twice\".\r\nPrefers \x80 invoices,\r\nnot dollars.";
  people[0].amount = Decimal::fromUnits(-123456, 2);
  people[0].since = date::fromMDY(2, 29, 2024);
  people[0].ext = "12";
  people[0].time = "0930";
  people[1].first = "O\"Brien";
  people[1].last = "\"Quoted\"";
  people[1].company = "  leading spaces";
  people[2].first = "Last";  // the rest blank or zero

  const std::string path = dir.file("names.csv");
  expectOk(ui::headless::run(script, [&] {
    // ASSERT_ macros return from the enclosing function, which here is the lambda. A failure ends
    // this session but not the test, so the statements after the run still execute.
    ASSERT_TRUE(CsvCreateExportFile(path));
    StringVariable heading(50);
    CsvClearLine();
    for (const char* name :
         {"MAI:FirstName", "MAI:LastName", "Company", "Notes", "Amount", "Since", "Ext[1]", "Time"}) {
      heading = name;
      // The true marks a heading: "Ext[1]" is read back below as "Ext_1", while the other names
      // return unchanged.
      CsvAppendField(heading, "@s50", true);
    }
    ASSERT_TRUE(CsvAddLine());
    for (Person& p : people) {
      CsvClearLine();
      for (auto& [v, pic] : p.fields()) CsvAppendField(*v, pic);
      ASSERT_TRUE(CsvAddLine());
    }
    CsvCloseExport();
  }));
  const std::string bytes = readBytes(path);
  EXPECT_TRUE(text::isValidUtf8(bytes));
  // In memory a character is one Windows-1252 byte, but the file is UTF-8: EB becomes C3 AB and FC
  // becomes C3 BC.
  EXPECT_NE(bytes.find("\"Zo\xC3\xAB\",\"M\xC3\xBCller\""), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  expectOk(ui::headless::run(script, [&] {
    const int64_t size = CsvOpenImportFile(path);
    ASSERT_EQ(size, static_cast<int64_t>(bytes.size()));
    // CsvReadLine returns the bytes it consumed, line ending included, so the lengths of all lines
    // must add up to the file size checked further down.
    int64_t read = CsvReadLine();
    std::vector<std::string> names;
    while (CsvNextField() != 0) names.emplace_back(globals().CsvFieldBuffer.trimmed());
    EXPECT_EQ(names, (std::vector<std::string>{"MAI:FirstName", "MAI:LastName", "Company", "Notes", "Amount", "Since",
                                               "Ext_1", "Time"}));
    for (Person& expected : people) {
      const int64_t n = CsvReadLine();
      ASSERT_GT(n, 0);
      read += n;
      Person back;
      for (auto& [v, pic] : back.fields()) {
        ASSERT_NE(CsvNextField(), 0) << pic;
        // The field holds text formatted by its picture, so the picture has to be undone before
        // the text goes into the variable. Otherwise it would not match the original.
        CsvDeformatField(pic);
        v->setText(globals().CsvFieldBuffer.trimmed());
      }
      // A call past the eighth field returns 0, which is how a caller finds the end of the line.
      EXPECT_EQ(CsvNextField(), 0);
      auto want = expected.fields();
      auto got = back.fields();
      for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].first->text(), want[i].first->text()) << i;
    }
    EXPECT_EQ(CsvReadLine(), 0);
    EXPECT_EQ(read, size);
    // After the rewind the next line read is the heading line again, not the first person.
    CsvRewind(true);
    EXPECT_GT(CsvReadLine(), 0);
    EXPECT_EQ(CsvNextField(), 1);
    EXPECT_EQ(globals().CsvFieldBuffer.trimmed(), "MAI:FirstName");
    EXPECT_EQ(text::trimRight(CsvTextFile.Record.value()), CsvCurrentLine());
    CsvCloseImport();
  }));
  EXPECT_TRUE(script.messages().empty());
}

TEST_F(CsvEngine, ExportDialogAndCreateFailures) {
  const std::string chosen = dir.write("chosen.csv", "old\r\n");
  const std::string noFolder = dir.file("missing/out.csv");
  // Answers are used up in order: the first create is cancelled, the second gets the chosen file,
  // and the third names a path, so it shows no dialog and needs just the message answered.
  script.on("").cancelFile().answerFile(chosen).answerMessage(ui::ButtonOk);
  expectOk(ui::headless::run(script, [&] {
    EXPECT_FALSE(CsvCreateExportFile(""));
    EXPECT_TRUE(CsvCreateExportFile(""));
    EXPECT_EQ(globals().CsvFileName.trimmed(), chosen);
    CsvCloseExport();
    EXPECT_FALSE(CsvCreateExportFile(noFolder));
  }));
  EXPECT_EQ(readBytes(chosen), "");                                                // replaced by an empty file
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // nothing made on cancel
  ASSERT_EQ(script.messages().size(), 1u);
  const ui::MessageRequest& m = script.messages()[0].request;
  EXPECT_EQ(m.caption, "Cannot CREATE " + noFolder);
  EXPECT_EQ(m.text, "Error #3 - Path Not Found");
  EXPECT_EQ(m.icon, ui::IconStop);
  EXPECT_EQ(m.buttons, ui::ButtonOk);
}

TEST_F(CsvEngine, AFileNameLongerThanCsvFileNameIsUsedWhole) {
  const std::filesystem::path folder = dir.path / std::string(90, 'f');
  std::filesystem::create_directory(folder);
  const std::string path = (folder / "names.csv").string();
  StringVariable name(10);
  name = "Ann";
  expectOk(ui::headless::run(script, [&] {
    ASSERT_TRUE(CsvCreateExportFile(path));
    CsvClearLine();
    CsvAppendField(name, "@s10");
    ASSERT_TRUE(CsvAddLine());
    CsvCloseExport();
    // The global holds 80 characters and the folder name alone has 90, so it keeps a cut copy.
    // Reopening the full path and finding 7 bytes, five for the quoted name and two for the line
    // ending, shows that the engine works with the whole name.
    EXPECT_EQ(globals().CsvFileName.value(), path.substr(0, 80));
    EXPECT_EQ(CsvOpenImportFile(path), 7);
    CsvCloseImport();
  }));
  EXPECT_EQ(readBytes(path), "\"Ann\"\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);  // nothing under a cut name
}

TEST_F(CsvEngine, ImportDialogAsksAgainForAnEmptyOrUnreadableFile) {
  const std::string empty = dir.write("empty.csv", "");
  // The explicit length is needed because of the NUL in the middle: without it the string would
  // end after four bytes and the file would hold none.
  const std::string binary = dir.write("photo.csv", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
  const std::string good = dir.write("good.csv", "\"a\",1\r\n");
  // A refused file brings the dialog back within the same open call, so one call uses up three
  // files and two messages. The final cancel belongs to the second call.
  script.on("")
      .answerFile(empty)
      .answerMessage(ui::ButtonOk, "That file is empty!  Please pick another file.")
      .answerFile(binary)
      .answerMessage(ui::ButtonOk, "is not text in the expected encoding")
      .answerFile(good)
      .cancelFile();
  expectOk(ui::headless::run(script, [&] {
    EXPECT_EQ(CsvOpenImportFile(""), 7);
    EXPECT_EQ(globals().CsvFileName.trimmed(), good);
    // Opening examines the file but consumes nothing: the first read still returns the whole
    // 7-byte line.
    EXPECT_EQ(CsvReadLine(), 7);
    CsvCloseImport();
    EXPECT_EQ(CsvOpenImportFile(""), 0);  // cancelled
  }));
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_EQ(script.messages()[0].request.caption, "Attention!");
  EXPECT_EQ(script.messages()[0].request.icon, ui::IconInformation);
  EXPECT_EQ(script.messages()[1].request.caption, "Cannot OPEN " + binary);
  EXPECT_EQ(script.messages()[1].request.text,
            "Error #47 - Invalid Record Declaration\nLine 1 is not text in the expected encoding (UTF-8 or "
            "Windows-1252): it holds a NUL byte, as a binary file does.");
  EXPECT_EQ(script.messages()[1].request.icon, ui::IconStop);
}

TEST_F(CsvEngine, ImportOfANamedFile) {
  const std::string empty = dir.write("empty.csv", "");
  const std::string missing = dir.file("missing.csv");
  script.on("").answerMessage(ui::ButtonOk);
  expectOk(ui::headless::run(script, [&] {
    // An empty file and a missing one both return 0; they differ in that just the missing one
    // raises a message, hence the single scripted answer.
    EXPECT_EQ(CsvOpenImportFile(empty), 0);    // no message, not left open
    EXPECT_EQ(CsvOpenImportFile(missing), 0);  // the message
  }));
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.caption, "Cannot OPEN " + missing);
  EXPECT_EQ(script.messages()[0].request.text, "Error #2 - File Not Found");
}

TEST_F(CsvEngine, MalformedLinesEndTheImportWithAMessageAfterTheGoodOnes) {
  struct Case {
    const char* name;
    std::string bad;
    const char* detail;
  } cases[] = {
      {"unterminated quote", "\"Smith,12\r\nJones,13\r\n",
       "The quoted field that begins on line 3 has no closing quote."},
      {"line too long", std::string(1, '"').append(16001, 'x').append("\"\r\n\"Jones\",13\r\n"),
       "Line 3 is longer than 16000 characters."},
  };
  for (const Case& c : cases) {
    // A new script for each case keeps the message count at one; the fixture's script would add
    // them up.
    Script s;
    s.on("").answerMessage(ui::ButtonOk, c.detail);
    const std::string path = dir.write("bad.csv", "\"Ann\",1\r\n\"Bob\",2\r\n" + c.bad);
    std::vector<std::string> taken;
    expectOk(ui::headless::run(s, [&] {
      ASSERT_GT(CsvOpenImportFile(path), 0);
      while (CsvReadLine() > 0) {
        ASSERT_EQ(CsvNextField(), 1);
        taken.emplace_back(globals().CsvFieldBuffer.trimmed());
      }
      EXPECT_EQ(CsvReadLine(), 0);  // the end, no second message
      CsvCloseImport();
    }));
    EXPECT_EQ(taken, (std::vector<std::string>{"Ann", "Bob"})) << c.name;
    ASSERT_EQ(s.messages().size(), 1u) << c.name;
    EXPECT_EQ(s.messages()[0].request.caption, "Cannot READ " + path);
    EXPECT_EQ(s.messages()[0].request.text, std::string("Error #47 - Invalid Record Declaration\n") + c.detail);
  }
}

TEST_F(CsvEngine, ALineThatCannotBeAddedOffersRetryAndAbortAndKeepsWhatWasWritten) {
  const std::string path = dir.file("out.csv");
  MemoVariable huge(20000);
  StringVariable name(10);
  name = "Ann";
  script.on("").answerMessage(ui::ButtonRetry).answerMessage(ui::ButtonAbort);
  expectOk(ui::headless::run(script, [&] {
    ASSERT_TRUE(CsvCreateExportFile(path));
    CsvClearLine();
    CsvAppendField(name, "@s10");
    EXPECT_TRUE(CsvAddLine());
    // The text fits the limit by itself, but the two quotes around it bring the line to 16002
    // characters. The wide picture keeps it from being cut first.
    huge = std::string(16000, 'x');
    CsvClearLine();
    CsvAppendField(huge, "@s20000");
    // Retry tries the same unchanged line again, so a second message follows, and Abort then makes
    // the call return false.
    EXPECT_FALSE(CsvAddLine());
    EXPECT_EQ(CsvTextFile.Record.value().substr(0, 3), "\"xx");  // the line stays for a retry
    CsvCloseExport();
  }));
  ASSERT_EQ(script.messages().size(), 2u);
  const ui::MessageRequest& m = script.messages()[0].request;
  EXPECT_EQ(m.caption, "Cannot ADD to " + path);
  EXPECT_EQ(m.text, "Error #47 - Invalid Record Declaration\nThe line is longer than 16000 characters.");
  EXPECT_EQ(m.buttons, ui::ButtonRetry | ui::ButtonAbort);
  EXPECT_EQ(m.defaultButton, ui::ButtonAbort);
  EXPECT_EQ(readBytes(path), "\"Ann\"\r\n");
}

}  // namespace
}  // namespace tolve
