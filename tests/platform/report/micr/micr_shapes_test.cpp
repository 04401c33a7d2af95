// The fourteen E-13B characters rendered through the report renderer at
// 1200 dots per inch and measured against the standard's grid: where the ink
// stands in the cell, how much ink there is, and how the ink of each vertical
// slice (what a magnetic reader senses) rises and falls across the character.
// The figures below are those of the reference characters, measured with their
// rounded corners. The montage of the characters and the measured table are
// written beside the test program for a look by eye.
#include <cmath>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>

#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/page.h"
#include "platform/report/render.h"

namespace tolve::report {
namespace {

constexpr double kShapesDpi = 1200;
constexpr double kPxPerThousandth = kShapesDpi / 1000;
constexpr double kSquareThousandths = 13;
constexpr double kSquarePx = kSquareThousandths * kPxPerThousandth;  // 15.6
constexpr double kPitchThousandths = 125;
// The right ink edge of every character, from its cell's left boundary.
constexpr double kRightEdgeSquares = 8.32;
constexpr int kLineLeftThousandths = 250, kLineTopThousandths = 100;

struct Reference {
  char c;
  double widthSquares;
  double bottomSquares, topSquares;  // above the baseline
  double inkSquares;                 // ink area in square squares
  std::vector<double> profile;       // ink height in squares per quarter-square slice
};

const std::vector<Reference>& references() {
  static const std::vector<Reference> all = {
      {'0', 7, 0, 9, 25.41, {6.31, 7.31, 7.89, 8.3, 2.68, 2.25, 2.08, 2.01, 2,    2,    2,   2,    2,    2,
                             2,    2,    2,    2,   2,    2,    2.01, 2.08, 2.24, 2.68, 8.3, 7.89, 7.31, 6.31}},
      {'1', 4, 0, 9, 22.29, {4.75, 5.42, 5.54, 5.87, 9, 9, 8.98, 8.81, 4.19, 4.02, 4, 4, 4, 4, 3.96, 3.63}},
      {'2', 4, 0, 9, 17.79, {5.24, 5.91, 6, 6, 3.37, 3.04, 3, 3, 3, 3, 3.04, 3.37, 6, 6, 5.92, 5.25}},
      {'3', 5, 0, 9, 22.29, {1.88, 2.88, 3, 3, 3, 3, 3, 3, 3, 3, 3.08, 3.75, 9, 9, 8.98, 8.81, 4.69, 4.52, 4.46, 4.13}},
      {'4', 6, 0, 9, 23.79, {6.63, 6.96, 7,    7,    7,    7,    6.98, 6.81, 1.19, 1.02, 1,    1,
                             1,    1,    1.04, 1.37, 3.63, 3.96, 4,    4,    4,    4,    3.96, 3.63}},
      {'5', 5, 0, 9, 20.79, {5.25, 5.92, 6, 6, 3.37, 3.04, 3, 3, 3, 3, 3, 3, 3, 3, 3.04, 3.37, 6, 6, 5.92, 5.25}},
      {'6', 6, 0, 9, 25.50, {8.63, 8.96, 9,    9,    3.75, 3.08, 3,    3,    3, 3, 3.02, 3.19,
                             4.31, 4.48, 4.46, 4.13, 2,    2,    2.04, 2.37, 4, 4, 3.96, 3.63}},
      {'7', 5, 0, 9, 16.13, {2.63, 2.96, 2.98, 2.81, 1.19, 1.02, 1,    1,    5.63, 5.97,
                             6.07, 6.01, 2.15, 2.07, 2.1,  2.34, 4.37, 4.27, 4.15, 3.8}},
      {'8', 7, 0, 9, 36.21, {4.13, 4.46, 4.52, 4.69, 8.81, 8.98, 9, 9, 3.75, 3.08, 3,    3,    3,    3,
                             3,    3,    3,    3,    3.08, 3.75, 9, 9, 8.98, 8.81, 4.69, 4.52, 4.46, 4.13}},
      {'9', 6, 0, 9, 26.00, {4.63, 4.96, 5,    5,    2.37, 2.04, 2,    2,    2, 2, 2,    2,
                             2,    2,    2.02, 2.19, 5.81, 5.98, 6.04, 6.37, 9, 9, 8.96, 8.63}},
      {'A', 7, 0, 9, 29.38, {5.63, 5.96, 6,    6,    6, 6, 5.96, 5.63, 0, 0, 0, 0, 0,    0,
                             0,    0,    5.25, 5.92, 6, 6, 6,    6,    6, 6, 6, 6, 5.92, 5.25}},
      {'B', 7, 0, 9, 19.88, {3.63, 3.96, 4, 4, 4, 4, 3.96, 3.63, 0, 0, 0, 0, 4.12, 4.46,
                             4.46, 4.12, 0, 0, 0, 0, 3.63, 3.96, 4, 4, 4, 4, 3.96, 3.63}},
      {'C', 7, 1.5, 8.5, 23.38, {5.63, 5.96, 5.96, 5.63, 0, 0, 0, 0, 5.63, 5.96, 5.96, 5.63, 0,    0,
                                 0,    0,    3.63, 3.96, 4, 4, 4, 4, 4,    4,    4,    4,    3.96, 3.63}},
      {'D', 7, 2.5, 6.5, 19.38, {3.63, 3.96, 4, 4, 4,    4,    3.96, 3.63, 0, 0, 0,    0,    3.63, 3.96,
                                 4,    4,    4, 4, 3.96, 3.63, 0,    0,    0, 0, 3.63, 3.96, 3.96, 3.63}},
  };
  return all;
}

// A MICR line at 18 points (the nominal size) rendered at 1200 dpi.
QImage renderLine(const std::string& text) {
  registerMicrFaces();
  Page page;
  page.width = static_cast<int>(2 * kLineLeftThousandths + kPitchThousandths * static_cast<double>(text.size()));
  page.height = 500;
  page.items.push_back(TextRun{kLineLeftThousandths, kLineTopThousandths, page.width - 2 * kLineLeftThousandths, 271,
                               text, Font{"MICR 012 BT", 18}, kBlack, Align::Left});
  return renderImage(page, kShapesDpi);
}

double darkness(const QImage& img, int x, int y) { return (255 - qGray(img.pixel(x, y))) / 255.0; }

// What was measured of one character, in squares.
struct Measured {
  double left = 0, right = 0, bottom = 0, top = 0;  // edges: from the cell boundary, above the baseline
  double ink = 0;
  std::vector<double> profile;
  double correlation = 0;
};

double pearson(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = static_cast<double>(a.size());
  const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n, mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// Measures the character in cell `i` of a rendered line. Partly covered pixels
// count for their coverage, so edges and areas come to a fraction of a pixel.
Measured measure(const QImage& img, size_t i, const Reference& ref) {
  const double cellLeftPx = (kLineLeftThousandths + kPitchThousandths * static_cast<double>(i)) * kPxPerThousandth;
  const double baselinePx = (kLineTopThousandths + micr::kBaseline.inThousandths()) * kPxPerThousandth;
  const int x0 = static_cast<int>(std::floor(cellLeftPx));
  const int x1 = static_cast<int>(std::floor(cellLeftPx + kPitchThousandths * kPxPerThousandth));
  std::vector<double> columns(img.width(), 0), rows(img.height(), 0);
  Measured m;
  for (int y = 0; y < img.height(); ++y)
    for (int x = x0; x < x1; ++x) {
      const double d = darkness(img, x, y);
      columns[x] += d;
      rows[y] += d;
      m.ink += d;
    }
  m.ink /= kSquarePx * kSquarePx;
  // Edges: the first and last pixel lines with ink, counted for the share of
  // their pixels' ink against the neighbouring line inside.
  auto edge = [](const std::vector<double>& v, int from, int to, bool low) {
    const double seen = 0.05;
    int at = -1;
    if (low) {
      for (int k = from; k < to && at < 0; ++k)
        if (v[k] > seen) at = k;
    } else {
      for (int k = to - 1; k >= from && at < 0; --k)
        if (v[k] > seen) at = k;
    }
    if (at < 0) return 0.0;
    const int inside = low ? at + 1 : at - 1;
    const double share = v[inside] > 0 ? std::min(1.0, v[at] / v[inside]) : 1.0;
    return low ? at + 1 - share : at + share;
  };
  m.left = (edge(columns, x0, x1, true) - cellLeftPx) / kSquarePx;
  m.right = (edge(columns, x0, x1, false) - cellLeftPx) / kSquarePx;
  m.top = (baselinePx - edge(rows, 0, img.height(), true)) / kSquarePx;
  m.bottom = (baselinePx - edge(rows, 0, img.height(), false)) / kSquarePx;
  // Slices of a quarter square from where the character's left edge belongs.
  const double sliceLeftPx = cellLeftPx + (kRightEdgeSquares - ref.widthSquares) * kSquarePx;
  for (size_t s = 0; s < ref.profile.size(); ++s) {
    const double a = sliceLeftPx + static_cast<double>(s) * kSquarePx / 4, b = a + kSquarePx / 4;
    double sum = 0;
    for (int x = static_cast<int>(std::floor(a)); x < static_cast<int>(std::ceil(b)); ++x) {
      const double overlap = std::min<double>(b, x + 1) - std::max<double>(a, x);
      if (overlap > 0 && x >= x0 && x < x1) sum += overlap * columns[x];
    }
    m.profile.push_back(sum / (b - a) / kSquarePx);
  }
  m.correlation = pearson(m.profile, ref.profile);
  return m;
}

std::string glyphLine() {
  std::string line;
  for (const Reference& ref : references()) line += ref.c;
  return line;
}

// The rendered glyphs on a light grid of squares, each character's 7-square
// field outlined, for checking the shapes by eye.
void writeMontage(const QImage& line, const std::vector<Measured>& table) {
  QImage grid(line.size(), QImage::Format_RGB32);
  grid.fill(Qt::white);
  {
    QPainter p(&grid);
    p.setPen(QColor(190, 215, 240));
    for (size_t i = 0; i < references().size(); ++i) {
      const double cell = (kLineLeftThousandths + kPitchThousandths * static_cast<double>(i)) * kPxPerThousandth;
      const double baseline = (kLineTopThousandths + micr::kBaseline.inThousandths()) * kPxPerThousandth;
      const double field = cell + (kRightEdgeSquares - 7) * kSquarePx;
      for (int k = 0; k <= 7; ++k)
        p.drawLine(QPointF(field + k * kSquarePx, baseline), QPointF(field + k * kSquarePx, baseline - 9 * kSquarePx));
      for (int k = 0; k <= 9; ++k)
        p.drawLine(QPointF(field, baseline - k * kSquarePx), QPointF(field + 7 * kSquarePx, baseline - k * kSquarePx));
    }
  }
  for (int y = 0; y < line.height(); ++y)
    for (int x = 0; x < line.width(); ++x)
      if (qGray(line.pixel(x, y)) < 250) grid.setPixel(x, y, line.pixel(x, y));
  const int top = static_cast<int>(kLineTopThousandths * kPxPerThousandth);
  const QImage montage = grid.copy(0, top, grid.width(), static_cast<int>(271 * kPxPerThousandth));
  EXPECT_TRUE(montage.save(QStringLiteral("micr_glyphs_1200dpi.png")));

  std::ofstream out("micr_glyphs_1200dpi.txt");
  out << "glyph  width(sq)  height(sq)  ink(sq2)  reference  profile r\n";
  for (size_t i = 0; i < table.size(); ++i) {
    const Reference& ref = references()[i];
    char row[160];
    std::snprintf(row, sizeof row, "%c      %6.2f     %6.2f      %6.2f    %6.2f     %.3f\n", ref.c,
                  table[i].right - table[i].left, table[i].top - table[i].bottom, table[i].ink, ref.inkSquares,
                  table[i].correlation);
    out << row;
  }
}

TEST(MicrShapes, EachCharacterMatchesTheStandardsGrid) {
  const QImage line = renderLine(glyphLine());
  std::vector<Measured> table;
  for (size_t i = 0; i < references().size(); ++i) table.push_back(measure(line, i, references()[i]));
  writeMontage(line, table);

  for (size_t i = 0; i < references().size(); ++i) {
    const Reference& ref = references()[i];
    const Measured& m = table[i];
    SCOPED_TRACE(std::string("glyph ") + ref.c);
    // In its place on the grid: width, height and every edge within half a square.
    EXPECT_NEAR(m.right - m.left, ref.widthSquares, 0.5);
    EXPECT_NEAR(m.top - m.bottom, ref.topSquares - ref.bottomSquares, 0.5);
    EXPECT_NEAR(m.right, kRightEdgeSquares, 0.5);
    EXPECT_NEAR(m.left, kRightEdgeSquares - ref.widthSquares, 0.5);
    EXPECT_NEAR(m.bottom, ref.bottomSquares, 0.5);
    EXPECT_NEAR(m.top, ref.topSquares, 0.5);
    EXPECT_NEAR(m.ink, ref.inkSquares, ref.inkSquares * 0.05);
    EXPECT_GE(m.correlation, 0.95);
  }
}

// The 7's slanted stroke is one straight band, not steps: two parallel sides
// rising half a square a square to the right, 1 1/8 squares apart; and the
// character keeps the width and ink it had drawn in quarter-square steps.
TEST(MicrShapes, TheSevensSlantIsStraight) {
  const QPainterPath& seven = micr::outline('7');
  std::vector<QLineF> slanted;
  QPointF previous;
  for (int i = 0; i < seven.elementCount(); ++i) {
    const QPainterPath::Element e = seven.elementAt(i);
    const QPointF p(e.x, e.y);
    if (e.isLineTo() && std::abs(p.x() - previous.x()) > 1e-6 && std::abs(p.y() - previous.y()) > 1e-6)
      slanted.emplace_back(previous, p);
    previous = p;
  }
  ASSERT_EQ(slanted.size(), 2u);
  for (const QLineF& side : slanted) EXPECT_NEAR(side.dy() / side.dx(), -0.5, 1e-9);  // y grows downwards
  auto yAt = [](const QLineF& l, double x) { return l.y1() + (x - l.x1()) * l.dy() / l.dx(); };
  const double x = slanted[0].center().x();
  EXPECT_NEAR(std::abs(yAt(slanted[0], x) - yAt(slanted[1], x)), 1.125 * kSquareThousandths, 1e-9);

  const Reference& ref = references()[7];
  const Measured m = measure(renderLine("7"), 0, ref);
  EXPECT_NEAR(m.right - m.left, 5, 0.05);
  EXPECT_NEAR(m.ink, 16.04, 0.05);  // the stepped band's, with the same corners rounded
}

TEST(MicrShapes, ALongLineKeepsItsPitch) {
  // The longest MICR line: 65 characters, its length within 0.005 inch of
  // 65 pitches however the characters follow one another.
  std::string text;
  while (text.size() < 65) text += "C0123456789A8D";
  text.resize(65);
  text.back() = 'C';
  const QImage img = renderLine(text);
  const Reference& onUs = references()[12];
  const Measured first = measure(img, 0, onUs), last = measure(img, 64, onUs);
  // From the line's start to the end of its last cell, by the right ink edges
  // of the first and last characters (measured from their own cells).
  const double rightEdgesApart = 64 * kPitchThousandths + (last.right - first.right) * kSquareThousandths;
  const double lengthInches = (rightEdgesApart + kPitchThousandths) / 1000;
  EXPECT_NEAR(lengthInches, 65 * kPitchThousandths / 1000, 0.005);
  EXPECT_NEAR(first.right, kRightEdgeSquares, 0.5);
  EXPECT_NEAR(last.right, kRightEdgeSquares, 0.5);
}

}  // namespace
}  // namespace tolve::report
