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

QString fileFilter(const std::vector<FileFilter>& list) {
  QStringList filters;
  for (const FileFilter& f : list) {
    QString name = toQt(f.name).trimmed();
    QStringList patterns = toQt(f.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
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
