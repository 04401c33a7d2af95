// A list report end to end on the fake printer: bands, page breaks, groups,
// page numbers, totals, the page queue and PropFlushPreview.
#include <filesystem>

#include "fixture.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace tolve::report::testing {
namespace {

// Leaves width and height unset, so the text is sized by its own characters and not cut to a box.
Control str(int x, int y, std::string text, std::optional<Font> font = std::nullopt) {
  Control c;
  c.kind = ControlKind::String;
  c.x = x;
  c.y = y;
  c.text = std::move(text);
  c.font = std::move(font);
  return c;
}

// The control keeps the address of the variable, not its value: the variable must outlive every
// report made from the layout, and a band shows what it holds when the band prints.
Control var(int x, int y, Variable& v, std::string picture) {
  Control c;
  c.kind = ControlKind::String;
  c.x = x;
  c.y = y;
  c.variable = &v;
  c.picture = std::move(picture);
  return c;
}

Control line(int x, int y, int w) {
  Control c;
  c.kind = ControlKind::Line;
  c.x = x;
  c.y = y;
  c.width = w;
  return c;
}

// Laid out like the names report: header at (500,500), the area from
// (500,1000) 8750 high, details 823 high (ten to a page), footer at
// (500,10250) with "Page:" and the page number.
ReportLayout namesLayout(NameBuffer& buf) {
  ReportLayout r;
  // The area ends at 9750, above the footer. Ten details take 8230 of its 8750; an eleventh would
  // need 9053 and so starts a new page.
  r.area = {500, 1000, 7500, 8750};
  r.title = "Names";
  Font title{"Arial", 18, true, true, true};
  r.pageHeader = Band{BandKind::PageHeader,
                      0,
                      "",
                      500,
                      500,
                      7500,
                      448,
                      {line(31, 406, 7479), str(94, 63, "Report By Search Selection", title)}};
  // The band's number, -2, is what printBand is called with; run() has the same number as its
  // default.
  Band detail{BandKind::Detail, -2, "detail", 0, 0, 7500, 823, {}};
  detail.controls = {var(177, 42, buf.first, "s15"), var(1313, 42, buf.last, "s15"), var(177, 510, buf.city, "s25"),
                     var(1958, 510, buf.state, "s2"), line(42, 750, 7490)};
  r.details.push_back(detail);
  Control page;
  page.kind = ControlKind::PageNumber;
  page.x = 6042;
  page.y = 73;
  page.picture = "N4";
  r.pageFooter =
      Band{BandKind::PageFooter, 0, "", 500, 10250, 7500, 250, {line(10, 52, 7479), str(5542, 83, "Page:"), page}};
  return r;
}

// Prints the first count names through one band and returns the finished pages in order. Each name
// is loaded before its band prints, since the controls read the buffer at that moment, and endPage
// closes the last, partly filled page. The names are indexed directly, so count may be at most 27.
std::vector<Page> run(Report& report, NameBuffer& buf, size_t count, int band = -2) {
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (size_t i = 0; i < count; ++i) {
    buf.load(names()[i]);
    EXPECT_TRUE(report.printBand(band)) << report.error();
  }
  EXPECT_TRUE(report.endPage()) << report.error();
  std::vector<Page> pages;
  for (const std::string& f : queue) {
    auto p = Page::load(f);
    EXPECT_TRUE(p) << f;
    if (p) pages.push_back(*p);
  }
  return pages;
}

// With ten names to a page, 25 names give pages of 10, 10 and 5. The pages are first only queued,
// then sent to the printer by the flush, and the places are checked on the pages the printer
// received.
TEST_F(ReportTest, ListReportPutsEachNameInItsPlaceAcrossPages) {
  NameBuffer buf;
  Report report(namesLayout(buf));
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (size_t i = 0; i < 25; ++i) {
    buf.load(names()[i]);
    ASSERT_TRUE(report.printBand(-2)) << report.error();
  }
  ASSERT_TRUE(report.endPage());
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_TRUE(printer->jobs.empty()) << "recorded pages wait for the flush";

  ASSERT_TRUE(report.setProperty(PropFlushPreview, "1")) << report.error();
  // All three pages go out as one job, not as a job for each page.
  ASSERT_EQ(printer->jobs.size(), 1u);
  const auto& job = printer->jobs[0];
  EXPECT_TRUE(job.finished);
  EXPECT_EQ(job.settings.printerName, "Fake Laser");
  ASSERT_EQ(job.pages.size(), 3u);

  for (size_t i = 0; i < 25; ++i) {
    // Name 13, for example, is on the second page (13 / 10 = 1) in row 3, so its y is 1000 + 3 *
    // 823 + 42 = 3511.
    const Page& page = job.pages[i / 10];
    int row = static_cast<int>(i % 10);
    const TextRun* first = findRun(page, names()[i].first);
    const TextRun* last = findRun(page, names()[i].last);
    ASSERT_TRUE(first && last);
    EXPECT_EQ(first->x, 500 + 177);
    EXPECT_EQ(first->y, 1000 + row * 823 + 42) << "name " << i;
    EXPECT_EQ(last->x, 500 + 1313);
    EXPECT_EQ(last->y, first->y);
  }
  for (int p = 0; p < 3; ++p) {
    const Page& page = job.pages[p];
    const TextRun* title = findRun(page, "Report By Search Selection");
    ASSERT_TRUE(title);
    // Control places are relative to their band: 500 + 94 across and 500 + 63 down. The page
    // number below is likewise at 500 + 6042 and 10250 + 73.
    EXPECT_EQ(title->x, 594);
    EXPECT_EQ(title->y, 563);
    EXPECT_TRUE(title->font.bold && title->font.italic && title->font.underline);
    // findRun compares whole texts, so "1" finds the page number and not a text such as "City1".
    const TextRun* number = findRun(page, std::to_string(p + 1));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->x, 6542);
    EXPECT_EQ(number->y, 10323);
  }
  // pageText puts a blank between the texts of a line and a newline between lines. First21 has
  // index 20 and so opens the third page; First20 closes the second.
  EXPECT_NE(pageText(job.pages[2]).find("First21 Last21\nCity21 TX"), std::string::npos);
  EXPECT_EQ(pageText(job.pages[2]).find("First20"), std::string::npos);

