#include "platform/ui/qt/fitted_text.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <climits>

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
  int need = p.fontMetrics().horizontalAdvance((flags & Qt::TextShowMnemonic) ? withoutMnemonic(text) : text);
  if (need <= r.width() || r.width() <= 0) {
    p.drawText(r, flags, text);
    return;
  }
  const qreal narrowest = kNarrowestPercent / 100.0;
  QString shown = text;
  if (need * narrowest > r.width() && !(flags & Qt::TextShowMnemonic)) {
    // Even condensed it does not fit: cut after a whole letter, the cut
    // marked, never through a letter.
    shown = p.fontMetrics().elidedText(text, Qt::ElideRight, static_cast<int>(r.width() / narrowest));
    need = std::max(1, p.fontMetrics().horizontalAdvance(shown));
  }
  const qreal scale = std::min(1.0, std::max(narrowest, static_cast<qreal>(r.width()) / need));
  p.save();
  p.setClipRect(r, Qt::IntersectClip);
  p.translate(r.left(), 0);
  p.scale(scale, 1.0);
  p.drawText(QRectF(0, r.top(), r.width() / scale, r.height()), flags, shown);
  p.restore();
}

bool paintFittedCheck(QWidget& button, const QStyleOptionButton& o, bool radio) {
  QStyle* style = button.style();
  const QRect text =
      style->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, &button);
  if (o.text.isEmpty() || fittedWidth(button.fontMetrics(), o.text, INT_MAX, true) <= text.width()) return false;
  QPainter p(&button);
  QStyleOptionButton mark = o;
  mark.rect =
      style->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &o, &button);
  style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &mark, &p, &button);
  p.setPen(o.palette.color(button.isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::WindowText));
  const bool underline = style->styleHint(QStyle::SH_UnderlineShortcut, &o, &button);
  const int flags = static_cast<int>((Qt::AlignLeft | Qt::AlignVCenter).toInt() | Qt::TextSingleLine |
                                     (underline ? Qt::TextShowMnemonic : Qt::TextHideMnemonic));
  drawFitted(p, text, flags, o.text);
  return true;
}

}  // namespace tolve::ui::qt
