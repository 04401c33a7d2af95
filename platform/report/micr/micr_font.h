#pragma once
// The E-13B glyphs as a font for the screen: a TrueType font built at start
// from the very outlines the reports print (micr::outline), so that a window's
// entry or string whose face is a MICR face shows what the check will print,
// not a system face.
//
// The font's em is the line height the reports give the MICR faces, so a
// control at a point size shows the characters as a report at that size
// prints them: at 18 points 0.117 inch high, one every 0.125 inch. Every
// character of Latin-1 without an E-13B glyph is a blank of one pitch, as on
// the check.
//
//   QApplication app(argc, argv);
//   tolve::report::installMicrScreenFont();
//   edit->setFont(QFont("MICR 013 BT", 10));  // shows the E-13B glyphs
#include <QByteArray>
#include <QString>

namespace tolve::report {

// The family name of the built font.
inline const QString kMicrScreenFamily = QStringLiteral("Tolve E-13B");

// The font file's bytes (TrueType).
QByteArray micrFontData();

// Adds the font to the application's fonts and lets every MICR face stand
// for it. Needs a QGuiApplication; the font is built once, later calls only
// answer. False when Qt refuses the font (the faces then stay system faces).
bool installMicrScreenFont();

}  // namespace tolve::report
