// The special-stock skeleton end to end on the fake printer: the definition
// applied to the report, labels flowing across then down, direct printing page
// by page, the preview kit, and write-back only for what was printed.
#include <cups/cups.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/os/folders.h"
#include "platform/report/printer.h"
#include "platform/report/report_loader.h"
#include "shell/stock/preview_kit.h"
#include "shell/labels/label_definition.h"
#include "shell/tagging/tagging.h"
#include "tests/support/cups/cups_server.h"
#include "tests/support/pdf_text.h"
#include "tests/support/shell/stock_fixture.h"
#include "windows/PrintPreview.h"
#include "windows/ReportPreviewKit.h"
#include "windows/StockProgress.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;
using Variant = SpecialStockReport::Variant;

namespace printing = win::PrintPreview::PrintWindow;
namespace report_preview_kit = win::ReportPreviewKit;

// The name matches the fake printer that other tests find current after a run, so a choice built
// here needs no further set-up. One uncollated copy is the default, and callers pass more copies
// to exercise repetition.
ui::PrinterChoice laser(int copies = 1, bool collate = false) {
  ui::PrinterChoice c;
  c.printer = "Fake Laser";
  c.copies = copies;
  c.collate = collate;
  return c;
}

// The printer dialog and the preview question.
void choose(Script& s, bool preview, ui::PrinterChoice choice = laser()) {
  // The answers are queued in the order the run asks: the printer first, then the preview
  // question. Swapping them would leave the first dialog without a fitting answer.
  s.on("").answerPrinter(choice).answerMessage(preview ? ui::ButtonYes : ui::ButtonNo, "PREVIEW");
}

// The fields are bound by position, so their order has to match the order in which the report
// layout expects them. Nothing is bound by label.
report::ReportBindings labelBindings() {
  return {.inOrder = {&MAIL.FirstName, &MAIL.LastName, &MAIL.Address, &MAIL.City, &MAIL.State, &MAIL.Zip},
          .byLabel = {}};
}

// ---- The definition applied to the report ----

TEST_F(StockTest, DefinitionSetsPaperAreaLabelAndShiftsEveryControl) {
  struct Case {
    Definition def;
    int paperW, paperH;  // thousandths of an inch
  };
  // Left at its defaults, this definition has to come out as 8.5 x 11 in, the 8500 x 11000
  // expected of it below.
  Definition letter;
  Definition custom;
  // The number in front is the code PaperCodeOf reads, and 256 is the custom paper that takes its
  // size from the two fields below.
  custom.paper = "256  Custom";
  custom.paperWidth = "4";
  custom.paperHeight = "6.5";
  custom.labelWidth = "3.5";
  custom.labelHeight = "1.25";
  custom.xAdj = "0.25";
  custom.yAdj = "-0.1";
  Definition a4;
  a4.paper = "9    A4";
  a4.paperWidth = "8.25";
  a4.paperHeight = "11.688";
  a4.top = "0";
  a4.left = "0.3";
  a4.xAdj = "-0.05";
  // The expected size comes from the paper table and not from the definition. A4 is 210 x 297 mm,
  // about 8268 x 11693 thousandths, while the definition says 8250 x 11688. With a tolerance of 1,
  // the check below can tell which of the two was used.
  std::optional<report::PaperSize> a4size = report::paperSizeOf(report::PaperA4);
  ASSERT_TRUE(a4size);
  const int a4w = a4size->width.inThousandths(), a4h = a4size->height.inThousandths();
  for (const Case& c : {Case{letter, 8500, 11000}, Case{custom, 4000, 6500}, Case{a4, a4w, a4h}}) {
    SCOPED_TRACE(c.def.paper);
    // A fresh report is loaded for each case, because applying a definition moves the controls in
    // place and the shifts would otherwise add up from case to case.
    auto r = report::LoadReport("TestStockLabels", labelBindings());
    std::vector<std::pair<int, int>> before;
    // Controls count from 1 and the vector from 0, hence the n - 1 where the positions are
    // compared. They have to be noted before the definition is applied.
    for (int n = 1; n <= 6; ++n) before.emplace_back(r->control(n)->x, r->control(n)->y);
    // Loading comes first: the call below is given DYNALBLS, not the definition, and the
    // expectations read the same record.
    c.def.load();
    // -2 picks the detail band that takes the label's size, the same one read back through
    // detail(-2) below.
    ApplyLabelDefinition(*r, DYNALBLS, -2);
    const report::ReportLayout& l = r->layout();
    // A paper code keeps its own size; custom paper takes the definition's.
    EXPECT_EQ(l.paperCode, PaperCodeOf(c.def.paper));
    // One thousandth of slack absorbs rounding between units of length.
    EXPECT_NEAR(l.paperWidth.inThousandths(), c.paperW, 1);
    EXPECT_NEAR(l.paperHeight.inThousandths(), c.paperH, 1);
    const int left = Inches(DYNALBLS.LeftMargin.value()).inThousandths(),
              top = Inches(DYNALBLS.TopMargin.value()).inThousandths();
    EXPECT_EQ(l.area.x, left);
    EXPECT_EQ(l.area.y, top);
    // The area runs from the margin to the far edge of the paper as the definition gives it, even
    // where the paper code has its own size. For A4 that is 8250 - 300 = 7950 wide and, with no
    // top margin, 11688 high.
    EXPECT_EQ(l.area.width, Inches(DYNALBLS.PaperWidth.value()).inThousandths() - left);
    EXPECT_EQ(l.area.height, Inches(DYNALBLS.PaperHeight.value()).inThousandths() - top);
    EXPECT_EQ(r->detail(-2)->width, Inches(DYNALBLS.LabelWidth.value()).inThousandths());
    EXPECT_EQ(r->detail(-2)->height, Inches(DYNALBLS.LabelHeight.value()).inThousandths());
    // The shift is signed. The custom case moves controls by 250 to the right and 100 up, the A4
    // case by 50 to the left.
    const int dx = Inches(DYNALBLS.XPrintAdj.value()).inThousandths(),
              dy = Inches(DYNALBLS.YPrintAdj.value()).inThousandths();
    for (int n = 1; n <= 6; ++n) {
      EXPECT_EQ(r->control(n)->x, before[n - 1].first + dx) << n;
      EXPECT_EQ(r->control(n)->y, before[n - 1].second + dy) << n;
    }
  }
}

