// A report control's text stays in its box: cut to the characters that fit
// its own width, stopped short of the next control on its line when it is
// sized by its text, kept on its label and its paper, and painted with no ink
// outside the box the page gives it.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "fixture.h"
#include "platform/report/render.h"
#include "platform/values/text.h"

namespace tolve::report::testing {
namespace {

Control field(int x, int y, int width, Variable& v, Align align = Align::Left) {
  Control c;
  c.kind = ControlKind::String;
  c.x = x;
  c.y = y;
  c.width = width;
  c.height = width > 0 ? 208 : 0;
  c.variable = &v;
  c.align = align;
  return c;
}

// Prints one band of the layout for each value and returns the page.
Page printed(ReportLayout layout, StringVariable& v, const std::vector<std::string>& values) {
  Report report(std::move(layout));
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  for (const std::string& s : values) {
    v = s;
    EXPECT_TRUE(report.printBand(1)) << report.error();
  }
  EXPECT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  EXPECT_TRUE(page);
  return page.value_or(Page{});
}

const TextRun* runAt(const Page& page, int x, int y) {
  for (const PageItem& item : page.items)
    if (auto* t = std::get_if<TextRun>(&item); t && t->x == x && t->y == y) return t;
  return nullptr;
}

TEST_F(ReportTest, ATextIsCutToItsBoxAndItsNeighbourKeepsItsPlace) {
  StringVariable v(40), next(10);
  next = "NEXT";
  const std::string address = "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD";
  const Font font;
  struct Case {
    const char* what;
    Control text;
    int right;  // where the text must end by (page)
  };
  const int left = 500;
  const Case cases[] = {
      // Its own width: the characters that fit.
      {"sized", field(100, 0, 2000, v), left + 100 + 2000},
      // Sized by its text: a blank short of the neighbour on its line.
      {"auto before a neighbour", field(100, 0, 0, v),
       left + 3000 - static_cast<int>(std::lround(textWidth(font, " ")))},
      // Right-aligned: its leading blanks take no room; it ends at the box's end.
      {"right", field(100, 0, 2000, v, Align::Right), left + 100 + 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReportLayout layout;
    layout.area = {left, 500, 7500, 10000};
    layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 250, {c.text, field(3000, 31, 0, next)}});
    const Page page = printed(layout, v, {"   " + address});
    const TextRun* t = nullptr;
    for (const PageItem& item : page.items)
      if (auto* r = std::get_if<TextRun>(&item); r && r->text != "NEXT") t = r;
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->clip);
    const std::string shown(text::trim(t->text));
    EXPECT_LT(shown.size(), address.size());
    EXPECT_EQ(address.rfind(shown, 0), 0u) << t->text;
    EXPECT_LE(t->clip->x + t->clip->width, c.right);
    const double drawnFrom = t->align == Align::Right ? t->x + t->width - textWidth(t->font, t->text) : t->x;
    EXPECT_LE(drawnFrom + textWidth(t->font, t->text), c.right + 0.5);
    EXPECT_GE(drawnFrom, left + 100 - 0.5);
    // Cut after the last whole word that fits: the next would not have (a
    // left-aligned text keeps its leading blanks).
    const std::string full = t->text.starts_with(' ') ? "   " + address : address;
    const size_t end = t->text.size();
    ASSERT_LT(end, full.size());
    EXPECT_EQ(full[end], ' ') << "cut inside a word: " << t->text;
    const size_t next = std::min(full.find(' ', end + 1), full.size());
    EXPECT_GT(textWidth(t->font, full.substr(0, next)), c.right - drawnFrom) << t->text;
    const TextRun* n = findRun(page, "NEXT");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->x, left + 3000);
  }
}

// Where a value must be cut it ends at a word; a first word too long for
// the box alone, or a filler of one mark repeated to fill the line, is cut
// where its characters stop fitting.
TEST_F(ReportTest, ACutTextEndsAtAWordWhereItCan) {
  StringVariable v(40);
  const Font font;
  const int width = static_cast<int>(std::lround(textWidth(font, "Deluxe Widget Assem"))) + 1;
  struct Case {
    const char* value;
    const char* shown;
  };
  for (const Case& c :
       {Case{"Deluxe Widget Assembly", "Deluxe Widget"}, Case{"Deluxe Widget Assem", "Deluxe Widget Assem"},
        Case{"Deluxe Widget  Assembly", "Deluxe Widget"}, Case{"DeluxeWidgetAssemblyKit", nullptr},
        Case{"Deluxe Widget ////////////////", nullptr}, Case{"Deluxe Widget __________", nullptr}}) {
    SCOPED_TRACE(c.value);
    ReportLayout layout;
    layout.area = {500, 500, 7500, 10000};
    layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 250, {field(100, 0, width, v)}});
    const Page page = printed(layout, v, {c.value});
    const TextRun* t = runAt(page, 600, 500);
    ASSERT_NE(t, nullptr);
    if (c.shown) {
      EXPECT_EQ(t->text, c.shown);
    } else {
      // No blank to cut at: the characters that fit.
      EXPECT_EQ(std::string(c.value).rfind(t->text, 0), 0u) << t->text;
      EXPECT_LE(textWidth(font, t->text), width + 0.5);
      EXPECT_GT(textWidth(font, std::string(c.value).substr(0, t->text.size() + 1)), width + 0.5);
    }
  }
}

