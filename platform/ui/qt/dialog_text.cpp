#include "platform/ui/qt/dialog_text.h"

#include <QFileDialog>

#include "platform/values/text.h"

namespace tolve::ui::qt {

QString toQt(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

std::string fromQt(const QString& s) { return text::fromUtf8(s.toStdString()); }

QString windowText(std::string_view cp1252) {
  QString s = toQt(cp1252);
  s.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return s;
}

QString accessKeyText(const QString& text) {
  QString out;
  out.reserve(text.size() + 4);
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      out += QStringLiteral("&&");
      ++i;
    } else if (i + 1 < text.size() && text[i + 1].isLetterOrNumber()) {
      out += QLatin1Char('&');
    } else {
      out += QStringLiteral("&&");  // a lone "&" is the sign itself
    }
  }
  return out;
}

QString withoutAccessKeys(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      out += QLatin1Char('&');
      ++i;
    }
  }
  return out;
}

QString titleText(std::string_view cp1252) { return withoutAccessKeys(accessKeyText(windowText(cp1252))); }

QString symbolText(std::string_view codes) {
  // The signs the program shows in that face; other codes are the same there.
  static const struct {
    unsigned char code;
    char16_t sign;
  } kSigns[] = {
      {0xA3, u'\u2264'},  // less than or equal
      {0xAB, u'\u2194'},  // left-right arrow
      {0xAC, u'\u2190'},  // left arrow
      {0xAE, u'\u2192'},  // right arrow
      {0xB3, u'\u2265'},  // greater than or equal
      {0xB9, u'\u2260'},  // not equal
      {0xD9, u'\u2227'},  // logical and
      {0xDA, u'\u2228'},  // logical or
      {0xE0, u'\u25CA'},  // lozenge
  };
  QString out;
  for (char ch : codes) {
    const auto code = static_cast<unsigned char>(ch);
    QChar shown;
    for (const auto& s : kSigns)
      if (s.code == code) shown = QChar(s.sign);
    if (shown.isNull())
      out += toQt(std::string_view(&ch, 1));
    else
      out += shown;
  }
  out.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return out;
}

bool isSymbolFace(std::string_view face) { return text::compareNoCase(text::trim(face), "Symbol") == 0; }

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

QString defaultSuffix(const std::vector<FileFilter>& filters) {
  if (filters.empty()) return {};
  const QString pattern = toQt(filters.front().patterns).trimmed();
  if (!pattern.startsWith(QStringLiteral("*.")) || pattern.contains(QLatin1Char(';'))) return {};
  const QString suffix = pattern.mid(2).toLower();
  return suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString()
                                                                                                    : suffix;
}

QString chooseFileToSave(QWidget* parent, const QString& title, const QString& start,
                         const std::vector<FileFilter>& filters) {
  QFileDialog dialog(parent, title, start, fileFilter(filters));
  dialog.setObjectName(QStringLiteral("saveFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(defaultSuffix(filters));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace tolve::ui::qt