// The code is the number that opens the paper text, and an empty text gives 0. PaperSizeOfCode
// reports an unknown code through its return value, so w and h may be used only after it returns
// true.
TEST(PaperList, CodesAndSizes) {
  EXPECT_EQ(PaperCodeOf("1    8.5x11"), 1);
  EXPECT_EQ(PaperCodeOf("256  Custom"), 256);
  EXPECT_EQ(PaperCodeOf(""), 0);
  Decimal w, h;
  ASSERT_TRUE(PaperSizeOfCode(9, w, h));
  EXPECT_EQ(w.toString(), "8.250");
  EXPECT_EQ(h.toString(), "11.688");
  EXPECT_FALSE(PaperSizeOfCode(7, w, h));
}

// ---- Printing ----

TEST_F(StockTest, LabelsFlowAcrossThenDownOntoASecondPageMovedByTheShift) {
  // 35 names fill one page of 30 and leave 5 for a second, so both the flow within a page and the
  // page break are covered.
  addNames(35);
  definition.xAdj = "0.1";
  definition.yAdj = "0.05";
  Script script;
  choose(script, false);
  TestStockLabels r(Variant::A);
  expectOk(run(script, r));
  EXPECT_EQ(response(), Response::Completed);
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& pages = printer->jobs[0].pages;
  ASSERT_EQ(pages.size(), 2u);  // 3 across, 10 down: 30 to a page
  // The places are keyed by the printed text, so 30 entries mean 30 different names landed on the
  // page.
  auto first = places(pages[0], "Last");
  ASSERT_EQ(first.size(), 30u);
  // Left margin 0.125, top 0.5, label 2.75 x 1, the last name at (1300, 100) in
  // the label, shifted by (100, 50).
  EXPECT_EQ(first["Last01"], std::make_pair(1525, 650));
  // One label to the right adds the label width: 1525 + 2750 = 4275, and once more gives 7025.
  EXPECT_EQ(first["Last02"], std::make_pair(4275, 650));
  EXPECT_EQ(first["Last03"], std::make_pair(7025, 650));
  // The fourth label starts the next row: x falls back to 1525 and y grows by the label height of
  // 1000.
  EXPECT_EQ(first["Last04"], std::make_pair(1525, 1650));
  // Label 30 is the third in the tenth row: 650 + 9 * 1000 = 9650.
  EXPECT_EQ(first["Last30"], std::make_pair(7025, 9650));
  auto second = places(pages[1], "Last");
  ASSERT_EQ(second.size(), 5u);
  // Page 2 starts again at the top left with the same margins and shift. Label 35 is its fifth, so
  // the second in the second row.
  EXPECT_EQ(second["Last31"], std::make_pair(1525, 650));
  EXPECT_EQ(second["Last35"], std::make_pair(4275, 1650));
  // Printed directly to the end: every record written back once.
  EXPECT_EQ(r.writeBacks.size(), 35u);
}

