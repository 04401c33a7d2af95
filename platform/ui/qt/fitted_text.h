#pragma once
// Text in a place narrower than the text at the window's font (structures
// were drawn for narrower faces): drawn condensed, scaled across down to
// kNarrowestPercent of its width, and only then cut after a whole letter,
// the cut marked with "…", so it never runs into its neighbour and stays
// readable.
//
//   drawFitted(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Company Name"));
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QPainter;
class QStyleOptionButton;
class QWidget;

namespace tolve::ui::qt {

inline constexpr int kNarrowestPercent = 75;

// The width `text` takes drawn in `room` pixels: its own width, condensed as
// far as kNarrowestPercent when that is what it takes. An "&" marking an
// access key counts when `mnemonic` is false.
int fittedWidth(const QFontMetrics& fm, const QString& text, int room, bool mnemonic = false);
// Draws `text` in `r` with `flags` (alignment, Qt::TextShowMnemonic...), condensed when needed.
void drawFitted(QPainter& p, const QRect& r, int flags, const QString& text);
// Paints a check box (or, with `radio`, a radio button) described by `o`
// whose text needs more than the room beside its mark: the mark, then the
// text condensed. False when the text fits (the style paints it as usual).
bool paintFittedCheck(QWidget& button, const QStyleOptionButton& o, bool radio);

}  // namespace tolve::ui::qt
