#include "platform/ui/qt/fitted_text.h"

#include <QPainter>
#include <algorithm>

namespace tolve::ui::qt {
namespace {

QString withoutMnemonic(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
  return text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

}  // namespace

int fittedWidth(const QFontMetrics& fm, const QString& text, int room, bool mnemonic) {
  const int need = fm.horizontalAdvance(mnemonic ? withoutMnemonic(text) : text);
  if (need <= room) return need;
  return std::max(room, (need * kNarrowestPercent + 99) / 100);
}

void drawFitted(QPainter& p, const QRect& r, int flags, const QString& text) {
  const int need = p.fontMetrics().horizontalAdvance((flags & Qt::TextShowMnemonic) ? withoutMnemonic(text) : text);
  if (need <= r.width() || r.width() <= 0) {
    p.drawText(r, flags, text);
    return;
  }
  const qreal scale = std::max(kNarrowestPercent / 100.0, static_cast<qreal>(r.width()) / need);
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  p.translate(r.left(), 0);
  p.scale(scale, 1.0);
  p.drawText(QRectF(0, r.top(), r.width() / scale, r.height()), flags, text);
  p.restore();
}

}  // namespace tolve::ui::qt
