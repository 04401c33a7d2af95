#include "platform/report/micr/micr_glyphs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <QColor>
#include <QPainter>
#include <QTransform>

namespace tolve::report {
namespace micr {
namespace {

// A rectangle of a character on the standard's grid, in squares: x from the
// character's left ink edge, y upwards from the baseline.
struct GridRect {
  double x0, y0, x1, y1;
};

// A corner of the character's outline and the radius of its rounding, in
// squares: ink is taken off an outside corner and added in an inside one.
struct GridCorner {
  double x, y, radiusSquares;
};

// A corner of an outline given point by point, in squares.
struct GridPoint {
  double x, y;
};

struct Shape {
  double widthSquares = 0;         // 4 to 7
  std::vector<GridRect> rects;     // the character is their union
  double cornerRadiusSquares = 0;  // every corner's rounding but those listed
  std::vector<GridCorner> corners;
  // A character with a slanted stroke: its one outline, the ink on the right
  // of each side going round (clockwise), in place of rectangles.
  std::vector<GridPoint> outline = {};
};

// The fourteen characters on the 0.013 inch grid, drawn from the grid's
// description of the E-13B set: rectangles whose edges lie on quarter
// squares, and the 7 as one outline with its straight slant.
Shape shapeOf(char c) {
  constexpr double r = 0.5;  // the rounding of almost every corner
  switch (c) {
    case '0':  // a ring, its outer corners rounded widely and its hole's corners to match
      return {7,
              {{0, 0, 1, 9}, {6, 0, 7, 9}, {1, 0, 6, 1}, {1, 8, 6, 9}},
              r,
              {{0, 0, 2}, {7, 0, 2}, {7, 9, 2}, {0, 9, 2}, {1, 1, 1}, {6, 1, 1}, {6, 8, 1}, {1, 8, 1}}};
    case '1':
      return {4, {{0, 0, 4, 4}, {1, 4, 2, 7.5}, {0, 7.5, 2, 9}}, r, {}};
    case '2':
      return {4, {{0, 0, 4, 1}, {0, 1, 1, 4}, {0, 4, 4, 5}, {3, 5, 4, 8}, {0, 8, 4, 9}}, r, {}};
    case '3':
      return {5, {{0, 0, 5, 1}, {3, 1, 5, 4.5}, {0, 4, 4, 5}, {3, 4.5, 4, 8}, {0, 8, 4, 9}}, r, {}};
    case '4':
      return {6, {{0, 2, 2, 9}, {2, 2, 4, 3}, {4, 0, 6, 4}}, r, {}};
    case '5':
      return {5, {{0, 0, 5, 1}, {4, 1, 5, 4}, {0, 4, 5, 5}, {0, 5, 1, 8}, {0, 8, 5, 9}}, r, {}};
    case '6':
      return {6, {{0, 0, 1, 9}, {1, 0, 6, 1}, {5, 1, 6, 3}, {1, 3, 6, 4}, {1, 8, 3, 9}, {3, 6.5, 4, 9}}, r, {}};
    case '7':
      // Top bar, left hook, right stroke and stem, joined by a straight band
      // 1 1/8 squares high falling half a square a square to the left; its
      // joints are sharp, so that the glyph keeps the width and ink of the
      // grid's quarter-square steps.
      return {5,
              {},
              0,
              {{2, 0, r}, {3, 0, r}, {0, 9, r}, {5, 9, r}, {0, 6, r}, {1, 6, r}, {1, 8, r}, {4, 8, r}},
              {{0, 9},
               {5, 9},
               {5, 5.125},
               {3, 4.125},
               {3, 0},
               {2, 0},
               {2, 4.75},
               {4, 5.75},
               {4, 8},
               {1, 8},
               {1, 6},
               {0, 6}}};
    case '8':
      return {7,
              {{0, 0, 7, 1}, {0, 1, 2, 4.5}, {5, 1, 7, 4.5}, {1, 4, 6, 5}, {1, 5, 2, 8}, {5, 5, 6, 8}, {1, 8, 6, 9}},
              r,
              {}};
    case '9':
      return {6, {{4, 0, 6, 4}, {0, 4, 6, 5}, {0, 5, 1, 8}, {5, 5, 6, 8}, {0, 8, 6, 9}}, r, {}};
    case 'A':  // transit: a tall bar and two blocks, at the foot and at the top
      return {7, {{0, 1.5, 2, 7.5}, {4, 0, 7, 3}, {4, 6, 7, 9}}, r, {}};
    case 'B':  // amount: three blocks rising from left to right
      return {7, {{0, 0, 2, 4}, {3, 2.25, 4, 6.75}, {5, 5, 7, 9}}, r, {}};
    case 'C':  // on-us: two bars and a block at the top right
      return {7, {{0, 1.5, 1, 7.5}, {2, 1.5, 3, 7.5}, {4, 4.5, 7, 8.5}}, r, {}};
    case 'D':  // dash: three short bars
      return {7, {{0, 2.5, 2, 6.5}, {3, 2.5, 5, 6.5}, {6, 2.5, 7, 6.5}}, r, {}};
    default:
      return {};
  }
}

// Quarter squares: every edge of a shape lies on this lattice.
constexpr int kStepsPerSquare = 4;
constexpr int kRowsOfSteps = 9 * kStepsPerSquare;

struct LatticePoint {
  int x, y;
  friend bool operator==(const LatticePoint&, const LatticePoint&) = default;
  friend auto operator<=>(const LatticePoint&, const LatticePoint&) = default;
};

// The outline of the union of the rectangles as closed loops of corner points
// on the quarter-square lattice, y upwards, each loop with the ink on its right
// (so outer loops run clockwise and holes the other way, as a nonzero fill wants).
std::vector<std::vector<LatticePoint>> latticeContoursOf(const Shape& s) {
  const int columns = static_cast<int>(std::lround(s.widthSquares * kStepsPerSquare));
  auto inked = [&](int i, int j) {
    if (i < 0 || j < 0 || i >= columns || j >= kRowsOfSteps) return false;
    const double x = (i + 0.5) / kStepsPerSquare, y = (j + 0.5) / kStepsPerSquare;
    for (const GridRect& r : s.rects)
      if (x > r.x0 && x < r.x1 && y > r.y0 && y < r.y1) return true;
    return false;
  };
  // Every side between ink and no ink, as a step with the ink on its right.
  std::multimap<LatticePoint, LatticePoint> steps;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < kRowsOfSteps; ++j) {
      if (!inked(i, j)) continue;
      if (!inked(i - 1, j)) steps.insert({{i, j}, {i, j + 1}});
      if (!inked(i, j + 1)) steps.insert({{i, j + 1}, {i + 1, j + 1}});
      if (!inked(i + 1, j)) steps.insert({{i + 1, j + 1}, {i + 1, j}});
      if (!inked(i, j - 1)) steps.insert({{i + 1, j}, {i, j}});
    }
  std::vector<std::vector<LatticePoint>> loops;
  while (!steps.empty()) {
    std::vector<LatticePoint> loop;
    auto at = steps.begin();
    const LatticePoint start = at->first;
    LatticePoint from = at->first, to = at->second;
    steps.erase(at);
    loop.push_back(from);
    while (!(to == start)) {
      // Where two corners of ink touch, turn towards the ink first, so that
      // each loop goes round one piece.
      const int dx = to.x - from.x, dy = to.y - from.y;
      const LatticePoint rightTurn{to.x + dy, to.y - dx}, ahead{to.x + dx, to.y + dy}, leftTurn{to.x - dy, to.y + dx};
      auto next = steps.end();
      for (const LatticePoint& want : {rightTurn, ahead, leftTurn}) {
        auto [lo, hi] = steps.equal_range(to);
        for (auto it = lo; it != hi && next == steps.end(); ++it)
          if (it->second == want) next = it;
        if (next != steps.end()) break;
      }
      if (next == steps.end()) break;  // cannot happen: every point has a way on
      loop.push_back(to);
      from = to;
      to = next->second;
      steps.erase(next);
    }
    // Only the corners: points where the direction turns.
    std::vector<LatticePoint> corners;
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k) {
      const LatticePoint& a = loop[(k + n - 1) % n];
      const LatticePoint& p = loop[k];
      const LatticePoint& b = loop[(k + 1) % n];
      if ((p.x - a.x) * (b.y - p.y) - (p.y - a.y) * (b.x - p.x) != 0) corners.push_back(p);
    }
    loops.push_back(std::move(corners));
  }
  return loops;
}

// The character's outline as closed loops of corner points in squares, y
// upwards, the ink on the right of each side.
std::vector<std::vector<GridPoint>> contoursOf(const Shape& s) {
  if (!s.outline.empty()) return {s.outline};
  std::vector<std::vector<GridPoint>> loops;
  for (const std::vector<LatticePoint>& lattice : latticeContoursOf(s)) {
    std::vector<GridPoint>& loop = loops.emplace_back();
    for (const LatticePoint& p : lattice)
      loop.push_back({static_cast<double>(p.x) / kStepsPerSquare, static_cast<double>(p.y) / kStepsPerSquare});
  }
  return loops;
}

double radiusAt(const Shape& s, GridPoint p) {
  constexpr double kSame = 1e-6;
  for (const GridCorner& c : s.corners)
    if (std::abs(c.x - p.x) < kSame && std::abs(c.y - p.y) < kSame) return c.radiusSquares;
  return s.cornerRadiusSquares;
}

QPainterPath buildOutline(char c) {
  const Shape s = shapeOf(c);
  QPainterPath path;
  if (s.widthSquares <= 0) return path;
  path.setFillRule(Qt::WindingFill);
  // From the grid (squares, y upwards) to the cell (thousandths, y downwards).
  const double squareThousandths = kSquare.inThousandths();
  const double left = kRightEdge.inThousandths() - s.widthSquares * squareThousandths;
  const double baseline = kBaseline.inThousandths();
  auto place = [&](double x, double y) {
    return QPointF(left + x * squareThousandths, baseline - y * squareThousandths);
  };
  // A quarter circle as one cubic: its handles this share of the radius long.
  constexpr double kArcHandle = 0.5522847498;
  for (const std::vector<GridPoint>& loop : contoursOf(s)) {
    const size_t n = loop.size();
    struct Turn {
      double px, py;      // the corner, in squares
      double inX, inY;    // unit direction arriving
      double outX, outY;  // unit direction leaving
      double radius;
    };
    std::vector<Turn> turns;
    for (size_t k = 0; k < n; ++k) {
      const GridPoint& a = loop[(k + n - 1) % n];
      const GridPoint& p = loop[k];
      const GridPoint& b = loop[(k + 1) % n];
      const double inLength = std::hypot(p.x - a.x, p.y - a.y), outLength = std::hypot(b.x - p.x, b.y - p.y);
      // A rounding never reaches past the middle of either side it joins.
      const double radius = std::min({radiusAt(s, p), inLength / 2, outLength / 2});
      turns.push_back({p.x, p.y, (p.x - a.x) / inLength, (p.y - a.y) / inLength, (b.x - p.x) / outLength,
                       (b.y - p.y) / outLength, radius});
    }
    auto arrive = [](const Turn& t) { return std::pair{t.px - t.radius * t.inX, t.py - t.radius * t.inY}; };
    auto leave = [](const Turn& t) { return std::pair{t.px + t.radius * t.outX, t.py + t.radius * t.outY}; };
    auto [sx, sy] = leave(turns[0]);
    path.moveTo(place(sx, sy));
    for (size_t k = 1; k <= n; ++k) {
      const Turn& t = turns[k % n];
      auto [ax, ay] = arrive(t);
      path.lineTo(place(ax, ay));
      if (t.radius <= 0) continue;
      auto [lx, ly] = leave(t);
      const double h = kArcHandle * t.radius;
      path.cubicTo(place(ax + h * t.inX, ay + h * t.inY), place(lx - h * t.outX, ly - h * t.outY), place(lx, ly));
    }
    path.closeSubpath();
  }
  return path;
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
  return static_cast<double>(text.size()) * micr::kPitch.inThousandths() * scaleFor(pointSize);
}

double MicrGlyphs::lineHeight(double pointSize) const {
  // One em, as for any other face: 250 thousandths at 18 points.
  return pointSize > 0 ? pointSize * 1000.0 / 72.0 : 0;
}

void MicrGlyphs::draw(QPainter& painter, double x, double y, std::string_view text, const Font& font, Rgb color) const {
  const double scale = scaleFor(font.size);
  if (scale <= 0 || text.empty()) return;
  QColor fill(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>(color & 0xFF));
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  for (size_t i = 0; i < text.size(); ++i) {
    const QPainterPath& glyph = micr::outline(text[i]);
    if (glyph.isEmpty()) continue;
    QTransform place;
    place.translate(x + static_cast<double>(i) * micr::kPitch.inThousandths() * scale, y);
    place.scale(scale, scale);
    painter.drawPath(place.map(glyph));
  }
  painter.restore();
}

void registerMicrFaces() {
  auto glyphs = std::make_shared<const MicrGlyphs>();
  for (std::string_view face : micr::kFaces) registerGlyphProvider(face, glyphs);
}

}  // namespace tolve::report
