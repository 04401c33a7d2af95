/*
 * Turns the items of a page into QPainter calls and measures text for the layout. Painting and
 * width measuring ask the same two sources in the same order, first a registered glyph provider
 * for the face and else the Qt font built by qtFont, so a width used to lay text out matches what
 * is painted later. Providers and font metrics live in two program-wide maps, each behind its own
 * mutex and both keyed by the trimmed, upper-cased face name. renderPage sets the scale once, so
 * that what it paints below works in page units.
 */
#include "platform/report/render.h"

#include <cmath>
#include <map>
#include <mutex>

#include <QByteArray>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QRectF>

#include "platform/images/picture.h"
#include "platform/values/distance.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

// Changes only a to z, so bytes above 127 in a Windows-1252 name stay as they are and the locale
// plays no part.
std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string trimmedFace(std::string_view face) {
  while (!face.empty() && face.back() == ' ') face.remove_suffix(1);
  while (!face.empty() && face.front() == ' ') face.remove_prefix(1);
  return upperAscii(face);
}

struct Providers {
  // Held for lookups and changes alone. Drawing happens outside the lock, with a shared pointer
  // that keeps a provider alive even if it is removed meanwhile.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<const GlyphProvider>> byFace;
};

Providers& providers() {
  static Providers p;
  return p;
}

// Metrics of a font are asked for again and again while a report is laid
// out; QFontMetricsF is cheap to keep.
struct MetricsCache {
  std::mutex mutex;
  // Keyed by face, size in hundredths of a point and the bold and italic bits. Underline and
  // strike-out are left out because they change no width.
  std::map<std::tuple<std::string, int, int>, std::shared_ptr<QFontMetricsF>> byFont;
};

MetricsCache& metricsCache() {
  static MetricsCache c;
  return c;
}

std::shared_ptr<QFontMetricsF> metrics(const Font& font) {
  auto& cache = metricsCache();
  int flags = (font.bold ? 1 : 0) | (font.italic ? 2 : 0);
  // 10.5 points becomes 1050, so sizes that round to the same hundredth share one entry.
  auto key = std::make_tuple(trimmedFace(font.face), static_cast<int>(std::lround(font.size * 100)), flags);
  std::lock_guard lock(cache.mutex);
  auto it = cache.byFont.find(key);
  if (it != cache.byFont.end()) return it->second;
  auto m = std::make_shared<QFontMetricsF>(qtFont(font));
  cache.byFont.emplace(key, m);
  return m;
}

QColor toQColor(Rgb c) {
  // Red is the high byte: 0xFF8000 gives 255, 128, 0.
  return QColor(static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF));
}

void paintText(QPainter& p, const TextRun& t) {
  // Only a right-aligned or centred run is measured again to place it: a
  // sheet of labels is left-aligned, and measuring each line again cost a
  // twentieth of printing it.
  const bool placed = t.align == Align::Right || t.align == Align::Center;
  // With x 1000, width 500 and a text 300 wide, a right-aligned run starts at 1200 and a centred
  // one at 1100.
  auto placedX = [&](double w) { return t.align == Align::Right ? t.x + t.width - w : t.x + (t.width - w) / 2; };
  if (auto provider = glyphProvider(t.font.face)) {
    const double x = placed ? placedX(provider->advance(t.text, t.font.size)) : t.x;
    provider->draw(p, x, t.y, t.text, t.font, t.color);
    return;
  }
  p.setFont(qtFont(t.font));
  p.setPen(toQColor(t.color));
  QString s = toQString(t.text);
  // The reference outlives the temporary shared pointer because the cache holds its own and no
  // entry is ever erased.
  const QFontMetricsF& m = *metrics(t.font);
  const double x = placed ? placedX(m.horizontalAdvance(s)) : t.x;
  // Qt places text by its baseline while a run keeps its top, hence the ascent.
  p.drawText(QPointF(x, t.y + m.ascent()), s);
}

// A run with a clip paints nothing outside it.
void drawText(QPainter& p, const TextRun& t) {
  if (!t.clip) return paintText(p, t);
  if (t.clip->width <= 0 || t.clip->height <= 0) return;
  p.save();
  // Intersecting keeps a clip the painter already has. The save and restore around it end this
  // run's clip before the next item.
  p.setClipRect(QRectF(t.clip->x, t.clip->y, t.clip->width, t.clip->height), Qt::IntersectClip);
  paintText(p, t);
  p.restore();
}

}  // namespace

QString toQString(std::string_view cp1252) { return QString::fromStdString(text::toUtf8(cp1252)); }

bool isMicrFace(std::string_view face) {
  std::string f = trimmedFace(face);
  return f == "MICR 012 BT" || f == "MICR 013 BT";
}

void registerGlyphProvider(std::string_view face, std::shared_ptr<const GlyphProvider> provider) {
  auto& p = providers();
  std::lock_guard lock(p.mutex);
  if (provider)
    p.byFace[trimmedFace(face)] = std::move(provider);
  else
    p.byFace.erase(trimmedFace(face));
}

