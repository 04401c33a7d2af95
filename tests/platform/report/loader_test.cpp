// Report structures from text: what each record and attribute builds, the
// bindings, and the mistakes a structure can hold.
#include "fixture.h"
#include "platform/report/report_loader.h"
#include "platform/ui/props.h"
#include "platform/ui/structure.h"

namespace tolve::report::testing {
namespace {

// Loads reports from a named resource and from text written in the test, then checks the parsed
// layout, the printed pages or both. Variables are bound by address, in structure order or by
// label, so a value assigned before printBand is what that band prints. The tests end the page
// before they take it from the preview queue as a string, then read it back with Page::load to
// check its text and the places of its runs. A malformed structure must instead throw
// ui::StructureError with the line at fault.
TEST_F(ReportTest, SampleResourceLoadsBindsAndPrints) {
  NameBuffer buf;
  ByteVariable paid;
  // Structure order: the BREAK, its header's state, its footer's amount, then
  // the detail's first name, last name, amount and check box.
  ReportBindings b{{&buf.state, &buf.state, &buf.amount, &buf.first, &buf.last, &buf.amount, &paid}, {}};
  // The list needs one entry for each use, repeats included: an entry too few or too many is
  // refused with a StructureError.
  std::unique_ptr<Report> report = LoadReport("ReportSample", b);
  ReportLayout& l = report->layout();
  EXPECT_EQ(l.area.y, 1000);
  EXPECT_EQ(l.area.height, 8750);
  EXPECT_EQ(l.title, "Sample");
  ASSERT_EQ(l.groups.size(), 1u);
  EXPECT_EQ(l.groups[0].breakOn, &buf.state);
  ASSERT_EQ(l.details.size(), 1u);
  // Bands have negative numbers and controls positive ones, so one number is enough to name any
  // part.
  EXPECT_EQ(l.details[0].number, -2);
  EXPECT_EQ(l.details[0].name, "Detail");
  const Control* title = report->control(2);
  ASSERT_TRUE(title && title->font);
  EXPECT_EQ(*title->font, (Font{"Arial", 18, true, true, true, false}));
  EXPECT_EQ(report->control(7)->color, 0x000080u);
  EXPECT_EQ(report->control(5)->align, Align::Decimal);
  EXPECT_EQ(report->control(5)->decimalOffset, 300);
  EXPECT_EQ(report->control(10)->kind, ControlKind::PageNumber);
  // The footer holds two totals: controls[0] counts printings of the detail, which is why its
  // tallyBand equals the detail's number, and controls[1] sums the amount and starts again with
  // each group.
  const Control& total = l.groups[0].footer->controls[1];
  EXPECT_EQ(total.kind, ControlKind::Sum);
  EXPECT_EQ(total.reset, SumReset::Group);
  EXPECT_EQ(total.resetGroup, 1);
  EXPECT_EQ(l.groups[0].footer->controls[0].tallyBand, -2);
  // What printing it reads: each bound variable once, the break's too.
  EXPECT_EQ(report->variables(), (std::vector<const Variable*>{&buf.state, &buf.first, &buf.last, &buf.amount, &paid}));

  std::vector<std::string> queue;
  report->setPreviewQueue(&queue);
  for (int i = 0; i < 12; ++i) {
    buf.load(names()[i]);
    // Alternates the check box between 0 and 1 from record to record.
    paid = i % 2;
    ASSERT_TRUE(report->printBand("Detail")) << report->error();
  }
  // Closes the page still being filled; all twelve records fit on it, so the queue then holds
  // exactly one entry.
  ASSERT_TRUE(report->endPage());
  ASSERT_EQ(queue.size(), 1u);
  auto page = Page::load(queue[0]);
  ASSERT_TRUE(page);
  const TextRun* first = findRun(*page, "First1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->x, 677);
  // The area starts at 1000, the group header takes 300, and the run stands 42 below the top of
  // the detail.
  EXPECT_EQ(first->y, 1000 + 300 + 42) << "under the group header";
  std::string text = pageText(*page);
  EXPECT_NE(text.find("State: CA\nFirst1 Last01 100.25 Paid"), std::string::npos) << text;
  // The footer prints the count and then the sum. The 9 records of CA and the 3 of NY make up the
  // 12 printed, and the NY figures show that both totals restarted at the break.
  EXPECT_NE(text.find("9 4,502.25\nState: NY"), std::string::npos) << text;
  EXPECT_NE(text.find("3 3,300.75\nPage: 1"), std::string::npos) << text;
}

// What a label definition does to a loaded report: the area, the label's
// size, a hidden control and a moved one, all by number.
TEST_F(ReportTest, PartsAreReachedByNumber) {
  StringVariable name(20), city(20);
  std::unique_ptr<Report> report = LoadReportFromText(
      "REPORT AT(0,0,8500,11000)\n"
      "  DETAIL AT(,,8500,1000)\n"
      "    STRING AT(10,10) USE(A:Name)\n"
      "    STRING AT(10,200) USE(A:City)\n"
      "    STRING \"Note\" AT(10,400)\n"
      "  END\n"
      "END\n",
      "labels.rpt", ReportBindings{{&name, &city}, {}});
  // Part 0 is the report's area, -1 the detail, and 1 to 3 its controls in structure order. Values
  // go in and come back as text.
  struct Step {
    int part;
    ui::Prop prop;
    const char* value;
  } steps[] = {{0, ui::PropXPos, "250"},     {0, ui::PropYPos, "500"},    {0, ui::PropWidth, "8250"},
               {0, ui::PropHeight, "10500"}, {-1, ui::PropWidth, "2750"}, {-1, ui::PropHeight, "1000"},
               {2, ui::PropHide, "1"},       {1, ui::PropXPos, "110"},    {3, ui::PropText, "Thanks"}};
  for (const Step& st : steps) {
    // The steps run before any band is printed, so every label gets the changed layout.
    EXPECT_TRUE(report->setPartProperty(st.part, st.prop, st.value)) << st.part;
    EXPECT_EQ(report->partProperty(st.part, st.prop), st.value) << st.part;
  }
  // An unknown part, or a property that a report control lacks, is refused by returning false, not
  // by throwing.
  EXPECT_FALSE(report->setPartProperty(9, ui::PropXPos, "1"));
  EXPECT_FALSE(report->setPartProperty(1, ui::PropTimer, "1"));

  std::vector<std::string> queue;
  report->setPreviewQueue(&queue);
  for (int i = 0; i < 4; ++i) {
    name = "Name" + std::to_string(i);
    // Still assigned for each label, so a missing city in the output comes from the hidden control
    // and not from an empty value.
    city = "City" + std::to_string(i);
    // A band can be printed by its number as well as by its label.
    ASSERT_TRUE(report->printBand(-1));
  }
  ASSERT_TRUE(report->endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);
  EXPECT_EQ(pageText(*page), "Name0 Name1 Name2\nThanks Thanks Thanks\nName3\nThanks\n")
      << "three labels across, the city hidden";
  // An area 8250 wide holds three labels of 2750. Name1 is in the second column, at 250 + 2750 +
  // 110 = 3110, and Name3 wraps to the second row, at 500 + 1000 + 10 = 1510.
  EXPECT_EQ(findRun(*page, "Name1")->x, 250 + 2750 + 110);
  EXPECT_EQ(findRun(*page, "Name3")->y, 500 + 1000 + 10);
}

// The text holds two reports, and with no label asked for the first is taken. The lower case key
// "nam:name" must still find USE(NAM:Name).
TEST_F(ReportTest, BindingByLabelAndPaperFromTheStructure) {
  StringVariable name(20);
  ReportLayout l = parseReport(
      "REPORT AT(250,125,8000,6000) PAPER(256,4000,6000)\n"
      "  DETAIL AT(,,2000,1000) USE(?Label)\n"
      "    STRING AT(10,10) USE(NAM:Name)\n"
      "  END\n"
      "END\n"
      "REPORT LABEL(Other)\nEND\n",
      "test", ReportBindings{{}, {{"nam:name", &name}}});
  EXPECT_EQ(l.paperCode, 256);
  // PAPER gives its sizes in thousandths of an inch, so 4000 by 6000 is 4 by 6 inches.
  EXPECT_EQ(l.paperWidth, Distance::inches(4));
  EXPECT_EQ(l.paperHeight, Distance::inches(6));
  EXPECT_EQ(l.details.at(0).controls.at(0).variable, &name);
  // Asking for "other" skips the first report and finds LABEL(Other) whatever its case.
  EXPECT_TRUE(parseReport("REPORT\nEND\nREPORT LABEL(Other) PAPER(9)\nEND\n", "t", {}, "other").paperCode == 9);
  // This paper code comes without a size, so the height checked next has to be derived from the
  // code.
  Report r(parseReport("REPORT PAPER(5)\nEND\n", "t"));
  EXPECT_EQ(r.layout().paperHeight, Distance::inches(14));
}

TEST_F(ReportTest, MalformedStructuresAreRefusedWithTheirLine) {
  StringVariable v(5);
  struct Case {
    const char* text;
    int line;
    const char* message;
    ReportBindings bindings;
  } cases[] = {
      {"REPORT\n  DETAIL\n    STRING AT(1,2) SPARKLE\n  END\nEND\n", 3, "unknown attribute SPARKLE", {}},
      {"REPORT\n  DETAIL\n    LINE AT(a,2)\n  END\nEND\n", 3, "\"a\" is not a number", {}},
      {"REPORT\n  DETAIL\n    BOX AT(0,0,10,10) FILL(Mauve)\n  END\nEND\n", 3, "not a colour", {}},
      {"REPORT\n  DETAIL\n    BUTTON \"OK\"\n  END\nEND\n", 3, "not a report control", {}},
      {"REPORT\n  DETAIL\n    STRING SUM RESET(MAI:Nothing)\n  END\nEND\n", 3, "names no BREAK", {}},
      {"REPORT\n  DETAIL\n    STRING CNT TALLY(?Nowhere)\n  END\nEND\n", 3, "names no DETAIL", {}},
      {"REPORT\n  DETAIL\n    STRING RESET(PAGE)\n  END\nEND\n", 3, "belong on a total", {}},
      {"REPORT\n  DETAIL\n    STRING FONT(,10,,HEAVY)\n  END\nEND\n", 3, "not a font style", {}},
      {"REPORT\n  DETAIL\n    STRING PAPER(1)\n  END\nEND\n", 3, "does not belong", {}},
      {"REPORT\n  BREAK USE(?NoVariable)\n  END\nEND\n", 2, "USE of a variable", {}},
      {"REPORT PAPER(256)\nEND\n", 1, "width and a height", {}},
      {"REPORT\n  DETAIL\n    STRING USE(A:B)\n    STRING USE(A:C)\n  END\nEND\n", 4, "no variable given", {{&v}, {}}},
      {"REPORT\n  DETAIL\n    STRING USE(A:B)\n  END\nEND\n", 1, "2 variables given, 1 used", {{&v, &v}, {}}},
      {"DETAIL\nEND\n", 1, "outside a REPORT", {}},
  };
  for (const Case& c : cases) {
    try {
      parseReport(c.text, "bad.rpt", c.bindings);
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const ui::StructureError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text << e.what();
      // Only part of the message is compared, so the wording around it may change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A resource name that does not exist raises the same exception type as a malformed structure.
  EXPECT_THROW(LoadReport("NoSuchReport"), ui::StructureError);
}

}  // namespace
}  // namespace tolve::report::testing