// A run over the tagged names prints those tagged when it reads them: a tag
// taken off while the run goes on leaves its name unprinted.
TEST_F(StockTest, ATagTakenOffDuringTheRunLeavesItsNameUnprinted) {
  // The tag test is set in the constructor, so it is in force before the run reads its first name.
  class TaggedLabels : public TestStockLabels {
   public:
    TaggedLabels() { setRecordTest(RecordTest::Tagged, NamesTagTable); }
  };
  // The vector is indexed by the name's number and entry 0 is passed over, which is why the loop
  // starts at 1.
  const std::vector<int64_t> names = addNames(40);  // by number
  for (size_t n = 1; n < names.size(); ++n)
    if (n != 5) SetTag_(NamesTagTable, names[n], "X");
  Script script;
  choose(script, false);
  TaggedLabels r;
  bool untagged = false;
  // The hook fires after each label, and the flag limits the change to the first call. Name 33 is
  // then still far ahead in the run, so its tag is gone by the time it is read.
  r.afterBand = [&] {
    if (!untagged) ClrTag_(NamesTagTable, names[33]);
    untagged = true;
  };
  expectOk(run(script, r));
  ASSERT_EQ(printer->jobs.size(), 1u);
  std::set<std::string> printed;
  for (const report::Page& page : printer->jobs[0].pages)
    for (const auto& [name, at] : places(page, "Last")) printed.insert(name);
  // 40 names, less number 5 that had no tag and number 33 that lost it, make 38. They need two
  // pages, so the names are gathered over the whole job.
  EXPECT_EQ(printed.size(), 38u);
  EXPECT_FALSE(printed.count("Last05"));
  EXPECT_FALSE(printed.count("Last33"));
  // The name after the one dropped is still printed: losing a tag skips a record and does not end
  // the run.
  EXPECT_TRUE(printed.count("Last34"));
}

// Variant B hands over pages while the run goes on, variant A records them first. Both end with
// the same job, so the difference can be seen only from inside the run, through the hook.
TEST_F(StockTest, PagesGoToThePrinterAsTheyAreMadeOnlyWhenNotRecorded) {
  addNames(35);
  for (Variant v : {Variant::B, Variant::A}) {
    SCOPED_TRACE(v == Variant::B ? "B" : "A");
    printer->jobs.clear();
    Script script;
    choose(script, false);
    TestStockLabels r(v);
    // What the printer held when the first label of page 2 was printed.
    size_t pagesAtPage2 = 99;
    // The hook counts labels. Label 31 is the first on page 2, so by then page 1 is complete and
    // variant B has had the chance to send it. The check for an empty job list has to come before
    // jobs[0] is read.
    int band = 0;
    r.afterBand = [&] {
      if (++band == 31) pagesAtPage2 = printer->jobs.empty() ? 0 : printer->jobs[0].pages.size();
    };
    expectOk(run(script, r));
    // 1 for B, whose first page has already gone out, and 0 for A, which has not opened a job at
    // that moment.
    EXPECT_EQ(pagesAtPage2, v == Variant::B ? 1u : 0u);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].pages.size(), 2u);
    EXPECT_TRUE(printer->jobs[0].finished);
    EXPECT_EQ(r.writeBacks.size(), 35u);
  }
}

// Making the pages for a preview is not printing: leaving by Exit ends as cancelled, although all
// 35 labels were laid out.
TEST_F(StockTest, PreviewClosedWithoutPrintingWritesNothingBack) {
  addNames(35);
  Script script;
  choose(script, true);
  script.on("PrintPreview").press(win::PrintPreview::ExitButton);
  TestStockLabels r(Variant::A);
  expectOk(run(script, r));
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_TRUE(r.writeBacks.empty());
}

TEST_F(StockTest, PrintingFromThePreviewWritesBackOncePerPrintedRecord) {
  // Indexed by name number, so that a page's records can be worked out from its label numbers.
  auto pointers = addNames(35);
  {
    SCOPED_TRACE("all pages, two copies the printer makes");
    Script script;
    // This printer makes copies itself, so the job keeps its 2 pages and carries the count of 2 in
    // its settings.
    choose(script, true, laser(2));
    script.on("PrintPreview").press(win::PrintPreview::PrintButton);
    script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
    TestStockLabels r(Variant::B);  // no text output: nothing is asked after the preview
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Completed);
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].pages.size(), 2u);
    EXPECT_EQ(printer->jobs[0].settings.copies, 2);
    ASSERT_EQ(r.writeBacks.size(), 35u);
    // Two copies still count as one printing of a record. The map holds the number of calls, so a
    // second write-back would show here as 2.
    for (const auto& [pointer, calls] : r.writeBacks) EXPECT_EQ(calls, 1) << pointer;
  }
  {
    SCOPED_TRACE("page 2 only");
    printer->jobs.clear();
    Script script;
    choose(script, true);
    script.on("PrintPreview").press(win::PrintPreview::PrintButton);
    script.on("PrintPreview/PrintWindow")
        .press(printing::RangePages)
        .type(printing::Print_From, "2")
        .type(printing::Print_To, "2")
        .press(printing::PrintOk);
    // Variant A brings up the kit once the print window is confirmed, so the script needs an
    // answer for it, unlike the run with variant B above.
    script.on("ReportPreviewKit").press(report_preview_kit::KitOk);
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    ASSERT_EQ(printer->jobs.size(), 1u);
    EXPECT_EQ(printer->jobs[0].pages.size(), 1u);
    std::map<int64_t, int> expected;
    // Page 1 takes names 1 to 30, so page 2 holds 31 to 35. Comparing whole maps also fails if a
    // record of page 1 was written back.
    for (int n = 31; n <= 35; ++n) expected[pointers[n]] = 1;
    EXPECT_EQ(r.writeBacks, expected);
  }
}