  // Flushing does not use up a queued page: it can still be loaded until the report is closed.
  EXPECT_TRUE(Page::load(queue[0]));
  report.close();
  EXPECT_FALSE(Page::load(queue[0])) << "closing the report drops its pages";
}

// The pages waiting in the queue may carry bank numbers: they are in no file
// another process could open, nor one a kill would leave behind.
TEST_F(ReportTest, QueuedPagesAreInNoNamedFileAndGoWithTheReport) {
  // The temporary folder is redirected into the test's own folder while the pages are made, so a
  // page written there under a name would show up in the check below.
  const std::filesystem::path temporary = dir / "tmp";
  std::optional<tolve::testing::TemporaryFolderAt> pointed(temporary);
  NameBuffer buf;
  Report report(namesLayout(buf));
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (size_t i = 0; i < 25; ++i) {
    buf.load(names()[i]);
    ASSERT_TRUE(report.printBand(-2)) << report.error();
  }
  ASSERT_TRUE(report.endPage());
  pointed.reset();
  ASSERT_EQ(queue.size(), 3u);
  EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "a page is in a named file";

  // A page rewritten (its page numbers) is read back as rewritten.
  std::optional<Page> second = Page::load(queue[1]);
  ASSERT_TRUE(second);
  second->items.push_back(TextRun{100, 100, 1000, 200, "Page 2 of 3", {}, kBlack, Align::Left});
  // Saving under the queue's own entry replaces that page in place. Comparing the serialized bytes
  // afterwards covers the whole page, not just the added run.
  ASSERT_TRUE(second->save(queue[1]));
  std::optional<Page> again = Page::load(queue[1]);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->serialize(), second->serialize());
  // The last of the 25 names is on the third page, so this shows that rewriting the second page
  // left the one after it readable.
  EXPECT_NE(pageText(*Page::load(queue[2])).find(names()[24].first), std::string::npos);

  report.close();
  EXPECT_FALSE(Page::load(queue[0])) << "closing the report drops its pages";
  // A page already in memory cannot be saved back under a closed report's entry, so closing is
  // final for writing as well as for reading.
  EXPECT_FALSE(second->save(queue[1]));
}

