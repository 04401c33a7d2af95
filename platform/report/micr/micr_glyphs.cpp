#include "platform/report/micr/micr_glyphs.h"

#include <array>
#include <vector>
#include <memory>

#include <QColor>
#include <QPainter>
#include <QTransform>

namespace tolve::report {
namespace micr {
namespace {

// A block of a character in grid squares: left, top, right, bottom, measured
// from the character's top left (y grows downwards, 9 squares to the foot).
struct Block {
  double x0, y0, x1, y1;
};

struct Shape {
  double width;  // in squares, 4 to 7
  std::vector<Block> blocks;
};

// The published figures of E-13B (the ISO 1004-1 character set of bank
// checks): characters on a grid of 0.013 inch squares, 9 squares high and
// 4 to 7 wide, one every 0.125 inch. The shapes follow those proportions;
// they are drawn here, not taken from any font.
// The characters drawn on the 0.013 inch grid: blocky, tall digits whose
// lower strokes are heavier than the upper ones, and the four symbols built
// of bars and squares. The transit, amount and on-us symbols are 7 squares
// wide; the on-us and dash symbols are shorter than the full 9 squares.
Shape shapeOf(char c) {
  switch (c) {
    case '0':
      return {6, {{0, 0, 6, 1}, {0, 0, 1, 9}, {5, 0, 6, 9}, {0, 8, 6, 9}, {0, 4.5, 1.5, 9}, {4.5, 4.5, 6, 9}}};
    case '1':
      return {4, {{0, 0, 2.5, 1}, {1.5, 0, 2.5, 5}, {1.5, 5, 4, 9}}};
    case '2':
      return {5, {{0, 0, 5, 1}, {4, 0, 5, 4.5}, {0, 4, 5, 5}, {0, 4, 2, 9}, {0, 8, 5, 9}}};
    case '3':
      return {6, {{0, 0, 5, 1}, {4, 0, 5, 4.5}, {1.5, 4, 6, 5}, {4.5, 4, 6, 9}, {0, 8, 6, 9}}};
    case '4':
      return {7, {{0, 0, 1.25, 6}, {0, 5, 7, 6}, {4, 2.5, 5.75, 9}}};
    case '5':
      return {6, {{0, 0, 6, 1}, {0, 0, 1, 5}, {0, 4, 6, 5}, {4.5, 4, 6, 9}, {0, 8, 6, 9}}};
    case '6':
      return {6, {{0, 0, 5, 1}, {0, 0, 1.25, 9}, {0, 4, 6, 5}, {4.5, 4, 6, 9}, {0, 8, 6, 9}, {0, 5, 1.75, 9}}};
    case '7':
      return {5, {{0, 0, 5, 1}, {4, 0, 5, 4.5}, {2.5, 4, 5, 9}}};
    case '8':
      return {6,
              {{0.5, 0, 5.5, 1}, {0.5, 0, 1.5, 5}, {4.5, 0, 5.5, 5}, {0, 4, 6, 5}, {0, 4, 1.5, 9},
               {4.5, 4, 6, 9}, {0, 8, 6, 9}}};
    case '9':
      return {6, {{0, 0, 6, 1}, {0, 0, 1, 5}, {0, 4, 6, 5}, {4.5, 0, 6, 9}}};
    case 'A':  // transit: a bar and two squares
      return {7, {{0, 0, 1.5, 9}, {4, 0, 7, 3}, {4, 6, 7, 9}}};
    case 'B':  // amount: two bars with a square between them
      return {7, {{0, 0, 1.5, 9}, {2.75, 3.75, 4.25, 5.25}, {5.5, 0, 7, 9}}};
    case 'C':  // on-us: two bars and a square at the foot
      return {7, {{0, 1, 2, 6}, {2.75, 1, 4.75, 6}, {5.25, 6.5, 7, 8.5}}};
    case 'D':  // dash: two short bars
      return {7, {{0, 2.5, 2, 6.5}, {5, 2.5, 7, 6.5}}};
    default:
      return {0, {}};
  }
}

QPainterPath buildOutline(char c) {
  Shape s = shapeOf(c);
  QPainterPath path;
  if (s.width <= 0) return path;
  path.setFillRule(Qt::WindingFill);
  const double left = kRightEdge - s.width * kGrid;
  const double top = kBaseline - kHeight;
  for (const Block& b : s.blocks)
    path.addRect(QRectF(left + b.x0 * kGrid, top + b.y0 * kGrid, (b.x1 - b.x0) * kGrid, (b.y1 - b.y0) * kGrid));
  // One outline without overlaps fills the same under any fill rule.
  return path.simplified();
}

}  // namespace

const QPainterPath& outline(char c) {
  static const std::array<QPainterPath, 256> outlines = [] {
    std::array<QPainterPath, 256> all;
    for (int i = 0; i < 256; ++i) all[i] = buildOutline(static_cast<char>(i));
    return all;
  }();
  return outlines[static_cast<unsigned char>(c)];
}

bool hasGlyph(char c) { return !outline(c).isEmpty(); }

}  // namespace micr

namespace {
double scaleFor(double pointSize) { return pointSize > 0 ? pointSize / micr::kNominalPointSize : 0; }
}  // namespace

double MicrGlyphs::advance(std::string_view text, double pointSize) const {
  return static_cast<double>(text.size()) * micr::kPitch * scaleFor(pointSize);
}

double MicrGlyphs::lineHeight(double pointSize) const {
  // One em, as for any other face: 250 thousandths at 18 points.
  return pointSize > 0 ? pointSize * 1000.0 / 72.0 : 0;
}

void MicrGlyphs::draw(QPainter& painter, double x, double y, std::string_view text, const Font& font,
                      Rgb color) const {
  const double scale = scaleFor(font.size);
  if (scale <= 0 || text.empty()) return;
  QColor fill((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  for (size_t i = 0; i < text.size(); ++i) {
    const QPainterPath& glyph = micr::outline(text[i]);
    if (glyph.isEmpty()) continue;
    QTransform place;
    place.translate(x + static_cast<double>(i) * micr::kPitch * scale, y);
    place.scale(scale, scale);
    painter.drawPath(place.map(glyph));
  }
  painter.restore();
}

void registerMicrFaces() {
  auto glyphs = std::make_shared<const MicrGlyphs>();
  for (std::string_view face : {"MICR 012 BT", "MICR 013 BT", "MICR 010 BT"}) registerGlyphProvider(face, glyphs);
}

}  // namespace tolve::report
