/*
 * Checks that the shared variables keep their declared sizes and number formats, go back to blank
 * or zero on clearing, and take the business name from the settings file. globals() hands every
 * caller the same object, so a value set in one test would still be there in the next. Each test
 * that writes to it therefore calls ClearGlobals before it ends. The use counts are tested on a
 * local object instead and need no clearing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/values/ini.h"
#include "shell/dictionary/globals.h"
#include "tests/support/settings_folder.h"

namespace tolve {
namespace {
namespace fs = std::filesystem;

TEST(Globals, ClearBlanksTextsAndZeroesNumbers) {
  Globals& g = globals();
  EXPECT_EQ(&g, &globals());
  g.ProcedureRequest = Request::Select;
  g.ProcedureResponse = TaggedResponse(3);
  g.ReturnCompanyName = "A company name longer than thirty characters";
  g.SalesTaxRate.setText("0.0725");
  g.LastCheckNumber = "1001";
  g.CheckID.setText("1234567");
  g.CsvFieldBuffer = "field";
  g.FileUseCount["MAIL"] = 2;
  // Text past the declared width is cut without an error: 30 characters remain here.
  EXPECT_EQ(g.ReturnCompanyName.value(), "A company name longer than thi");
  // A number that does not fit throws instead of being cut: seven digits were accepted above,
  // eight are not.
  EXPECT_THROW(g.CheckID.setText("12345678"), DecimalOverflow);  // DECIMAL(7,0)
  ClearGlobals();
  EXPECT_EQ(g.ProcedureRequest.value(), Request::None);
  EXPECT_EQ(g.ProcedureResponse.value(), Response::None);
  // A cleared text is spaces to its full width, not an empty string.
  EXPECT_EQ(g.ReturnCompanyName.value(), std::string(30, ' '));
  EXPECT_TRUE(g.SalesTaxRate.value().isZero());
  EXPECT_EQ(g.LastCheckNumber.value(), std::string(10, ' '));
  EXPECT_TRUE(g.CheckID.isBlankOrZero());
  EXPECT_EQ(g.CsvFieldBuffer.size(), 4000);
  EXPECT_TRUE(g.CsvFieldBuffer.isBlankOrZero());
  EXPECT_EQ(g.FileUseCount["mail"].value(), 0);
}

TEST(Globals, SalesTaxRateTimesSubtotal) {
  Globals& g = globals();
  g.SalesTaxRate.setText("0.07250");
  DecimalVariable subtotal(9, 2);
  subtotal.setText("100.00");
  DecimalVariable tax(9, 2);
  tax = g.SalesTaxRate.value() * subtotal.value();
  EXPECT_EQ(tax.text(), "7.25");
  subtotal.setText("2.75");
  g.SalesTaxRate.setText("0.06");
  tax = g.SalesTaxRate.value() * subtotal.value();
  // 2.75 * 0.06 is 0.165, and assigning it to a variable with two places rounds it up to 0.17.
  EXPECT_EQ(tax.text(), "0.17");
  ClearGlobals();
}

TEST(Globals, FileUseCountsByLabel) {
  FileUseCounts counts;
  for (std::string_view label : FileUseCounts::kLabels) {
    EXPECT_TRUE(counts.has(label));
    EXPECT_EQ(counts[label].value(), 0);
  }
  counts["Checks"] = 1;
  // Labels match in any case, so this reads the 1 stored under "Checks" and makes it 2.
  counts["CHECKS"] = counts["checks"].value() + 1;
  EXPECT_EQ(counts["CHECKS"].value(), 2);
  EXPECT_EQ(counts["MAIL"].value(), 0);
  EXPECT_FALSE(counts.has("CsvTextFile"));
  EXPECT_THROW(counts["MAILS"], std::out_of_range);
  // Only a whole label matches: neither a longer text nor a prefix of "MAIL" will do.
  EXPECT_THROW(counts["MAI"], std::out_of_range);
}

TEST(Globals, BusinessNameComesFromTheSettings) {
  testing::SettingsFolder settings("globals");
  const fs::path dir = settings.path();

  Globals& g = globals();
  LoadBusinessName();
  EXPECT_TRUE(g.BusinessName.isBlankOrZero());  // not set yet
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load. The UTF-8 pair C3 A9 is expected back as the single byte E9.
  std::ofstream(dir / "tolve.INI") << "[settings]\nbusinessname = Caf\xc3\xa9 Supply\n";
  LoadBusinessName();
  EXPECT_EQ(g.BusinessName.trimmed(), "Caf\xe9 Supply");
  // Both names refer to one variable, so clearing it shows through either.
  EXPECT_EQ(&g.CheckPayeeName, &g.BusinessName);
  ClearGlobals();
  EXPECT_TRUE(g.CheckPayeeName.isBlankOrZero());
}

}  // namespace
}  // namespace tolve
