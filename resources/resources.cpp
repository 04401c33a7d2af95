#include "resources/resources.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>

static void initTolveResources() { Q_INIT_RESOURCE(tolve_resources); }

namespace tolve::resources {

void ensureLoaded() {
  static const bool done = [] {
    initTolveResources();
    return true;
  }();
  (void)done;
}

std::optional<std::string> read(const std::string& path) {
  ensureLoaded();
  QFile f(QStringLiteral(":/") + QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = f.readAll();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::vector<std::string> list(const std::string& folder) {
  ensureLoaded();
  std::vector<std::string> out;
  QString root = QStringLiteral(":/") + QString::fromStdString(folder);
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString p = it.next();
    out.push_back(p.mid(2).toStdString());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tolve::resources