std::shared_ptr<const GlyphProvider> glyphProvider(std::string_view face) {
  auto& p = providers();
  std::lock_guard lock(p.mutex);
  auto it = p.byFace.find(trimmedFace(face));
  // The shared pointer is copied while the lock is held, so the caller may use it after the lock
  // is gone.
  return it == p.byFace.end() ? nullptr : it->second;
}

QString fontFamily(std::string_view face) {
  std::string f = trimmedFace(face);
  if (f.empty() || f == "ARIAL" || f == "MS SANS SERIF" || f == "HELVETICA" || f == "SYSTEM")
    return QStringLiteral("Liberation Sans");
  // Serif faces of the card and envelope reports have no twin installed: the
  // serif stands in.
  if (f == "TIMES NEW ROMAN" || f == "TIMES" || f == "MS SERIF" || f == "ALDINE721 BT" || f == "ALDINE721 LT BT")
    return QStringLiteral("Liberation Serif");
  // A condensed display face stands in as the narrow twin.
  if (f == "AMERICANA XBDCN BT") return QStringLiteral("Liberation Sans Narrow");
  if (f == "COURIER NEW" || f == "COURIER" || f == "FIXEDSYS") return QStringLiteral("Liberation Mono");
  // A MICR face without its glyphs stays readable in a monospaced font.
  if (isMicrFace(f)) return QStringLiteral("DejaVu Sans Mono");
  // An unlisted face goes to Qt under its own name, in its own case and without outer blanks.
  return toQString(text::trim(face));
}

QFont qtFont(const Font& font) {
  QFont f(fontFamily(font.face));
  // 12 points is a sixth of an inch, so about 167 pixels. Qt refuses a pixel size of zero, hence
  // the minimum of 1.
  f.setPixelSize(std::max(1, Distance::pointsOf(font.size).inThousandths()));
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  f.setStrikeOut(font.strikeOut);
  // Without hinting and kerning the width of a text is the sum of unadjusted advances, which keeps
  // measured widths in proportion at any output scale.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

double textWidth(const Font& font, std::string_view text) {
  if (auto provider = glyphProvider(font.face)) return provider->advance(text, font.size);
  return metrics(font)->horizontalAdvance(toQString(text));
}

double lineHeight(const Font& font) {
  if (auto provider = glyphProvider(font.face)) return provider->lineHeight(font.size);
  return metrics(font)->height();
}

// Comes from the Qt font even for a face with a provider, since GlyphProvider has no ascent to ask
// for.
double ascent(const Font& font) { return metrics(font)->ascent(); }

void renderPage(QPainter& p, const Page& page, const QRectF& target) {
  if (page.width <= 0 || page.height <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.translate(target.topLeft());
  // A page 8500 wide on a target 850 wide is scaled by 0.1. Each axis has its own factor, so a
  // target of another shape stretches the page.
  p.scale(target.width() / page.width, target.height() / page.height);
  // Items are painted in list order, so a later one covers an earlier one.
  for (const PageItem& item : page.items) {
    if (auto* t = std::get_if<TextRun>(&item)) {
      drawText(p, *t);
    } else if (auto* l = std::get_if<LineItem>(&item)) {
      QPen pen(toQColor(l->color));
      // A pen of width 0 is one device pixel at any scale in Qt; the minimum of 1 keeps thin lines
      // in page units.
      pen.setWidthF(std::max(1, l->thickness));
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
    } else if (auto* b = std::get_if<BoxItem>(&item)) {
      QRectF r(b->x, b->y, b->width, b->height);
      if (b->fill) p.fillRect(r, toQColor(*b->fill));
      if (b->border) {
        QPen pen(toQColor(*b->border));
        pen.setWidthF(std::max(1, b->thickness));
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
      }
    } else if (auto* im = std::get_if<ImageItem>(&item)) {
      const QImage img = images::DecodePicture(im->data);
      // A picture that cannot be decoded is left out and the rest of the page still paints.
      if (!img.isNull()) p.drawImage(QRectF(im->x, im->y, im->width, im->height), img);
    }
  }
  p.restore();
}

QImage renderImage(const Page& page, double dotsPerInch) {
  const double inchesWide = Distance::thousandths(page.width).inInches();
  const double inchesHigh = Distance::thousandths(page.height).inInches();
  // A page 8500 wide at 96 dots to the inch gives 816 pixels. The minimum of 1 keeps the image
  // valid for a tiny page.
  int w = std::max(1, static_cast<int>(std::lround(inchesWide * dotsPerInch)));
  int h = std::max(1, static_cast<int>(std::lround(inchesHigh * dotsPerInch)));
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  // Qt keeps resolution in dots per metre: 96 / 0.0254 rounds to 3780.
  int dpm = static_cast<int>(std::lround(dotsPerInch / 0.0254));
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  QPainter p(&img);
  renderPage(p, page, QRectF(0, 0, w, h));
  // The painter has to let go of the image before it is returned.
  p.end();
  return img;
}

}  // namespace tolve::report