// Ending a page that was never begun and flushing an empty queue both succeed, but neither leaves
// a blank page, with only its header and footer, nor an empty print job.
TEST_F(ReportTest, NothingPrintedMakesNoPage) {
  NameBuffer buf;
  Report report(namesLayout(buf));
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  EXPECT_TRUE(report.endPage());
  EXPECT_TRUE(queue.empty());
  EXPECT_TRUE(report.flushPreview());
  EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(ReportTest, UnknownBandIsAnErrorNotAPage) {
  NameBuffer buf;
  Report report(namesLayout(buf));
  EXPECT_FALSE(report.printBand(7));
  EXPECT_FALSE(report.error().empty());
  // The page number is still 0, so the unknown band was refused before a page was begun for it.
  EXPECT_EQ(report.pageNumber(), 0);
}

// Groups on the state: a header before each state's first name, a footer with
// the state's count and total after its last; a page total in the footer that
// starts again on every page; a report total that never does.
TEST_F(ReportTest, GroupBreaksAndRunningTotals) {
  NameBuffer buf;
  ReportLayout layout = namesLayout(buf);
  // A state takes 300 for its header, 9 * 400 for its names and 300 for its footer, 4200 in all.
  // Two states use 8400 of the 8750, leaving 350: room for the TX header alone but not for a name
  // under it, so TX moves whole to page 2.
  layout.details[0].height = 400;
  layout.details[0].controls.resize(2);  // the names only

  Group g;
  g.number = 1;
  // The break shows only once the buffer holds the next state's first name. The footer printed
  // then has to show values kept from the group it closes, not those now in the variables.
  g.breakOn = &buf.state;
  g.header = Band{BandKind::GroupHeader, 0, "", 0, 0, 7500, 300, {str(0, 0, "State:"), var(800, 0, buf.state, "s2")}};
  Control count;
  count.kind = ControlKind::Sum;
  count.function = SumFunction::Count;
  count.reset = SumReset::Group;
  // Ties the count to the group numbered 1 above, so it starts again at each state. The total is
  // copied from it and starts again at the same point.
  count.resetGroup = 1;
  count.x = 0;
  Control total = count;
  total.function = SumFunction::Sum;
  total.variable = &buf.amount;
  total.picture = "n10.2";
  total.x = 2000;
  // The x places 0, 2000 and 4000 give the order in which pageText returns count, total and state,
  // which the expected strings below rely on.
  g.footer = Band{BandKind::GroupFooter, 0, "", 0, 0, 7500, 300, {count, total, var(4000, 0, buf.state, "s2")}};
  layout.groups.push_back(g);

  // Copied from the group total, so it adds up the same amounts; only where it starts again and
  // where it stands differ.
  Control pageTotal = total;
  pageTotal.reset = SumReset::Page;
  pageTotal.x = 3000;
  pageTotal.y = 83;
  layout.pageFooter->controls.push_back(pageTotal);
  layout.pageFooter->controls.push_back(var(1000, 83, buf.last, "s15"));
  Control running = total;
  running.reset = SumReset::Report;
  running.x = 5000;
  running.y = 42;
  // Added after the resize above, so it becomes the third control of the detail band and follows
  // the two names on their line. It already includes the name it is printed beside.
  layout.details[0].controls.push_back(running);

  Report report(layout);
  std::vector<Page> pages = run(report, buf, 27);
  ASSERT_EQ(pages.size(), 2u);

  std::string all;
  for (const Page& p : pages) all += pageText(p);
  // Headers and footers in order around each state's names.
  size_t ca = all.find("State: CA"), ny = all.find("State: NY"), tx = all.find("State: TX");
  ASSERT_NE(ca, std::string::npos);
  ASSERT_NE(ny, std::string::npos);
  ASSERT_NE(tx, std::string::npos);
  // The blank after the name matters: without it "First1" would also match "First10" and the names
  // after it.
  EXPECT_LT(ca, all.find("First1 "));
  EXPECT_LT(all.find("First9 "), ny);
  EXPECT_LT(ny, all.find("First10 "));
  EXPECT_LT(tx, all.find("First19 "));
  EXPECT_EQ(all.find("State: CA", ca + 1), std::string::npos) << "one header per group";
  // Count, total and state of each group (its own state, though the next
  // state's first name is already in the buffer), and the running total of
  // the last name.
  EXPECT_NE(all.find("9 4,502.25 CA"), std::string::npos) << all;
  // Names 10 to 18 have hundreds adding up to 126 and nine times 25 cents, hence 12,602.25; a
  // total that was not started again would include the 4,502.25 of CA.
  EXPECT_NE(all.find("9 12,602.25 NY"), std::string::npos);
  EXPECT_NE(all.find("9 20,702.25 TX"), std::string::npos);
  EXPECT_NE(all.find("First27 Last27 37,806.75"), std::string::npos);

  // The page footer totals the names on its own page only.
  for (size_t p = 0; p < pages.size(); ++p) {
    // The expected total is worked out from the names found on the page, not from a fixed count.
    // Page 1 holds names 1 to 18, 17,104.50; page 2 holds 19 to 27, 20,702.25; together they make
    // the report's 37,806.75.
    int64_t cents = 0;
    for (const Name& n : names())
      for (const PlacedText& t : texts(pages[p]))
        if (t.text == n.first) cents += n.amountCents;
    // The format pads the number on the left, so it is trimmed to match the text as pageText gives
    // it.
    std::string total(text::trim(picture::format(Decimal::fromUnits(cents, 2), "@n10.2")));
    std::string text = pageText(pages[p]);
    // The page footer shows the last name printed on its page.
    std::string lastName;
    // Names print in list order, so the last match is the last one printed. The limit at 10250
    // leaves out the footer itself.
    for (const Name& n : names())
      for (const PlacedText& t : texts(pages[p]))
        if (t.text == n.first && t.y < 10250) lastName = n.last;
    std::string footer = lastName + " " + total + " Page: " + std::to_string(p + 1) + "\n";
    // The footer is the lowest line on the page, so the page's text must end with exactly this
    // line.
    EXPECT_EQ(text.substr(text.size() - footer.size()), footer);
  }
  // The TX header is not left alone at the foot of page 1.
  EXPECT_EQ(pageText(pages[0]).find("State: TX"), std::string::npos);
}

// Five totals over the same three amounts, one for each function. Band 2 prints between them with
// a large amount in the shared variable, which would change the results if the totals also took in
// that band.
TEST_F(ReportTest, TotalsOfEveryKindCountTheirOwnDetailBand) {
  DecimalVariable amount(7, 2);
  ReportLayout layout;
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 200, {var(0, 0, amount, "n8.2")}});
  layout.details.push_back(Band{BandKind::Detail, 2, "", 0, 0, 7500, 200, {str(0, 0, "not counted")}});
  layout.pageFooter = Band{BandKind::PageFooter, 0, "", 500, 10000, 7500, 200, {}};
  struct Case {
    SumFunction function;
    const char* shown;
  } cases[] = {{SumFunction::Sum, "19.75"},
               {SumFunction::Count, "3"},
               {SumFunction::Average, "6.58"},
               {SumFunction::Minimum, "2.50"},
               {SumFunction::Maximum, "10.00"}};
  int x = 0;
  for (const Case& c : cases) {
    Control t;
    t.kind = ControlKind::Sum;
    t.function = c.function;
    t.variable = &amount;
    // Only printings of band 1 feed the total, whatever the variable holds when another band
    // prints.
    t.tallyBand = 1;
    t.x = x;
    x += 1000;
    layout.pageFooter->controls.push_back(t);
  }
  Report report(layout);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  // The amounts are 10.00, 2.50 and 7.25: their sum is 19.75 and their average 6.5833, shown as
  // 6.58.
  for (int64_t units : {1000, 250, 725}) {
    amount = Decimal::fromUnits(units, 2);
    ASSERT_TRUE(report.printBand(1));
    amount = Decimal::fromUnits(99900, 2);  // must not count: band 2 is not tallied
    ASSERT_TRUE(report.printBand(2));
  }
  ASSERT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);
  std::string footer;
  for (const PlacedText& t : texts(*page))
    if (t.y == 10000) footer += t.text + "|";
  EXPECT_EQ(footer, "19.75|3|6.58|2.50|10.00|");
}

