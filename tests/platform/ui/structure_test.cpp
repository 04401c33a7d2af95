// The structure text format and the window loader: what parses and what is
// refused with its line.
#include <gtest/gtest.h>

#include "platform/ui/structure.h"
#include "platform/ui/window.h"

namespace tolve::ui {
namespace {

bool containers(std::string_view k) { return k == "WINDOW" || k == "SHEET" || k == "TAB"; }

TEST(Structure, ParsesNumbersTextsAttributesAndNesting) {
  auto records = parseStructure(
      "! comment\n"
      "WINDOW \"Say \"\"Hi\"\"\" AT(,,100,50) SYSTEM\n"
      "  7 ENTRY AT(1, 2 ,3,4) USE(MAI:FirstName) PICTURE(@n$-12.2) \\\n"
      "        TIP(\"a, b (c)\")\n"
      "  SHEET\n"
      "    TAB \"One\"\n"
      "    END\n"
      "  END\n"
      "END\n",
      "t", containers);
  ASSERT_EQ(records.size(), 1u);
  const Record& w = records[0];
  EXPECT_EQ(*w.text, "Say \"Hi\"");
  EXPECT_EQ(w.attribute("at")->args, (std::vector<std::string>{"", "", "100", "50"}));
  EXPECT_TRUE(w.has("SYSTEM"));
  ASSERT_EQ(w.children.size(), 2u);
  const Record& e = w.children[0];
  EXPECT_EQ(e.number, 7);
  EXPECT_EQ(e.line, 3);
  EXPECT_EQ(e.attribute("AT")->args, (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(e.attribute("USE")->arg(0), "MAI:FirstName");
  EXPECT_EQ(e.attribute("PICTURE")->arg(0), "@n$-12.2");
  EXPECT_EQ(e.attribute("TIP")->arg(0), "a, b (c)");
  ASSERT_EQ(w.children[1].children.size(), 1u);
  EXPECT_EQ(*w.children[1].children[0].text, "One");
}

TEST(Structure, RefusesMalformedTextNamingTheLine) {
  struct Case {
    const char* text;
    int line;
  } cases[] = {
      {"WINDOW\n  ENTRY AT(1,2\nEND\n", 2},          // unclosed arguments
      {"WINDOW \"open\nEND\n", 1},                   // unclosed text
      {"WINDOW\nEND\nWINDOW\n  SHEET\n  END\n", 3},  // container without END
      {"WINDOW\nEND\nEND\n", 3},                     // END too many
      {"WINDOW\n  BUTTON \"x\" 5\nEND\n", 2},        // stray token
      {"WINDOW\n  END X\nEND\n", 2},                 // END with something after it
  };
  for (const Case& c : cases) {
    try {
      parseStructure(c.text, "t", containers);
      ADD_FAILURE() << "parsed: " << c.text;
    } catch (const StructureError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text << " -> " << e.what();
    }
  }
}

TEST(Structure, LoaderRefusesWhatNoWindowCanMean) {
  const char* cases[] = {
      "WINDOW\n  BUTON \"x\"\nEND\n",                            // unknown kind
      "WINDOW\n  BUTTON \"x\" DEFALT\nEND\n",                    // unknown attribute
      "WINDOW\n  BUTTON \"x\" AT(a,1)\nEND\n",                   // not a number
      "WINDOW\n  3 BUTTON\n  3 BUTTON\nEND\n",                   // number used twice
      "WINDOW\n  TAB \"t\"\n  END\nEND\n",                       // tab outside a sheet
      "WINDOW\n  ITEM SEPARATOR\n  BUTTON COLOR(Mauve)\nEND\n",  // unknown colour
      "WINDOW\n  SPIN RANGE(1)\nEND\n",                          // range needs two values
      "WINDOW\n  BUTTON REQ(1)\nEND\n",                          // flag with arguments
      "BUTTON \"x\"\n",                                          // not a window
  };
  for (const char* text : cases) EXPECT_THROW(LoadWindowFromText(text, "T"), StructureError) << text;
}

}  // namespace
}  // namespace tolve::ui
