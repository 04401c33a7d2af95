#include "platform/ui/qt/dialog_units.h"

#include <QFontMetrics>
#include <cmath>

namespace tolve::ui::qt {
namespace {

// a * b / c rounded half away from zero, in 64 bits.
int mulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  long long n = static_cast<long long>(a) * b;
  long long q = (n >= 0 ? n + c / 2 : n - c / 2) / c;
  return static_cast<int>(q);
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics fm(font);
  // The average width of the letters, as the platform has always measured it.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  charWidth_ = std::max(1, (fm.horizontalAdvance(letters) / 26 + 1) / 2);
  // The height of the font's whole cell, its ascent and its descent each
  // rounded up, as the platform has always counted it (13 pixels for the
  // 8-point faces the structures were drawn for, where the rounded height is 12).
  const QFontMetricsF exact(font);
  charHeight_ = std::max(1, static_cast<int>(std::ceil(exact.ascent()) + std::ceil(exact.descent())));
}

int DialogUnits::toPixelsX(int du) const { return mulDiv(du, charWidth_, 4); }
int DialogUnits::toPixelsY(int du) const { return mulDiv(du, charHeight_, 8); }
int DialogUnits::toUnitsX(int px) const { return mulDiv(px, 4, charWidth_); }
int DialogUnits::toUnitsY(int px) const { return mulDiv(px, 8, charHeight_); }

QRect DialogUnits::toPixels(int x, int y, int w, int h) const {
  // By its edges, so that places that meet in dialog units meet in pixels.
  const int left = toPixelsX(x), top = toPixelsY(y);
  return QRect(left, top, toPixelsX(x + w) - left, toPixelsY(y + h) - top);
}

QRect DialogUnits::toUnits(const QRect& px) const {
  return QRect(toUnitsX(px.x()), toUnitsY(px.y()), toUnitsX(px.width()), toUnitsY(px.height()));
}

}  // namespace tolve::ui::qt
