// What reaches paper: print to file as PDF, the Qt renderer's image, the
// glyph hook of the MICR faces, pictures and check boxes.
#include <cstdio>
#include <fstream>

#include <QImage>
#include <QPainter>

#include "fixture.h"
#include "platform/report/printer.h"
#include "platform/report/render.h"

namespace tolve::report::testing {
namespace {

// Returns only what the command writes to standard output. The exit status is dropped, and a pipe
// that cannot be opened gives an empty string, so a tool that is not installed shows up as a text
// the caller fails to find.
std::string runCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// A small report of names: one line per name, ten to a page.
struct SmallReport {
  // The controls point into this buffer and the report fills the queue through a pointer, so both
  // are declared before the report: members are destroyed in reverse order, and the report goes
  // first.
  NameBuffer buf;
  std::vector<std::string> queue;
  std::unique_ptr<Report> report;

  explicit SmallReport(int count) {
    ReportLayout r;
    // The area is 2500 high and the band 250, which gives the ten lines: 15 names make one page of
    // 10 and one of 5.
    r.area = {1000, 1000, 6500, 2500};
    Control first, last;
    first.variable = &buf.first;
    first.picture = "s15";
    last = first;
    last.variable = &buf.last;
    last.x = 2000;
    r.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 6500, 250, {first, last}});
    report = std::make_unique<Report>(r);
    report->setPreviewQueue(&queue);
    for (int i = 0; i < count; ++i) {
      // The controls read the buffer when the band is printed, so each name must be loaded before
      // its band.
      buf.load(names()[i]);
      EXPECT_TRUE(report->printBand(1));
    }
    // Ends the page in progress, so that a last page only partly filled reaches the queue too.
    EXPECT_TRUE(report->endPage());
  }
};

TEST_F(ReportTest, PrintToFileWritesAPdfHoldingTheLines) {
  SmallReport r(15);
  ASSERT_EQ(r.queue.size(), 2u);
  auto& target = PrinterTarget::instance();
  target.setPrintToFile(true);
  target.setPrintFileName(path("names.pdf") + "   ");  // trailing blanks as a STRING field holds it
  ASSERT_TRUE(r.report->flushPreview()) << r.report->error();

  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_TRUE(printer->jobs[0].settings.toFile);
  EXPECT_EQ(printer->jobs[0].settings.fileName, path("names.pdf"));
  EXPECT_EQ(printer->jobs[0].pages.size(), 2u);

  std::string text = runCommand("pdftotext -layout '" + path("names.pdf") + "' -");
  for (int i = 0; i < 15; ++i) {
    EXPECT_NE(text.find(names()[i].first), std::string::npos) << text;
    EXPECT_NE(text.find(names()[i].last), std::string::npos);
  }
  EXPECT_NE(text.find('\f'), std::string::npos) << "two pages";
  std::string info = runCommand("pdfinfo '" + path("names.pdf") + "'");
  // The line break after the 2 keeps a count such as 20 from matching.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  // PDF sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_NE(info.find("612 x 792"), std::string::npos) << "letter paper: " << info;
}

TEST_F(ReportTest, PrintToFileThatCannotBeWrittenFailsAndSaysSo) {
  SmallReport r(3);
  auto& target = PrinterTarget::instance();
  target.setPrintToFile(true);
  // Two ways to fail: a folder that does not exist and an empty name. Neither may leave a job
  // behind, which is checked after the loop.
  for (const std::string& name : {path("no/such/folder/out.pdf"), std::string()}) {
    target.setPrintFileName(name);
    EXPECT_FALSE(r.report->flushPreview()) << name;
    EXPECT_FALSE(r.report->error().empty());
  }
  EXPECT_TRUE(printer->jobs.empty());
}

