#pragma once
// Painting pages and measuring text. One renderer serves the preview's image,
// the printer and the PDF file: it paints a page on any QPainter.
// Text measuring and painting need a QGuiApplication (offscreen will do).
#include <memory>
#include <string>
#include <string_view>

#include <QFont>
#include <QImage>

#include "platform/report/page.h"

class QPainter;
class QRectF;

namespace tolve::report {

// Faces drawn by our own glyphs instead of a system font (the MICR line):
// the provider draws and measures a text in thousandths of an inch.
class GlyphProvider {
 public:
  virtual ~GlyphProvider() = default;
  // Width of the text at the given point size.
  virtual double advance(std::string_view text, double pointSize) const = 0;
  // Height of a line at the given point size.
  virtual double lineHeight(double pointSize) const = 0;
  // Draws the text with its top left at (x, y); the painter works in thousandths.
  virtual void draw(QPainter& painter, double x, double y, std::string_view text, const Font& font,
                    Rgb color) const = 0;
};

// The faces the MICR line is printed in.
bool isMicrFace(std::string_view face);
// Registers the provider for a face (case-insensitive); nullptr removes it.
void registerGlyphProvider(std::string_view face, std::shared_ptr<const GlyphProvider> provider);
std::shared_ptr<const GlyphProvider> glyphProvider(std::string_view face);

// A text of the program's (Windows-1252) as Qt's string.
QString toQString(std::string_view cp1252);

// The system font family a report face is drawn in (Arial -> Liberation Sans...).
QString fontFamily(std::string_view face);
// A QFont sized in thousandths of an inch (pixel size), for a painter that
// works in thousandths.
QFont qtFont(const Font& font);

// Text measuring in thousandths of an inch.
double textWidth(const Font& font, std::string_view text);
double lineHeight(const Font& font);
double ascent(const Font& font);

// Paints the page on the painter so that the paper fills `target` (device
// coordinates of the painter).
void renderPage(QPainter& painter, const Page& page, const QRectF& target);
// The page as an image at the given resolution, on white.
QImage renderImage(const Page& page, double dotsPerInch);

}  // namespace tolve::report
