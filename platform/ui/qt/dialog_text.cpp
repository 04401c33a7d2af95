#include "platform/ui/qt/dialog_text.h"

#include "platform/values/text.h"

namespace tolve::ui::qt {

QString toQt(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

std::string fromQt(const QString& s) { return text::fromUtf8(s.toStdString()); }

QString windowText(std::string_view cp1252) {
  QString s = toQt(cp1252);
  s.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return s;
}

QString messageText(std::string_view cp1252) {
  QString s = toQt(cp1252);
  s.replace(QLatin1Char('|'), QLatin1Char('\n'));
  return s;
}

std::vector<PopupItem> parsePopup(std::string_view cp1252) {
  std::vector<PopupItem> items;
  if (cp1252.empty()) return items;
  const QStringList parts = toQt(cp1252).split(QLatin1Char('|'));
  for (QString part : parts) {
    PopupItem item;
    if (part == QStringLiteral("-")) {
      item.separator = true;
      items.push_back(item);
      continue;
    }
    // Prefixes may combine ("~+Item").
    for (;;) {
      if (part.startsWith(QLatin1Char('~'))) {
        item.enabled = false;
      } else if (part.startsWith(QLatin1Char('+'))) {
        item.checkable = item.checked = true;
      } else if (part.startsWith(QLatin1Char('-'))) {
        item.checkable = true;
        item.checked = false;
      } else {
        break;
      }
      part.remove(0, 1);
    }
    item.text = part;
    items.push_back(item);
  }
  return items;
}

QString fileFilter(std::string_view cp1252) {
  const QStringList parts = toQt(cp1252).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    // Windows matches names without regard to case; offer both cases here.
    QStringList all;
    for (const QString& p : patterns) {
      all << p;
      if (p.toLower() != p) all << p.toLower();
      if (p.toUpper() != p) all << p.toUpper();
    }
    all.removeDuplicates();
    filters << QStringLiteral("%1 (%2)").arg(name, all.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace tolve::ui::qt
