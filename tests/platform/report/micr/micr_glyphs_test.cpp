// The E-13B glyphs measured on a rendered MICR line at 300 dots per inch:
// eight characters to the inch, 0.117 inch digits, symbols unlike digits.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/page.h"
#include "platform/report/render.h"

namespace tolve::report {
namespace {

constexpr double kDpi = 300;
constexpr double kPx = kDpi / 1000;  // pixels per thousandth
constexpr int kLeft = 500, kTop = 500;
constexpr double kPitchPx = 0.125 * kDpi;   // 37.5
constexpr double kHeightPx = 0.117 * kDpi;  // 35.1

// Ink edges of one area in pixels, to a fraction of a pixel: the partly
// covered pixel at an edge counts for its coverage.
struct Ink {
  double left, right, top, bottom;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

class MicrGlyphsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { registerMicrFaces(); }

  static QImage render(const std::string& text, double size = 18, Rgb color = kBlack) {
    Page page;
    page.width = 8500;
    page.height = 1200;
    page.items.push_back(TextRun{kLeft, kTop, 8000, 271, text, Font{"MICR 012 BT", size}, color, Align::Left});
    return renderImage(page, kDpi);
  }

  static double dark(const QImage& img, int x, int y) { return (255 - qGray(img.pixel(x, y))) / 255.0; }

  // The ink within the columns [x0, x1) of the image; nothing when blank.
  static std::optional<Ink> inkIn(const QImage& img, int x0, int x1) {
    x0 = std::max(0, x0);
    x1 = std::min(img.width(), x1);
    std::vector<double> cols(img.width(), 0), rows(img.height(), 0);
    for (int y = 0; y < img.height(); ++y)
      for (int x = x0; x < x1; ++x) {
        double d = dark(img, x, y);
        cols[x] = std::max(cols[x], d);
        rows[y] = std::max(rows[y], d);
      }
    const double seen = 0.02;
    auto first = [&](const std::vector<double>& v, int from, int to) {
      for (int i = from; i < to; ++i)
        if (v[i] > seen) return i;
      return -1;
    };
    auto last = [&](const std::vector<double>& v, int from, int to) {
      for (int i = to - 1; i >= from; --i)
        if (v[i] > seen) return i;
      return -1;
    };
    int l = first(cols, x0, x1), r = last(cols, x0, x1);
    int t = first(rows, 0, img.height()), b = last(rows, 0, img.height());
    if (l < 0 || t < 0) return std::nullopt;
    return Ink{l + 1 - cols[l], r + cols[r], t + 1 - rows[t], b + rows[b]};
  }

  // The columns of the i-th character cell of a line.
  static int cellStart(size_t i) {
    return static_cast<int>(std::floor((kLeft + 125.0 * static_cast<double>(i)) * kPx));
  }
  static std::optional<Ink> cell(const QImage& img, size_t i) { return inkIn(img, cellStart(i), cellStart(i + 1)); }

  // The character cell as black and white pixels.
  static std::vector<bool> bitmap(const QImage& img, size_t i) {
    std::vector<bool> bits;
    for (int y = static_cast<int>(kTop * kPx); y < static_cast<int>((kTop + 271) * kPx); ++y)
      for (int x = cellStart(i); x < cellStart(i + 1); ++x) bits.push_back(dark(img, x, y) > 0.5);
    return bits;
  }
};

const std::string kGlyphs = "0123456789ABCD";

TEST_F(MicrGlyphsTest, CharactersFollowAtEightToTheInch) {
  // A check's line: on-us, check number, transit field, account number.
  const std::string line = "C1234C A123456789A 987654C";
  QImage img = render(line);
  std::optional<double> previousRight;
  size_t previousIndex = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    auto ink = cell(img, i);
    if (line[i] == ' ') {
      EXPECT_FALSE(ink) << "a blank draws nothing, at " << i;
      continue;
    }
    ASSERT_TRUE(ink) << "no ink for '" << line[i] << "' at " << i;
    if (previousRight) {
      double pitch = (ink->right - *previousRight) / static_cast<double>(i - previousIndex);
      EXPECT_NEAR(pitch, kPitchPx, kPitchPx * 0.02) << "'" << line[i] << "' at " << i;
    }
    previousRight = ink->right;
    previousIndex = i;
  }
  // Over the whole line, 25 pitches from the first right edge to the last,
  // the error must not add up.
  auto first = cell(img, 0), last = cell(img, line.size() - 1);
  ASSERT_TRUE(first && last);
  EXPECT_NEAR((last->right - first->right) / (line.size() - 1), kPitchPx, kPitchPx * 0.005);

