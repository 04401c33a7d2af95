// The product tool: its text source checked against PLF's record, and the file
// it writes read back as the program reads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/values/text.h"
#include "tests/support/shell/start_fixture.h"

namespace tolve::testing {
namespace {

TEST_F(StartTest, ShippedProductSourceMakesTheProductFile) {
  std::ifstream in(std::string(TOLVE_SOURCE_DIR) + "/resources/product/product.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream source_text;
  source_text << in.rdbuf();
  mkplf::ProductSource source;
  std::string error;
  ASSERT_TRUE(mkplf::parseProductSource(source_text.str(), source, error)) << error;
  ASSERT_TRUE(mkplf::writeProductFile(source, dataPath("PLF.TPS").string(), error)) << error;

  ASSERT_EQ(PLF.open(), 0);
  EXPECT_EQ(PLF.records(), 1);
  PLF.setRecordOrder();
  ASSERT_EQ(PLF.next(), 0);
  EXPECT_EQ(text::trimRight(PLF.ProductName.value()), "Tolve");
  EXPECT_FALSE(text::trimRight(PLF.CompanyName.value()).empty());
  EXPECT_FALSE(text::trimRight(PLF.Phone.value()).empty());
  EXPECT_FALSE(text::trimRight(PLF.Email.value()).empty());
  EXPECT_FALSE(text::trimRight(PLF.Web.value()).empty());
  EXPECT_NE(PLF.Info.value().find("version"), std::string::npos);
  EXPECT_FALSE(PLF.Need.value().empty());
  // Its windows wrap the texts: no line breaks inside a sentence.
  for (const std::string& memo : {PLF.Need.value(), PLF.Info.value()})
    for (size_t at = memo.find('\n'); at != std::string::npos; at = memo.find('\n', at + 1))
      EXPECT_TRUE(at == 0 || memo[at - 1] == '.' || memo[at - 1] == '\n') << memo;
  PLF.close();
}

TEST_F(StartTest, ProductSourceJoinsAParagraphsLinesAndKeepsTheRestAsWritten) {
  const std::string src =
      "# comment\r\nProductName = Tolvé Plus\r\nPrice=  $10  \r\n[Need]\r\n\r\nFirst line\r\n  indented\r\n\r\n"
      "[Info]\r\nOne paragraph\r\nover two lines.\r\n\r\nThe next.\r\n";
  mkplf::ProductSource source;
  std::string error;
  ASSERT_TRUE(mkplf::parseProductSource(src, source, error)) << error;
  ASSERT_TRUE(mkplf::writeProductFile(source, dataPath("PLF.TPS").string(), error)) << error;
  ASSERT_EQ(PLF.open(), 0);
  PLF.setRecordOrder();
  ASSERT_EQ(PLF.next(), 0);
  EXPECT_EQ(text::trimRight(PLF.ProductName.value()), "Tolv\xE9 Plus");  // Windows-1252 inside the program
  EXPECT_EQ(text::trimRight(PLF.Price.value()), "$10");
  EXPECT_EQ(PLF.Need.value(), "First line\n  indented");
  EXPECT_EQ(PLF.Info.value(), "One paragraph over two lines.\n\nThe next.");
  PLF.close();
}

TEST_F(StartTest, ProductSourceErrorsNameTheLineAndWriteNothing) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"ProductName = Tolve\nVersion = 6.5\n", "line 2: \"VERSION\" is not a field of PLF"},
      {"ProductName = Tolve\n[Notes]\nx\n", "line 2: \"NOTES\" is not a memo of PLF"},
      {"ProductName = Tolve\n[ProductName]\n", "line 2: \"PRODUCTNAME\" is not a memo of PLF"},
      {"ProductName = " + std::string(41, 'x') + "\n", "line 1: the value of PRODUCTNAME is longer than 40 characters"},
      {"ProductName = Tolve\n[Need]\n" + std::string(2001, 'n') + "\n", "line 2: the memo NEED is longer than 2000"},
      {"ProductName = Tolve\nproductname = Again\n", "line 2: the field PRODUCTNAME is given twice"},
      {"ProductName Tolve\n", "line 1: expected \"Field = value\""},
      {"Phone = 1\n", "the source gives no ProductName"},
      {"ProductName = \xFF\xFE\n", "not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    mkplf::ProductSource source;
    std::string error;
    EXPECT_FALSE(mkplf::parseProductSource(c.text, source, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  mkplf::ProductSource source;
  source.fields["PRODUCTNAME"] = "Tolve";
  std::string error;
  EXPECT_FALSE(mkplf::writeProductFile(source, dataPath("OTHER.TPS").string(), error));
  EXPECT_FALSE(std::filesystem::exists(dataPath("OTHER.TPS")));
  EXPECT_FALSE(mkplf::writeProductFile(source, (dir_ / "missing" / "PLF.TPS").string(), error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

}  // namespace
}  // namespace tolve::testing
