#pragma once
// The magnetic-ink E-13B characters of the check's MICR line, drawn as vector
// outlines: the ten digits and the transit, amount, on-us and dash symbols.
//
// Each character is the union of rectangles on the standard's grid of
// 0.013 inch squares (the 7, whose stroke slants, one outline on that grid),
// its corners rounded as the standard's characters are;
// digits, transit and amount stand 9 squares (0.117 inch) high, the on-us and
// dash symbols shorter, and a character is 4 to 7 squares wide. Every
// character, the blank included, takes one cell of 0.125 inch (eight to the
// inch) with its right ink edge at the same place in the cell. Those figures
// hold at the size the reports print the line in (18 points); another size
// scales the whole line in proportion. Letters stand for the symbols: "A"
// transit, "B" amount, "C" on-us, "D" dash. Any other character draws nothing
// and still takes its cell, so the positions of a MICR line never shift.
//
//   registerMicrFaces();  // once, at start
//   page.items.push_back(TextRun{x, y, 8000, 271, "C000123C A123456789A", Font{"MICR 013 BT", 18}});
#include <array>
#include <string_view>

#include <QPainterPath>

#include "platform/report/render.h"
#include "platform/values/distance.h"

namespace tolve::report {

namespace micr {
// The geometry of the line at the nominal point size.
constexpr double kNominalPointSize = 18;
constexpr Distance kSquare = Distance::thousandths(13);   // one square of the character grid
constexpr Distance kPitch = Distance::thousandths(125);   // one character cell
constexpr Distance kHeight = Distance::thousandths(117);  // a digit's height, 9 squares
// From the top of the line to the foot of the characters.
constexpr Distance kBaseline = Distance::thousandths(200);
// The right edge of every character stands this far into its cell, so that
// right edges follow one another at exactly one pitch.
constexpr Distance kRightEdge = Distance::thousandths(108);

// The faces the program names for its MICR line.
inline constexpr std::array<std::string_view, 3> kFaces = {"MICR 012 BT", "MICR 013 BT", "MICR 010 BT"};

// The outline of one character in its cell, in thousandths of an inch at the
// nominal size, the cell's top left at (0, 0). Empty for a character without
// a glyph.
const QPainterPath& outline(char c);
// Whether the character is one of the fourteen E-13B characters.
bool hasGlyph(char c);
}  // namespace micr

class MicrGlyphs : public GlyphProvider {
 public:
  double advance(std::string_view text, double pointSize) const override;
  double lineHeight(double pointSize) const override;
  void draw(QPainter& painter, double x, double y, std::string_view text, const Font& font, Rgb color) const override;
};

// Registers the E-13B glyphs for the MICR faces the program names
// (micr::kFaces). Safe to call again.
void registerMicrFaces();

}  // namespace tolve::report