  // A run of one character: its left edges too advance by one pitch.
  for (char c : kGlyphs) {
    QImage run = render(std::string(8, c));
    for (size_t i = 1; i < 8; ++i) {
      auto a = cell(run, i - 1), b = cell(run, i);
      ASSERT_TRUE(a && b) << c;
      EXPECT_NEAR(b->left - a->left, kPitchPx, kPitchPx * 0.02) << c << " at " << i;
    }
  }
}

TEST_F(MicrGlyphsTest, CharactersHaveTheStandardHeightAndWidth) {
  QImage img = render(kGlyphs);
  for (size_t i = 0; i < kGlyphs.size(); ++i) {
    const char c = kGlyphs[i];
    auto ink = cell(img, i);
    ASSERT_TRUE(ink) << c;
    // On the 0.013 inch grid: 4 to 7 squares wide.
    EXPECT_GE(ink->width(), 4 * 0.013 * kDpi - 0.5) << c;
    EXPECT_LE(ink->width(), 7 * 0.013 * kDpi + 0.5) << c;
    // Nine squares high, except the on-us and dash symbols, which are shorter.
    // The others stand on the same foot.
    if (c == 'C' || c == 'D') {
      EXPECT_LT(ink->height(), kHeightPx - 0.013 * kDpi) << c;
    } else {
      EXPECT_NEAR(ink->height(), kHeightPx, kHeightPx * 0.02) << c;
      EXPECT_NEAR(ink->bottom, (kTop + micr::kBaseline.inThousandths()) * kPx, 0.5) << c;
    }
    // Everything inside the line's field.
    EXPECT_GE(ink->top, kTop * kPx);
    EXPECT_LE(ink->bottom, (kTop + 271) * kPx);
  }
}

TEST_F(MicrGlyphsTest, SymbolsAreUnlikeDigitsAndEachOther) {
  QImage img = render(kGlyphs);
  std::vector<std::vector<bool>> bits;
  for (size_t i = 0; i < kGlyphs.size(); ++i) bits.push_back(bitmap(img, i));
  for (size_t s = 10; s < kGlyphs.size(); ++s)
    for (size_t other = 0; other < kGlyphs.size(); ++other) {
      if (other == s) continue;
      size_t differ = 0, ink = 0;
      for (size_t p = 0; p < bits[s].size(); ++p) {
        differ += bits[s][p] != bits[other][p];
        ink += bits[s][p] || bits[other][p];
      }
      EXPECT_GT(differ, ink / 5) << kGlyphs[s] << " looks like " << kGlyphs[other];
    }
}

TEST_F(MicrGlyphsTest, OtherCharactersDrawNothingButKeepTheirCell) {
  // Letters other than the symbol letters, lower case, punctuation, a
  // character beyond ASCII: blank cells, and the next digit keeps its place.
  for (std::string other : {"X", "c", "-", "\xE9", " "}) {
    QImage img = render("0" + other + "0");
    EXPECT_FALSE(cell(img, 1)) << other;
    auto a = cell(img, 0), b = cell(img, 2);
    ASSERT_TRUE(a && b) << other;
    EXPECT_NEAR(b->left - a->left, 2 * kPitchPx, 0.5) << other;
  }
  EXPECT_FALSE(micr::hasGlyph('x'));
  EXPECT_TRUE(micr::hasGlyph('C'));
}

TEST_F(MicrGlyphsTest, SizeScalesTheWholeLine) {
  MicrGlyphs glyphs;
  EXPECT_DOUBLE_EQ(glyphs.advance("C1234C", 18), 750);
  EXPECT_DOUBLE_EQ(glyphs.advance("C1234C", 36), 1500);
  EXPECT_DOUBLE_EQ(glyphs.advance("", 18), 0);
  EXPECT_DOUBLE_EQ(glyphs.lineHeight(18), 250);
  EXPECT_LE(glyphs.lineHeight(18), 271) << "the line fits the check's MICR field";

  Page page;
  page.items.push_back(TextRun{kLeft, kTop, 8000, 600, "00", Font{"MICR 012 BT", 36}, kBlack, Align::Left});
  QImage img = renderImage(page, kDpi);
  auto a = inkIn(img, static_cast<int>(kLeft * kPx), static_cast<int>((kLeft + 250) * kPx));
  auto b = inkIn(img, static_cast<int>((kLeft + 250) * kPx), static_cast<int>((kLeft + 500) * kPx));
  ASSERT_TRUE(a && b);
  EXPECT_NEAR(a->height(), 2 * kHeightPx, 2 * kHeightPx * 0.02);
  EXPECT_NEAR(b->left - a->left, 2 * kPitchPx, 2 * kPitchPx * 0.02);

  // A size of nothing draws nothing.
  EXPECT_FALSE(cell(render("0123", 0), 0));
}

TEST_F(MicrGlyphsTest, FacesOfTheReportsAndFormsUseTheGlyphs) {
  for (const char* face : {"MICR 012 BT", "micr 013 bt", "MICR 010 BT "}) {
    EXPECT_TRUE(glyphProvider(face)) << face;
    EXPECT_DOUBLE_EQ(textWidth(Font{face, 18}, "C1234C A"), 1000) << face;
  }
  EXPECT_FALSE(glyphProvider("MICR 011 BT"));

  // Drawn in the run's colour, and placed by the engine's alignment.
  Page page;
  page.items.push_back(TextRun{kLeft, kTop, 8000, 271, "A", Font{"MICR 013 BT", 18}, 0xFF0000, Align::Right});
  QImage img = renderImage(page, kDpi);
  auto ink = inkIn(img, 0, img.width());
  ASSERT_TRUE(ink);
  EXPECT_NEAR(ink->right, (kLeft + 8000 - 125 + micr::kRightEdge.inThousandths()) * kPx, 0.5);
  int red = 0, black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor c = img.pixelColor(x, y);
      red += c.red() > 200 && c.green() < 60;
      black += c.red() < 100;
    }
  EXPECT_GT(red, 100);
  EXPECT_EQ(black, 0);
}

}  // namespace
}  // namespace tolve::report