TEST_F(StockTest, AFailedPrintWritesNothingBackAndSaysSo) {
  addNames(5);
  // The job fails as it starts, so the message has to be answered after the printer dialog and the
  // preview question.
  printer->failToStart = true;
  Script script;
  choose(script, false);
  script.on("").answerMessage(ui::ButtonOk, "could not be printed");
  TestStockLabels r(Variant::A);
  expectOk(run(script, r));
  EXPECT_EQ(response(), Response::Cancelled);
  EXPECT_TRUE(r.writeBacks.empty());
  ASSERT_FALSE(script.messages().empty());
  // The preview question is among the messages too, so the failure is the last of them.
  EXPECT_EQ(script.messages().back().request.caption, "Report Not Printed");  // in words, not a procedure's name
}

// With no print service at all the report prints to a PDF file, on the paper
// its definition names; the printer dialog offers the file and says why.
TEST_F(StockTest, WithNoPrintServiceTheReportPrintsToAPdfOnTheDefinitionsPaper) {
  // The CUPS library is pointed at a socket that does not exist. The setting belongs to the
  // library and outlives the test body, so a destructor puts back the default, even when an ASSERT
  // returns early.
  cupsSetServer(path("no-print-service.sock").c_str());
  struct ServerBack {
    ~ServerBack() { cupsSetServer(nullptr); }
  } serverBack;
  report::PrinterTarget::instance().setBackend(report::makeCupsPrintBackend());
  addNames(4);
  struct Case {
    const char *paper, *width, *height;
    PdfPageSize size;
  };
  std::string last;  // the file printed to last
  // Sizes are in inches. The A4 case expects the true 210 x 297 mm and not the rounded 8.25 x
  // 11.688 of its definition, while the custom case expects exactly what its definition says.
  for (const Case& c : {Case{"1    8.5x11", "8.5", "11", {8.5, 11}}, Case{"5    8.5x14", "8.5", "14", {8.5, 14}},
                        Case{"9    A4", "8.25", "11.688", {210 / 25.4, 297 / 25.4}},
                        Case{"256  Custom", "9.5", "4.125", {9.5, 4.125}}}) {
    SCOPED_TRACE(c.paper);
    // The PDF file offered: the one this report printed to last, else one
    // named after it in the documents folder.
    const std::string offered = last.empty() ? (os::documentsFolder() / "Test Stock Labels.pdf").string() : last;
    definition.paper = c.paper;
    definition.paperWidth = c.width;
    definition.paperHeight = c.height;
    // The size goes into the file name, so each case prints to a different file and the next
    // dialog's offer can be told from any earlier one.
    const std::string file = path(std::string("labels-") + c.width + "x" + c.height + ".pdf");
    ui::PrinterChoice toFile;
    toFile.toFile = true;
    toFile.fileName = file;
    Script script;
    script.on("").answerPrinter(toFile).answerMessage(ui::ButtonNo, "PREVIEW");
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Completed);
    ASSERT_EQ(script.printerDialogs().size(), 1u);
    const ui::PrinterRequest& dialog = script.printerDialogs()[0];
    EXPECT_EQ(dialog.kind, ui::PrinterRequest::Print);
    EXPECT_TRUE(dialog.printers.empty());
    EXPECT_NE(dialog.note.find("no print service (CUPS) answers"), std::string::npos) << dialog.note;
    EXPECT_NE(dialog.note.find("PDF file"), std::string::npos) << dialog.note;
    EXPECT_EQ(dialog.current.fileName, offered);
    // Updated only after the offer has been checked, as that check is about the file of the run
    // before.
    last = file;
    const std::vector<PdfPageSize> sizes = PdfPageSizes(file);
    // Four labels fit on one page at each of these sizes, even the 4.125 in one, where they take
    // two rows. Finding the fourth name shows that none was cut off.
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], c.size);
    EXPECT_NE(PdfText(file).find("Last04"), std::string::npos);
  }
}