// A detail band narrower than the area is repeated across it before the next row begins. Here 7500
// / 2500 gives three columns and 3000 / 1000 three rows, so nine labels fill a page and the last
// two of the 11 start another.
TEST_F(ReportTest, LabelsFlowAcrossThenDown) {
  NameBuffer buf;
  ReportLayout layout;
  layout.area = {250, 500, 7500, 3000};  // three across, three down
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 2500, 1000, {var(100, 100, buf.last, "s15")}});
  Report report(layout);
  std::vector<Page> pages = run(report, buf, 11, 1);
  ASSERT_EQ(pages.size(), 2u);
  for (int i = 0; i < 11; ++i) {
    const TextRun* t = findRun(pages[i / 9], names()[i].last);
    ASSERT_TRUE(t);
    int k = i % 9;
    // For i = 4 the label is in column 1 of row 1, at x 250 + 2500 + 100 = 2850 and y 500 + 1000 +
    // 100 = 1600.
    EXPECT_EQ(t->x, 250 + (k % 3) * 2500 + 100) << i;
    EXPECT_EQ(t->y, 500 + (k / 3) * 1000 + 100) << i;
  }
}

TEST_F(ReportTest, WrappedTextGrowsItsBand) {
  MemoVariable notes(1000);
  StringVariable tag(10);
  ReportLayout layout;
  layout.area = {500, 500, 7500, 10000};
  Control memo;
  memo.kind = ControlKind::Text;
  memo.x = 0;
  memo.y = 0;
  memo.width = 2000;
  memo.height = 200;
  memo.variable = &notes;
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 250, {memo, var(3000, 0, tag, "")}});
  Report report(layout);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  const std::string longNote =
      "The quick brown fox jumps over the lazy dog and keeps running far beyond the edge of "
      "its box until it has filled several lines of the report.";
  notes = longNote;
  tag = "one";
  ASSERT_TRUE(report.printBand(1));
  notes = "Short.";
  tag = "two";
  ASSERT_TRUE(report.printBand(1));
  ASSERT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);

  std::vector<const TextRun*> lines;
  for (const PageItem& item : page->items)
    if (auto* t = std::get_if<TextRun>(&item); t && t->x == 500 && t->y < findRun(*page, "two")->y) lines.push_back(t);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const TextRun* t : lines) {
    EXPECT_LE(textWidth(t->font, t->text), 2000.5) << t->text;
    joined += (joined.empty() ? "" : " ") + t->text;
  }
  // Joined again with single blanks, the lines must give the note back whole, so wrapping has
  // lost, repeated or split no word.
  EXPECT_EQ(joined, longNote);
  int below = lines.back()->y + lines.back()->height;
  EXPECT_GE(findRun(*page, "two")->y, below) << "the next band starts under the wrapped text";
  // The band grows downwards only: the tag beside the long note stays at the band's top.
  EXPECT_EQ(findRun(*page, "one")->y, 500);
}

