#include "platform/ui/qt/dialog_units.h"

#include <QFontMetrics>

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
  charHeight_ = std::max(1, fm.height());
}

int DialogUnits::toPixelsX(int du) const { return mulDiv(du, charWidth_, 4); }
int DialogUnits::toPixelsY(int du) const { return mulDiv(du, charHeight_, 8); }
int DialogUnits::toUnitsX(int px) const { return mulDiv(px, 4, charWidth_); }
int DialogUnits::toUnitsY(int px) const { return mulDiv(px, 8, charHeight_); }

QRect DialogUnits::toPixels(int x, int y, int w, int h) const {
  return QRect(toPixelsX(x), toPixelsY(y), toPixelsX(w), toPixelsY(h));
}

QRect DialogUnits::toUnits(const QRect& px) const {
  return QRect(toUnitsX(px.x()), toUnitsY(px.y()), toUnitsX(px.width()), toUnitsY(px.height()));
}

}  // namespace tolve::ui::qt