TEST_F(StockTest, CopiesThePrinterCannotMakeRepeatThePages) {
  addNames(35);
  // With a printer that makes no copies, the pages themselves are repeated and the job asks for 1
  // copy. Leaving 3 in the settings as well would ask for nine sets in place of three.
  printer->makesCopies = false;
  // The copies the dialog took are the only ones asked: printed at once...
  for (Variant v : {Variant::A, Variant::B}) {
    SCOPED_TRACE(v == Variant::A ? "A" : "B");
    printer->jobs.clear();
    Script script;
    choose(script, false, laser(3));
    TestStockLabels r(v);
    expectOk(run(script, r));
    ASSERT_EQ(printer->jobs.size(), 1u);
    // 2 pages times 3 copies.
    EXPECT_EQ(printer->jobs[0].pages.size(), 6u);
    EXPECT_EQ(printer->jobs[0].settings.copies, 1);
  }

  // ...and from the preview, which asks no copies again.
  printer->jobs.clear();
  Script again;
  choose(again, true, laser(2));
  again.on("PrintPreview").press(win::PrintPreview::PrintButton);
  again.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  again.on("ReportPreviewKit").press(report_preview_kit::KitOk);
  TestStockLabels r2(Variant::A);
  expectOk(run(again, r2));
  ASSERT_EQ(printer->jobs.size(), 1u);
  // 2 pages times 2 copies, and still one write-back for each of the 35 records.
  EXPECT_EQ(printer->jobs[0].pages.size(), 4u);
  EXPECT_EQ(printer->jobs[0].settings.copies, 1);
  EXPECT_EQ(r2.writeBacks.size(), 35u);
  for (const auto& [pointer, calls] : r2.writeBacks) EXPECT_EQ(calls, 1) << pointer;
  EXPECT_EQ(report::PrinterTarget::instance().copies(), 1);
}

// A paper the printer lacks, or a custom size outside the sizes it takes, ends
// the run before anything prints; the message names the stock by the
// definition's name and the paper's size (never the paper's code), and a
// custom size refused names the sizes the printer takes.
TEST_F(StockTest, PaperThePrinterLacksEndsWithoutPrinting) {
  addNames(3);
  // Codes of the papers the printer has. 9, the A4 of the first case, is not among them; 256 lets
  // custom paper through to the check of its size.
  printer->papers = {1, 5, 256};
  // The smallest width and height come first, 0.5 x 4 in, then the largest, 8.5 x 14 in.
  printer->customRange = report::CustomPaperRange{{Distance::thousandths(500), Distance::thousandths(4000)},
                                                  {Distance::thousandths(8500), Distance::thousandths(14000)}};
  struct Case {
    const char *paper, *width, *height;
    const char* said;  // nothing: printed
  };
  // The refusals cover a missing paper, a height that is too small (3.5 under 4) and a width that
  // is too large (9 over 8.5). Custom 8.5 x 4 lies on both limits at once and prints, so the
  // limits themselves are allowed.
  for (const Case& c :
       {Case{"9    A4", "8.25", "11.688",
             "Sorry!\n\nFake Laser\n\nDoes not support paper type: Test Labels: A4 paper "
             "8.25 x 11.688 in\n\nFake Laser takes 8.5x11, 8.5x14 and custom paper."},
        Case{"256  Custom", "8.5", "3.5",
             "Sorry!\n\nFake Laser takes custom paper from 0.5 x 4 in to 8.5 x 14 in;\nTest Labels: custom paper 8.5 x "
             "3.5 in is outside that."},
        Case{"256  Custom", "9", "11",
             "Sorry!\n\nFake Laser takes custom paper from 0.5 x 4 in to 8.5 x 14 in;\nTest Labels: custom paper 9 x "
             "11 in is outside that."},
        Case{"256  Custom", "8.5", "4", nullptr}, Case{"5    8.5x14", "8.5", "14", nullptr}}) {
    SCOPED_TRACE(std::string(c.paper) + " " + c.width + " x " + c.height);
    printer->jobs.clear();
    definition.paper = c.paper;
    definition.paperWidth = c.width;
    definition.paperHeight = c.height;
    Script script;
    // Said as soon as the printer is chosen, before the preview question.
    if (c.said)
      script.on("").answerPrinter(laser()).answerMessage(ui::ButtonOk, c.said);
    else
      choose(script, false);
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    if (c.said) {
      EXPECT_EQ(response(), Response::Cancelled);
      EXPECT_TRUE(printer->jobs.empty());
    } else {
      EXPECT_EQ(response(), Response::Completed);
      EXPECT_EQ(printer->jobs.size(), 1u);
    }
    for (const auto& m : script.messages()) EXPECT_EQ(m.request.text.find("256  Custom"), std::string::npos);
  }
}