TEST_F(ReportTest, GroupFooterTextIsSizedByTheTextItShows) {
  // The footer shows the closing group's note while the next record, with a
  // short note, is already in the buffer: the band must still make room for
  // every line it draws.
  MemoVariable notes(1000);
  StringVariable tag(10);
  ReportLayout layout;
  layout.area = {500, 500, 7500, 10000};
  Control memo;
  memo.kind = ControlKind::Text;
  memo.width = 2000;
  memo.height = 200;
  memo.variable = &notes;
  Group g;
  g.number = 1;
  g.breakOn = &tag;
  g.footer = Band{BandKind::GroupFooter, 0, "", 0, 0, 7500, 200, {memo}};
  layout.groups.push_back(g);
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 250, {var(3000, 0, tag, "")}});
  Report report(layout);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  notes =
      "The quick brown fox jumps over the lazy dog and keeps running far beyond the edge of "
      "its box until it has filled several lines of the report.";
  tag = "one";
  ASSERT_TRUE(report.printBand(1));
  // The tag's change makes the next printBand print the footer of "one" first. Sized by "Short.",
  // that footer would keep its height of 200 and the long note's lines would run into the detail
  // below it.
  notes = "Short.";
  tag = "two";
  ASSERT_TRUE(report.printBand(1));
  ASSERT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);
  int footerBottom = 0, footerLines = 0;
  for (const PageItem& item : page->items)
    if (auto* t = std::get_if<TextRun>(&item); t && t->x == 500 && t->y < findRun(*page, "two")->y + 250) {
      ++footerLines;
      footerBottom = std::max(footerBottom, t->y + t->height);
    }
  ASSERT_GE(footerLines, 3);
  EXPECT_GE(findRun(*page, "two")->y, footerBottom) << "the next detail starts under the footer's last line";
}

