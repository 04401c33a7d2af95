/*
 * Draws report pages into a PDF through Qt's painter, then puts the finished file under its final
 * name. Pages are taken in order, and the type held by each item's variant picks the painter call,
 * with small helpers converting colours, fonts and alignments. The output first goes to a name
 * ending in ".part" beside the target. The painter must end before that file is synced and
 * renamed, because ending it completes the document.
 */
#include "bench/support/plain_pdf.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cstdio>
#include <filesystem>
#include <variant>

namespace tolve::bench {

namespace {

constexpr int kDpi = 1000;  // a device unit is a thousandth of an inch, as the pages count

// Red sits in bits 16 to 23, green in 8 to 15, blue in the lowest eight: 0x336699 becomes 51, 102,
// 153.
QColor colorOf(report::Rgb c) {
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

QFont fontOf(const report::Font& f) {
  QFont font(QString::fromStdString(f.face));
  font.setPointSizeF(f.size);
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  return font;
}

Qt::Alignment alignmentOf(report::Align a) {
  switch (a) {
    case report::Align::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case report::Align::Center:
      return Qt::AlignHCenter | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

void draw(QPainter& p, const report::PageItem& item) {
  if (const auto* t = std::get_if<report::TextRun>(&item)) {
    p.setFont(fontOf(t->font));
    p.setPen(colorOf(t->color));
    const QRect box(t->x, t->y, t->width, t->height);
    // Without the save and restore the clip would stay on the painter and cut off the items drawn
    // later.
    p.save();
    p.setClipRect(box);
    p.drawText(box, static_cast<int>(alignmentOf(t->align)),
               QString::fromLatin1(t->text.data(), static_cast<qsizetype>(t->text.size())));
    p.restore();
  } else if (const auto* l = std::get_if<report::LineItem>(&item)) {
    p.setPen(QPen(colorOf(l->color), l->thickness));
    p.drawLine(l->x1, l->y1, l->x2, l->y2);
  } else if (const auto* b = std::get_if<report::BoxItem>(&item)) {
    // The painter keeps its pen and brush between items, so a missing border or fill has to be
    // switched off explicitly.
    p.setPen(b->border ? QPen(colorOf(*b->border), b->thickness) : QPen(Qt::NoPen));
    p.setBrush(b->fill ? QBrush(colorOf(*b->fill)) : QBrush(Qt::NoBrush));
    p.drawRect(b->x, b->y, b->width, b->height);
  } else if (const auto* i = std::get_if<report::ImageItem>(&item)) {
    const QImage image =
        QImage::fromData(reinterpret_cast<const uchar*>(i->data.data()), static_cast<int>(i->data.size()));
    p.drawImage(QRect(i->x, i->y, i->width, i->height), image);
  }
}

// Makes the file at `path` durable as the program puts a PDF in place: the
// data synced, the name moved over the earlier file, the folder synced.
void putInPlace(QFile& file, const std::string& part, const std::string& path) {
  file.flush();
  ::fsync(file.handle());
  file.close();
  std::rename(part.c_str(), path.c_str());
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A bare file name has no parent path; the current folder is synced then.
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace

int PlainPdf::write(const std::vector<report::Page>& pages, const std::string& path) {
  const std::string part = path + ".part";
  QFile file(QString::fromStdString(part));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  QPdfWriter writer(&file);
  writer.setResolution(kDpi);
  const report::Page first = pages.empty() ? report::Page() : pages.front();
  // The first page's paper serves for the whole file: 8500 by 11000 units give 8.5 by 11 inches.
  writer.setPageSize(QPageSize(QSizeF(first.width / 1000.0, first.height / 1000.0), QPageSize::Inch));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  int n = 0;
  for (const report::Page& page : pages) {
    // The writer already starts on a page, so only later pages ask for a new one.
    if (n++ > 0) writer.newPage();
    for (const report::PageItem& item : page.items) draw(painter, item);
  }
  painter.end();
  putInPlace(file, part, path);
  return n;
}

}  // namespace tolve::bench