// The same through a print service whose printer takes custom pages from
// 0.5 x 4 in to 8.5 x 14 in: a custom stock 3.5 in tall is refused with both
// sizes before anything is sent; one 4.125 in tall reaches the queue.
TEST_F(StockTest, ACustomStockOutsideThePrintersRangeNeverReachesTheQueue) {
  CupsServer cups;
  // Without a print service to run against there is nothing to check, so the test is skipped and
  // gives the reason.
  if (!cups.start({{.name = "Narrow", .narrowCustom = true}})) GTEST_SKIP() << cups.whyNot();
  report::PrinterTarget& target = report::PrinterTarget::instance();
  target.setBackend(report::makeCupsPrintBackend());
  // Declared after the server, so it is destroyed first: the fake backend is back in place before
  // the server goes away. It holds its own reference to the fake printer.
  struct FakeBack {
    std::shared_ptr<report::FakePrinter> fake;
    ~FakeBack() { report::PrinterTarget::instance().setBackend(fake); }
  } fakeBack{printer};
  addNames(3);
  definition.paper = "256  Custom";
  definition.paperWidth = "8.5";
  ui::PrinterChoice narrow;
  narrow.printer = "Narrow";
  // The refused height has to come first. The check that no job was sent reads the target's last
  // job, which the 4.125 run would already have filled.
  for (const char* height : {"3.5", "4.125"}) {
    SCOPED_TRACE(height);
    definition.paperHeight = height;
    const bool refused = std::string(height) == "3.5";
    Script script;
    if (refused)
      script.on("").answerPrinter(narrow).answerMessage(
          ui::ButtonOk,
          "Narrow takes custom paper from 0.5 x 4 in to 8.5 x 14 in;\nTest Labels: custom paper 8.5 x "
          "3.5 in is outside that.");
    else
      choose(script, false, narrow);
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    if (refused) {
      EXPECT_EQ(response(), Response::Cancelled);
      EXPECT_FALSE(target.lastJob()) << "a job was sent";
    } else {
      EXPECT_EQ(response(), Response::Completed);
      ASSERT_TRUE(target.lastJob());
      // Printing goes on in the service after the run returns, so the output can be read only once
      // the job is done.
      ASSERT_TRUE(cups.waitForJob(target.lastJob()->id)) << cups.whyNot();
      EXPECT_EQ(PdfPageSizes(cups.outputOf("Narrow")), (std::vector<PdfPageSize>{{8.5, 4.125}}));
    }
  }
}

TEST_F(StockTest, TheDefinitionsPrinterPrintsAndThePreviousOneComesBack) {
  addNames(3);
  // The dialog is answered with Fake Laser, yet the job goes to the definition's printer. That
  // choice lasts for the run only, and afterwards the target is back on Fake Laser.
  definition.printer = "Fake Label Writer";
  Script script;
  choose(script, false);
  TestStockLabels r(Variant::B);
  expectOk(run(script, r));
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.printerName, "Fake Label Writer");
  EXPECT_EQ(report::PrinterTarget::instance().printerName(), "Fake Laser");
}

// What the user chose in the print dialog, a printer or a PDF file, is where
// the next run's dialog opens: no run puts back what was current before it.
TEST_F(StockTest, ThePrinterOrFileChosenStaysChosenForTheNextRun) {
  addNames(3);
  ui::PrinterChoice toFile;
  toFile.toFile = true;
  toFile.fileName = path("labels.pdf");
  struct Step {
    const char* what;
    ui::PrinterChoice choice;
  };
  std::optional<ui::PrinterChoice> before;  // the choice of the run before
  // Alternating twice covers the change from file to printer and back, so a choice that was merely
  // left over from the start would not pass.
  for (const Step& step : {Step{"a file", toFile}, Step{"the printer", laser()}, Step{"a file again", toFile},
                           Step{"the printer again", laser()}}) {
    SCOPED_TRACE(step.what);
    Script script;
    choose(script, false, step.choice);
    TestStockLabels r(Variant::B);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Completed);
    ASSERT_EQ(script.printerDialogs().size(), 1u);
    const ui::PrinterChoice& opened = script.printerDialogs()[0].current;
    if (before) {
      EXPECT_EQ(opened.toFile, before->toFile) << "the dialog did not open on the choice of the run before";
      // The printer name is compared only after a run that chose a printer, since the file choice
      // leaves that field unset.
      if (!before->toFile) {
        EXPECT_EQ(opened.printer, before->printer);
      }
    }
    const report::PrinterTarget& target = report::PrinterTarget::instance();
    EXPECT_EQ(target.printToFile(), step.choice.toFile);
    if (!step.choice.toFile) {
      EXPECT_EQ(target.printerName(), step.choice.printer);
    }
    before = step.choice;
  }
}