TEST_F(ReportTest, AnAutoSizedTextRunsOnWhenTheNextControlIsOnAnotherLine) {
  StringVariable v(40), below(10);
  below = "BELOW";
  ReportLayout layout;
  layout.area = {500, 500, 7500, 10000};
  layout.details.push_back(
      Band{BandKind::Detail, 1, "", 0, 0, 7500, 500, {field(100, 0, 0, v), field(1000, 250, 0, below)}});
  const Page page = printed(layout, v, {"A WHOLE ADDRESS LINE OF SOME LENGTH"});
  EXPECT_NE(findRun(page, "A WHOLE ADDRESS LINE OF SOME LENGTH"), nullptr);
}

TEST_F(ReportTest, LabelsKeepTheirTextsAndTheShiftMovesTheirEdges) {
  StringVariable v(40);
  const std::string address = "12345 NORTHWESTERN MOUNTAIN VIEW BOULEVARD";
  for (int shift : {0, 100}) {
    SCOPED_TRACE(shift);
    ReportLayout layout;
    layout.area = {188, 500, 8312, 10000};
    layout.shiftX = shift;
    layout.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 2750, 1000, {field(344 + shift, 500, 0, v)}});
    const Page page = printed(layout, v, {address, address});
    for (int label = 0; label < 2; ++label) {
      const TextRun* t = runAt(page, 188 + 2750 * label + 344 + shift, 1000);
      ASSERT_NE(t, nullptr) << label;
      ASSERT_TRUE(t->clip);
      // Cut where the label (moved with everything printed) ends.
      const int labelRight = 188 + 2750 * (label + 1) + shift;
      EXPECT_EQ(t->clip->x + t->clip->width, labelRight);
      EXPECT_LE(t->x + textWidth(t->font, t->text), labelRight + 0.5);
      EXPECT_LT(t->text.size(), address.size());
    }
  }
}

TEST_F(ReportTest, ALineBelowItsLabelIsNotPrintedAndNothingLeavesThePaper) {
  StringVariable v(40), low(10);
  low = "LOW";
  ReportLayout layout;
  layout.paperWidth = Distance::thousandths(8500);
  layout.area = {5500, 500, 3000, 10000};
  // Three columns would not fit: one label across, 1 in high, its last line
  // 1.2 in down; the text runs past the paper's right edge.
  layout.details.push_back(
      Band{BandKind::Detail, 1, "", 0, 0, 2750, 1000, {field(0, 0, 0, v), field(0, 1200, 0, low)}});
  const Page page = printed(layout, v, {"A LINE MUCH LONGER THAN THE PAPER HAS ROOM FOR TO ITS RIGHT"});
  for (const PageItem& item : page.items)
    if (auto* t = std::get_if<TextRun>(&item)) {
      EXPECT_NE(t->text, "LOW");
      ASSERT_TRUE(t->clip);
      EXPECT_LE(t->clip->x + t->clip->width, 8250);  // the label, within the paper
      EXPECT_LE(t->x + textWidth(t->font, t->text), 8250.5);
    }
}

TEST_F(ReportTest, APageDrawsNoInkOutsideATextsClip) {
  // An italic letter leans past its advance: the clip stops it at the box.
  Page page;
  page.width = 2000;
  page.height = 1000;
  TextRun run{100, 100, 1000, 400, "WWWWWWWWWWWW", Font{"Arial", 24, true, true}, kBlack, Align::Left};
  run.clip = Rect{100, 100, 1000, 400};
  page.items.push_back(run);
  const QImage img = renderImage(page, 100);  // a pixel is 10 thousandths
  int inside = 0, outside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 200) (x >= 10 && x < 110 && y >= 10 && y < 50 ? inside : outside)++;
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(ReportTest, AFaceTallerThanItsBandIsMeasured) {
  StringVariable v(10);
  ReportLayout layout;
  Band band{BandKind::Detail, 1, "", 0, 0, 8250, 3500, {field(0, 4823, 0, v)}};
  Control rule;
  rule.kind = ControlKind::Line;
  rule.y = 3375;
  rule.width = 7979;
  band.controls.push_back(rule);
  layout.details.push_back(band);
  Report report(layout);
  EXPECT_EQ(report.contentBottom(report.layout().details[0]), 4823 + static_cast<int>(std::lround(lineHeight(Font{}))));
  report.layout().details[0].controls[0].hidden = true;
  EXPECT_EQ(report.contentBottom(report.layout().details[0]), 3375);
}

}  // namespace
}  // namespace tolve::report::testing