// A band 5000 high can never fit an area of 1000, so moving it to a new page does not help. It
// must print there all the same: three printings give three pages, with no blank ones between.
TEST_F(ReportTest, BandTallerThanTheAreaStillPrintsOncePerPage) {
  StringVariable v(5);
  ReportLayout layout;
  layout.area = {500, 500, 7500, 1000};
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 5000, {var(0, 0, v, "")}});
  Report report(layout);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (const char* s : {"a", "b", "c"}) {
    v = s;
    ASSERT_TRUE(report.printBand(1));
  }
  ASSERT_TRUE(report.endPage());
  EXPECT_EQ(queue.size(), 3u);
}

TEST_F(ReportTest, DecimalAlignmentLinesUpThePoints) {
  DecimalVariable amount(9, 2);
  ReportLayout layout;
  Control c;
  c.kind = ControlKind::String;
  c.variable = &amount;
  c.picture = "n10.2";
  c.x = 1000;
  c.width = 1500;
  // The offset is measured from the right edge of the box to the decimal point, so numbers of
  // different lengths share one point.
  c.align = Align::Decimal;
  c.decimalOffset = 300;
  layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 200, {c}});
  Report report(layout);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (int64_t units : {1250, 123450, 5}) {
    amount = Decimal::fromUnits(units, 2);
    ASSERT_TRUE(report.printBand(1));
  }
  ASSERT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);
  for (const char* s : {"12.50", "1,234.50", "0.05"}) {
    const TextRun* t = findRun(*page, s);
    ASSERT_TRUE(t);
    std::string whole = std::string(s).substr(0, std::string(s).find('.'));
    // The point comes right after the whole part, so its place is the run's start plus the width
    // of those digits. The box ends at 500 + 1000 + 1500 = 3000, and 300 back from there is 2700
    // for all three amounts.
    double point = t->x + textWidth(t->font, whole);
    EXPECT_NEAR(point, 500 + 1000 + 1500 - 300, 1.0) << s;
  }
}

TEST_F(ReportTest, ShiftMovesEverythingOnceAndOnlyOnce) {
  NameBuffer buf;
  Report report(namesLayout(buf));
  report.shift(100, -50);
  std::vector<Page> pages = run(report, buf, 1);
  ASSERT_EQ(pages.size(), 1u);
  // The page header, the detail and the page footer are each checked, as all must move by the same
  // amount. The title goes from 594 to 694; a shift applied twice would put it at 794.
  EXPECT_EQ(findRun(pages[0], "Report By Search Selection")->x, 694);
  EXPECT_EQ(findRun(pages[0], "Report By Search Selection")->y, 513);
  EXPECT_EQ(findRun(pages[0], "First1")->x, 777);
  EXPECT_EQ(findRun(pages[0], "First1")->y, 992);
  EXPECT_EQ(findRun(pages[0], "Page:")->x, 6142);
}

}  // namespace
}  // namespace tolve::report::testing