// A definition naming a printer that is not installed: the user hears of it
// before the printer dialog, which can still stop the run; left alone, the
// report prints on the printer the message names.
TEST_F(StockTest, APrinterTheDefinitionNamesButIsNotThereIsSaidBeforeTheDialog) {
  addNames(3);
  definition.printer = "Office Checks";
  {
    Script script;
    // Here the message comes before the printer dialog, and cancelling the dialog ends the run.
    // The single message counted below shows that the preview question was not reached.
    script.on("").answerMessage(ui::ButtonOk, "Office Checks").answerPrinter(std::nullopt);
    TestStockLabels r(Variant::B);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_TRUE(printer->jobs.empty());
    ASSERT_EQ(script.messages().size(), 1u);
    const std::string& text = script.messages()[0].request.text;
    EXPECT_NE(text.find("not installed"), std::string::npos) << text;
    EXPECT_NE(text.find("will print on Fake Laser"), std::string::npos) << text;
  }
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "Office Checks");
  choose(script, false);
  TestStockLabels r(Variant::B);
  expectOk(run(script, r));
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.printerName, "Fake Laser");

  // A printer that is there is chosen without a word.
  printer->jobs.clear();
  // The start of a name is enough: Fake Label finds Fake Label Writer.
  definition.printer = "Fake Label";
  Script quiet;
  choose(quiet, false);
  TestStockLabels r2(Variant::B);
  expectOk(run(quiet, r2));
  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].settings.printerName, "Fake Label Writer");
  EXPECT_EQ(quiet.messages().size(), 1u) << "only the preview question";
}

TEST_F(StockTest, CancelsBeforeTheRunAndNothingToPrint) {
  {
    SCOPED_TRACE("no definition chosen: no dialog at all");
    addNames(3);
    definitionChosen = false;
    // An empty script: the run has to end without asking for anything.
    Script script;
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Cancelled);
  }
  {
    SCOPED_TRACE("printer dialog cancelled");
    definitionChosen = true;
    Script script;
    script.on("").answerPrinter(std::nullopt);
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Cancelled);
  }
  {
    SCOPED_TRACE("an empty file: the note before anything is asked");
    MAIL.open();
    MAIL.empty();
    MAIL.close();
    Script script;
    script.on("").answerMessage(ui::ButtonOk, "Nothing to Print.");
    // The count is kept and compared after the run, because earlier runs in this test have already
    // asked for definitions.
    const int asked = definitionsAsked;
    TestStockLabels r(Variant::A);
    expectOk(run(script, r));
    EXPECT_EQ(response(), Response::Cancelled);
    EXPECT_EQ(definitionsAsked, asked);
    EXPECT_TRUE(script.printerDialogs().empty());
  }
  EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(StockTest, CancelDuringTheRunAsksAndCanPreviewThePagesMadeSoFar) {
  // 70 names make pages of 30, 30 and 10, so a run that goes to its end prints 3 pages and one
  // stopped during page 2 prints 2.
  addNames(70);
  struct Case {
    const char* name;
    bool preview;
    bool esc;           // Esc in place of the Cancel button
    int partialAnswer;  // 0: not asked
    size_t pagesPrinted;
  };
  for (const Case& c : {Case{"previewing, yes: the pages so far", true, false, ui::ButtonYes, 2},
                        Case{"previewing, no: nothing", true, false, ui::ButtonNo, 0},
                        Case{"previewing, ignore: the run goes on to the end", true, true, ui::ButtonIgnore, 3},
                        Case{"printing, Esc: nothing", false, true, 0, 0}}) {
    SCOPED_TRACE(c.name);
    printer->jobs.clear();
    Script script;
    choose(script, c.preview);
    TestStockLabels r(Variant::A);
    // Cancel once page 1 is recorded (25 labels a tick, 30 to a page).
    auto& progress = script.on("TestStockLabels").wait(2);
    if (c.esc)
      progress.key(0, ui::KeyEsc);
    else
      progress.press(win::StockProgress::Progress_Cancel);
    // Esc and the Cancel button lead to the same question. The offer to preview follows only in
    // the runs that were to be previewed; a direct print stops with nothing sent.
    progress.answerMessage(ui::ButtonYes, "Are you sure you want to CANCEL this Report?");
    if (c.partialAnswer) progress.answerMessage(c.partialAnswer, "Preview Report generated so far?");
    if (c.pagesPrinted) {
      script.on("PrintPreview").press(win::PrintPreview::PrintButton);
      script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
      script.on("ReportPreviewKit").press(report_preview_kit::KitOk);
    }
    expectOk(run(script, r));
    if (c.partialAnswer == ui::ButtonIgnore) {
      // After Ignore the run carries on at one record a tick.
      EXPECT_EQ(r.recordsPerTick, 1);
    }
    if (c.pagesPrinted) {
      ASSERT_EQ(printer->jobs.size(), 1u);
      EXPECT_EQ(printer->jobs[0].pages.size(), c.pagesPrinted);
      // The records on the printed pages: all of them when the run went on,
      // else page 1 and what page 2 held when the run stopped.
      if (c.pagesPrinted == 3) {
        EXPECT_EQ(r.writeBacks.size(), 70u);
      } else {
        // At least 31 means page 1 and something of page 2; fewer than 70 means the run did stop
        // early.
        EXPECT_GE(r.writeBacks.size(), 31u);
        EXPECT_LT(r.writeBacks.size(), 70u);
      }
      for (const auto& [pointer, calls] : r.writeBacks) EXPECT_EQ(calls, 1) << pointer;
      EXPECT_EQ(response(), Response::Completed);
    } else {
      EXPECT_TRUE(printer->jobs.empty());
      EXPECT_TRUE(r.writeBacks.empty());
      EXPECT_EQ(response(), Response::Cancelled);
    }
  }
}