TEST_F(ReportTest, CopiesInAPdfFollowCollation) {
  SmallReport r(15);  // pages A (names 1-10) and B (11-15)
  auto& target = PrinterTarget::instance();
  target.setPrintToFile(true);
  target.setCopies(2);
  struct Case {
    bool collate;
    // The number of the name that heads each page, in the order expected: collated copies run A B
    // A B, uncollated ones A A B B.
    std::vector<int> firstNameOfPage;
  } cases[] = {{true, {1, 11, 1, 11}}, {false, {1, 1, 11, 11}}};
  for (const Case& c : cases) {
    target.setCollate(c.collate);
    target.setPrintFileName(path(c.collate ? "collated.pdf" : "uncollated.pdf"));
    // Both cases flush the same report, so its queued pages must still be there after the first
    // flush.
    ASSERT_TRUE(r.report->flushPreview()) << r.report->error();
    std::string text = runCommand("pdftotext '" + target.printFileName() + "' -");
    size_t at = 0;
    for (int n : c.firstNameOfPage) {
      size_t pageStart = at;
      // The line break keeps First1 from matching First10 or First11.
      std::string first = "First" + std::to_string(n) + "\n";
      at = text.find(first, at);
      ASSERT_NE(at, std::string::npos) << "collate " << c.collate << ": " << text;
      // Pages end in a form feed. If the next one is the same seen from the page's start and from
      // the name, no page break lies between them, so the name is on this very page.
      EXPECT_EQ(text.find('\f', pageStart), text.find('\f', at)) << "page starts with " << first;
      at = text.find('\f', at) + 1;
    }
  }
}

// Dark pixels of an image inside a rectangle given in thousandths of an inch.
int darkPixels(const QImage& img, double dpi, int x, int y, int w, int h) {
  int count = 0;
  // Thousandths become pixels, rounded down: 1050 at 100 dpi is pixel 105.
  int x0 = static_cast<int>(x * dpi / 1000), y0 = static_cast<int>(y * dpi / 1000);
  int x1 = static_cast<int>((x + w) * dpi / 1000), y1 = static_cast<int>((y + h) * dpi / 1000);
  // The rectangle is cut to the image, and its right and lower edges are not counted; one wholly
  // outside gives 0.
  for (int py = std::max(0, y0); py < std::min(img.height(), y1); ++py)
    for (int px = std::max(0, x0); px < std::min(img.width(), x1); ++px)
      if (qGray(img.pixel(px, py)) < 128) ++count;
  return count;
}

TEST_F(ReportTest, RendererDrawsTextsLinesAndFillsWhereThePageSaysOnly) {
  Page page;
  page.items.push_back(
      TextRun{1000, 1000, 3000, 200, "Report By Search Selection", Font{"Arial", 18, true}, kBlack, Align::Left});
  page.items.push_back(
      TextRun{1000, 3000, 3000, 200, "Right aligned", Font{"Times New Roman", 12}, kBlack, Align::Right});
  page.items.push_back(LineItem{500, 5000, 8000, 5000, 20, kBlack});
  // The box has no border, only a fill dark enough to count as ink in darkPixels.
  page.items.push_back(BoxItem{1000, 6000, 1000, 500, 10, std::nullopt, 0x000080});

  const double dpi = 100;
  QImage img = renderImage(page, dpi);
  ASSERT_EQ(img.width(), 850);
  ASSERT_EQ(img.height(), 1100);
  ASSERT_TRUE(img.save(QString::fromStdString(path("page.png"))));
  QImage png(QString::fromStdString(path("page.png")));
  ASSERT_FALSE(png.isNull());

  // The counts for ink are low floors, since the pixels of a text depend on the font found. The
  // part of the filled box looked at below is 90 x 40 = 3600 pixels, of which more than 3000 must
  // be dark.
  EXPECT_GT(darkPixels(png, dpi, 1000, 1000, 3000, 300), 200) << "the title";
  // Right alignment: ink at the right end of its box, none at the left.
  EXPECT_GT(darkPixels(png, dpi, 2800, 3000, 1200, 250), 50);
  // The run's box spans 1000 to 4000, so text set from the left would put ink in this first third.
  EXPECT_EQ(darkPixels(png, dpi, 1000, 3000, 1000, 250), 0);
  EXPECT_GT(darkPixels(png, dpi, 500, 4980, 7500, 40), 500) << "the line";
  EXPECT_GT(darkPixels(png, dpi, 1050, 6050, 900, 400), 3000) << "the filled box";
  EXPECT_EQ(darkPixels(png, dpi, 0, 7000, 8500, 4000), 0) << "nothing below";
}

