// The comma-delimited text driver: a file another program (a test cart) writes,
// read in file order through the record file and its views, changed, added to
// and deleted from with every other byte of the file kept.
#include "platform/data/linetext/delimited_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/values/text.h"
#include "tests/platform/data/fixture.h"

namespace tolve::data::testing {
namespace {

// A small order form: four text fields of the cart's line.
class Form : public DelimitedFile {
 public:
  Form() : DelimitedFile("FORM", "FRM", "FORM") {}
  StringVariable& Name = field("NAME", StringVariable{10});
  StringVariable& City = field("CITY", StringVariable{10});
  StringVariable& Note = field("NOTE", StringVariable{40});
  StringVariable& Qty = field("QTY", StringVariable{5});
};

using Record = std::vector<std::string>;

class DelimitedTest : public DataTest {
 protected:
  std::string path() const { return (dir_ / "FORM").string(); }
  void writeFile(const std::string& bytes) const { std::ofstream(path(), std::ios::binary) << bytes; }
  std::string fileBytes() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The buffer's fields without their padding.
  static Record fields(Form& f) {
    Record out;
    for (const auto& field : f.fields()) out.emplace_back(text::trimRight(field.variable->text()));
    return out;
  }
  // Every record in file order (or backwards) through a view.
  static std::vector<Record> readAll(Form& f, bool forward = true) {
    View view(f);
    EXPECT_EQ(view.open(), 0);
    std::vector<Record> out;
    while ((forward ? view.next() : view.previous()) == 0) out.push_back(fields(f));
    EXPECT_EQ(errorCode(), kRecordNotAvailable) << errorText() << " " << fileErrorText();
    return out;
  }
  void open(Form& f) { ASSERT_EQ(f.open(), 0) << errorText() << " " << fileErrorText(); }
};

TEST_F(DelimitedTest, ReadsTheCartsLinesInFileOrderBothWays) {
  writeFile(
      "\"Ann\",\"Salem\",\"say \"\"hi\"\", then go\",\"2\"\r\n"  // doubled quotes, a comma inside
      "Bob , Lyon,25.00\r\n"                                       // unquoted, blanks before fields
      "\"Cy\",\"\",\"two\r\nlines\"\r\n"                           // a line break inside quotes; short line
      "\r\n"                                                        // an empty line: a blank record
      " \t\"Dee\",\"Nantes\",\"a note far longer than forty characters, cut\",\"1\",\"extra\",\"more\"\n"
      "\"Eve\"");                                                   // the last line without its end
  Form f;
  open(f);
  const std::vector<Record> expected = {
      {"Ann", "Salem", "say \"hi\", then go", "2"},
      {"Bob", "Lyon", "25.00", ""},
      {"Cy", "", "two\r\nlines", ""},
      {"", "", "", ""},
      {"Dee", "Nantes", "a note far longer than forty characters,", "1"},
      {"Eve", "", "", ""},
  };
  EXPECT_EQ(readAll(f), expected);
  std::vector<Record> backwards(expected.rbegin(), expected.rend());
  EXPECT_EQ(readAll(f, false), backwards);
  EXPECT_EQ(f.records(), 6);
  EXPECT_EQ(f.fileSizeBytes(), static_cast<int64_t>(fileBytes().size()));
}

TEST_F(DelimitedTest, MissingFileIsCreatedEmptyAndReadsNothing) {
  Form f;
  EXPECT_EQ(f.open(), kFileNotFound);
  ASSERT_EQ(f.create(), 0) << errorText();
  open(f);
  EXPECT_TRUE(readAll(f).empty());
  EXPECT_EQ(fileBytes(), "");
}

}  // namespace
}  // namespace tolve::data::testing