// ---- The kit ----

TEST_F(StockTest, TextOutputWritesEachPagesTextsTopToBottomLeftToRight) {
  addNames(4);
  Script script;
  choose(script, true);
  const std::string out = path("labels.txt");
  script.on("PrintPreview").press(win::PrintPreview::PrintButton);
  script.on("PrintPreview/PrintWindow").press(printing::PrintOk);
  // The kit is switched to text before it is confirmed, and the file name is asked for after that.
  script.on("ReportPreviewKit").press(report_preview_kit::ToTextFile).press(report_preview_kit::KitOk).answerFile(out);
  TestStockLabels r(Variant::A);
  expectOk(run(script, r));
  // Text output is no print: nothing is written back.
  EXPECT_TRUE(printer->jobs.empty());
  EXPECT_TRUE(r.writeBacks.empty());
  // Read in binary so that line ends are compared as they were written.
  std::ifstream f(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Texts at the same height share a line, joined by a space, so three labels side by side give
  // one line of names and one of addresses. The fourth label stands alone in the next row.
  const std::string row1 = "First1 Last01 First2 Last02 First3 Last03\n";
  const std::string row2 = "1 Main Street 1 Main Street 1 Main Street\n";
  // rfind from position 0 can match only at the start, so the file has to begin with these two
  // lines.
  EXPECT_EQ(text.rfind(row1 + row2, 0), 0u) << text;
  EXPECT_NE(text.find("First4 Last04\n"), std::string::npos) << text;
}

TEST(RepeatPagesForCopies, RepeatsOnlyWhatThePrinterCannotMake) {
  // This test has no fixture, so it installs a fake printer itself and resets the shared target at
  // the end.
  auto printer = report::FakePrinter::install();
  struct Case {
    bool makesCopies, toFile, collate;
    int copies;
    std::vector<std::string> expected;
    int targetCopies;
  };
  const std::vector<std::string> pages = {"p1", "p2"};
  // Two pages in 2 copies become p1 p2 p1 p2 when collated and p1 p1 p2 p2 when not. A file has no
  // printer to make copies, so its pages are repeated even where the printer could. Once repeated,
  // the target's count drops to 1; left to the printer, it stays at 3.
  for (const Case& c :
       {Case{true, false, false, 3, {"p1", "p2"}, 3}, Case{false, false, true, 2, {"p1", "p2", "p1", "p2"}, 1},
        Case{false, false, false, 2, {"p1", "p1", "p2", "p2"}, 1},
        Case{true, true, true, 2, {"p1", "p2", "p1", "p2"}, 1}, Case{false, false, false, 1, {"p1", "p2"}, 1}}) {
    printer->makesCopies = c.makesCopies;
    report::PrinterTarget& t = report::PrinterTarget::instance();
    t.setPrintToFile(c.toFile);
    t.setCopies(c.copies);
    // The queue is changed in place, so each case starts from a copy.
    std::vector<std::string> queue = pages;
    RepeatPagesForCopies(queue, c.copies, c.collate);
    EXPECT_EQ(queue, c.expected);
    EXPECT_EQ(t.copies(), c.targetCopies);
  }
  report::PrinterTarget::instance().reset();
}

}  // namespace
}  // namespace tolve::testing