struct RecordingGlyphs : GlyphProvider {
  // Mutable because draw is const in the interface yet has to record its calls.
  mutable std::vector<std::string> drawn;
  // A fixed width for each character makes results exact: at size 18 the six characters of C1234C
  // take 6 x 125 = 750.
  double advance(std::string_view text, double size) const override {
    return static_cast<double>(text.size()) * 125.0 * size / 18;
  }
  double lineHeight(double) const override { return 271; }
  void draw(QPainter& p, double x, double y, std::string_view text, const Font&, Rgb) const override {
    drawn.emplace_back(text);
    // A black bar stands in for glyphs, so the test can see in the image that draw painted there.
    p.fillRect(QRectF(x, y, advance(text, 18), 200), Qt::black);
  }
};

TEST_F(ReportTest, MicrFacesAreDrawnByTheirGlyphProvider) {
  auto glyphs = std::make_shared<RecordingGlyphs>();
  registerGlyphProvider("MICR 012 BT", glyphs);
  // Written in lower case on purpose: the provider registered in capitals must still be found.
  Font micr{"micr 012 bt", 18};
  EXPECT_DOUBLE_EQ(textWidth(micr, "C1234C"), 750);
  Page page;
  page.items.push_back(TextRun{1000, 1000, 8000, 271, "C1234C A123456789A", micr, kBlack, Align::Left});
  QImage img = renderImage(page, 100);
  // The registry outlives the test, so the provider is taken out before the first ASSERT that
  // could return early.
  registerGlyphProvider("MICR 012 BT", nullptr);
  // The whole run arrives in one call, its space included, not word by word.
  ASSERT_EQ(glyphs->drawn.size(), 1u);
  EXPECT_EQ(glyphs->drawn[0], "C1234C A123456789A");
  EXPECT_GT(darkPixels(img, 100, 1000, 1000, 2000, 200), 1000);
  EXPECT_FALSE(glyphProvider("MICR 012 BT"));
  EXPECT_TRUE(isMicrFace("MICR 013 BT "));
}

// Width of the first box on the page, or -1 if there is none. The report picks the size of a check
// box, so the test reads it back to work out where the label belongs.
int boxSide(const Page& page) {
  for (const PageItem& item : page.items)
    if (auto* b = std::get_if<BoxItem>(&item)) return b->width;
  return -1;
}

