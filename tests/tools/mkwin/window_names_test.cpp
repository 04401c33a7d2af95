// The header naming a structure's controls: numbers as the runtime counts
// them, names from the USE labels, repeats and further windows.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/structure.h"
#include "tools/mkwin/window_names.h"

namespace tolve::mkwin {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(WindowNames, NamesEachLabelledControlByItsNumber) {
  const std::string header = windowNamesHeader(
      "WINDOW \"Names\" AT(,,100,60)\n"
      "  SHEET AT(2,2,96,40) USE(?Sheet)\n"
      "    TAB \"One\"\n"
      "      12 ENTRY AT(4,4,40,10) USE(MAI:FirstName)\n"
      "      STRING \"unlabelled\" AT(4,20)\n"
      "      ENTRY AT(4,30,40,10) USE(ORD:InvoiceNumber)\n"
      "    END\n"
      "  END\n"
      "  STRING AT(4,44,40,10) USE(ord:invoicenumber)\n"
      "  BUTTON \"OK\" AT(50,44,30,14) USE(?Progress:Cancel)\n"
      "END\n",
      "Names", "windows/Names.win");
  EXPECT_TRUE(has(header, "namespace tolve::win::Names {"));
  EXPECT_TRUE(has(header, "inline constexpr int Sheet = 1;"));
  // A written number sets the control's number; the next ones count on.
  EXPECT_TRUE(has(header, "inline constexpr int MAI_FirstName = 12;"));
  EXPECT_TRUE(has(header, "inline constexpr int ORD_InvoiceNumber = 14;"));
  // A label used again (in any case) names its later control Label_2.
  EXPECT_TRUE(has(header, "inline constexpr int ord_invoicenumber_2 = 15;"));
  EXPECT_TRUE(has(header, "inline constexpr int Progress_Cancel = 16;"));
  EXPECT_FALSE(has(header, "= 13;"));  // the unlabelled string has no name
}

TEST(WindowNames, AFurtherWindowIsANamespaceNamedAfterItsLabel) {
  const std::string header = windowNamesHeader(
      "WINDOW AT(,,100,60)\n"
      "  BUTTON \"OK\" AT(4,4,30,14) USE(?OK)\n"
      "END\n"
      "WINDOW AT(,,100,60) LABEL(P14$WINDOW)\n"
      "  BUTTON \"Cancel\" AT(4,4,30,14) USE(?Cancel)\n"
      "  BUTTON \"OK\" AT(40,4,30,14) USE(?OK)\n"
      "END\n",
      "Two", "windows/Two.win");
  const size_t nested = header.find("namespace P14_WINDOW {");
  ASSERT_NE(nested, std::string::npos);
  EXPECT_LT(header.find("inline constexpr int OK = 1;"), nested);
  EXPECT_GT(header.find("inline constexpr int Cancel = 1;"), nested);
  EXPECT_GT(header.find("inline constexpr int OK = 2;"), nested);
}

TEST(WindowNames, AMalformedStructureOrAnUnlabelledFurtherWindowIsRefused) {
  EXPECT_THROW(windowNamesHeader("WINDOW AT(,,10,10)\n  BUTTON \"x\" USE(?X\nEND\n", "Bad", "windows/Bad.win"),
               ui::StructureError);
  EXPECT_THROW(windowNamesHeader("WINDOW AT(,,10,10)\nEND\nWINDOW AT(,,10,10)\nEND\n", "Bad", "windows/Bad.win"),
               ui::StructureError);
}

TEST(WindowNames, ALabelBecomesACppName) {
  const std::pair<const char*, const char*> cases[] = {{"?Ok", "Ok"},
                                                       {"MAI:FirstName", "MAI_FirstName"},
                                                       {"?Progress:Cancel", "Progress_Cancel"},
                                                       {"P1$WINDOW", "P1_WINDOW"},
                                                       {"?1st", "_1st"}};
  for (const auto& [label, name] : cases) EXPECT_EQ(identifierOf(label), name) << label;
}

}  // namespace
}  // namespace tolve::mkwin