TEST_F(ReportTest, PicturesFromFilesAndBlobsAndCheckBoxes) {
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  red.setDotsPerMeterX(3937);  // 100 dpi: 400 x 200 thousandths
  red.setDotsPerMeterY(3937);
  ASSERT_TRUE(red.save(QString::fromStdString(path("logo.png"))));
  // The blob gets the encoded bytes of the same PNG, which must later come back from the page
  // unchanged.
  std::ifstream in(path("logo.png"), std::ios::binary);
  BlobVariable blob;
  blob.setText(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  ByteVariable done;

  ReportLayout r;
  r.area = {500, 500, 7500, 10000};
  Control file, fromBlob, sized, missing, check;
  file.kind = fromBlob.kind = sized.kind = missing.kind = ControlKind::Image;
  file.text = path("logo.png");
  fromBlob.variable = &blob;
  fromBlob.x = 1000;
  sized = file;
  sized.x = 2000;
  sized.width = 800;  // height follows the picture's shape
  // A picture that cannot be found must not make printBand fail; the band prints without it.
  missing.text = path("missing.png");
  check.kind = ControlKind::Check;
  check.variable = &done;
  check.text = "Done";
  check.x = 4000;
  r.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 500, {file, fromBlob, sized, missing, check}});
  Report report(r);
  std::vector<std::string> queue;
  report.setPreviewQueue(&queue);
  ASSERT_TRUE(report.printBand(1));
  // The first band was printed before the value was set, so one page holds an empty box and a
  // ticked one.
  done = 1;
  ASSERT_TRUE(report.printBand(1));
  ASSERT_TRUE(report.endPage());
  auto page = Page::load(queue.at(0));
  ASSERT_TRUE(page);

  std::vector<ImageItem> images;
  int boxes = 0, lines = 0;
  for (const PageItem& item : page->items) {
    if (auto* im = std::get_if<ImageItem>(&item)) images.push_back(*im);
    if (std::holds_alternative<BoxItem>(item)) ++boxes;
    if (std::holds_alternative<LineItem>(item)) ++lines;
  }
  ASSERT_EQ(images.size(), 6u) << "three pictures a band; the missing file draws nothing";
  EXPECT_EQ(images[0].x, 500);
  EXPECT_EQ(images[0].width, 400);
  EXPECT_EQ(images[0].height, 200);
  // Positions add the area's left edge to the control's: 500 + 1000 = 1500.
  EXPECT_EQ(images[1].x, 1500);
  EXPECT_EQ(images[1].data, blob.value());
  EXPECT_EQ(images[2].width, 800);
  // The picture measures 400 x 200, so a width of 800 doubles the height to 400.
  EXPECT_EQ(images[2].height, 400);
  EXPECT_EQ(boxes, 2) << "a check box a band";
  // One tick is two lines, and only the second band has one.
  EXPECT_EQ(lines, 2) << "the tick only where the value is set";
  EXPECT_EQ(findRun(*page, "Done")->x, 500 + 4000 + boxSide(*page) + 60) << "the label beside its box";

  QImage img = renderImage(*page, 100);
  // At 100 dpi the picture starts at pixel 50 and is 40 x 20 pixels, so 52 is just past its
  // corner.
  QRgb c = img.pixel(52, 52);  // inside the first picture
  EXPECT_EQ(qRed(c), 255);
  EXPECT_EQ(qGreen(c), 0);
}

// A picture in a box of another shape keeps its own, as large as the box
// lets it, centred: a 200 x 120 logo in a square, a 160 x 200 portrait in a
// wide box.
TEST_F(ReportTest, APictureKeepsItsShapeInItsBox) {
  // The smaller of the two ratios of box to picture sets the scale, and the space left over is
  // halved. For 200 x 120 in 1000 x 1000 the ratios are 5 and 8.3: 5 gives 1000 x 600, with 400 /
  // 2 = 200 above. For 160 x 200 in 1000 x 600, 3 gives 480 x 600, with 520 / 2 = 260 at the left.
  const struct {
    int pixelsW, pixelsH, boxW, boxH;
    ImageItem placed;
  } cases[] = {
      {200, 120, 1000, 1000, {500, 500 + 200, 1000, 600, {}}},
      {160, 200, 1000, 600, {500 + 260, 500, 480, 600, {}}},
      {100, 50, 800, 400, {500, 500, 800, 400, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixelsW) + "x" + std::to_string(c.pixelsH));
    QImage picture(c.pixelsW, c.pixelsH, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Every case overwrites the same file, so the expected sizes hold only if each report reads
    // the picture anew.
    ASSERT_TRUE(picture.save(QString::fromStdString(path("picture.png"))));
    ReportLayout r;
    r.area = {500, 500, 7500, 10000};
    Control image;
    image.kind = ControlKind::Image;
    image.text = path("picture.png");
    // Width and height are both given here, which makes them a box to fit into; with the width
    // alone the height would follow the picture.
    image.width = c.boxW;
    image.height = c.boxH;
    r.details.push_back(Band{BandKind::Detail, 1, "", 0, 0, 7500, 1000, {image}});
    Report report(r);
    std::vector<std::string> queue;
    report.setPreviewQueue(&queue);
    ASSERT_TRUE(report.printBand(1));
    ASSERT_TRUE(report.endPage());
    auto page = Page::load(queue.at(0));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items.size(), 1u);
    const auto* im = std::get_if<ImageItem>(&page->items[0]);
    ASSERT_TRUE(im);
    // Compared as one list, so a failure shows all four numbers together.
    EXPECT_EQ(std::vector<int>({im->x, im->y, im->width, im->height}),
              std::vector<int>({c.placed.x, c.placed.y, c.placed.width, c.placed.height}));
  }
}

}  // namespace
}  // namespace tolve::report::testing
