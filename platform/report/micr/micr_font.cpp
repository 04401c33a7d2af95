#include "platform/report/micr/micr_font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <QFont>
#include <QFontDatabase>
#include <QPointF>

#include "platform/report/micr/micr_glyphs.h"

namespace tolve::report {
namespace {

// Font units: the em is the MICR line's height at the nominal size (one em,
// 250 thousandths at 18 points), 8 units to the thousandth.
constexpr int kUnitsPerEm = 2000;
constexpr double kUnitsPerThousandth = kUnitsPerEm / (micr::kNominalPointSize * 1000.0 / 72.0);
constexpr int kAscentUnits = static_cast<int>(micr::kBaseline.inThousandths() * kUnitsPerThousandth);
constexpr int kDescentUnits = kUnitsPerEm - kAscentUnits;
constexpr int kPitchUnits = static_cast<int>(micr::kPitch.inThousandths() * kUnitsPerThousandth);
constexpr int kGlyphHeightUnits = static_cast<int>(micr::kHeight.inThousandths() * kUnitsPerThousandth);

// The characters with an E-13B glyph, in glyph order after the missing glyph
// and the blank.
constexpr std::string_view kCharacters = "0123456789ABCD";
constexpr int kBlankGlyph = 1;
constexpr int kGlyphCount = 2 + static_cast<int>(kCharacters.size());
// The blank stands for every other character from the space to the end of Latin-1.
constexpr char16_t kFirstCode = 0x20, kLastCode = 0xFF;

// Big-endian bytes, as the font file holds every number.
class Bytes {
 public:
  void u8(unsigned v) { data_.push_back(static_cast<char>(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  void i16(int v) { u16(static_cast<unsigned>(static_cast<uint16_t>(static_cast<int16_t>(v)))); }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  }
  void tag(const char (&t)[5]) {
    for (int k = 0; k < 4; ++k) u8(static_cast<unsigned char>(t[k]));
  }
  void bytes(const std::string& b) { data_ += b; }
  void padTo4() {
    while (data_.size() % 4) u8(0);
  }
  void putU32At(size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) data_[at + k] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
  }
  size_t size() const { return data_.size(); }
  const std::string& data() const { return data_; }

 private:
  std::string data_;
};

uint32_t checksum(const std::string& table) {
  uint32_t sum = 0;
  for (size_t k = 0; k < table.size(); k += 4) {
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
      word = (word << 8) | (k + b < table.size() ? static_cast<unsigned char>(table[k + b]) : 0);
    sum += word;
  }
  return sum;
}

struct Point {
  int x, y;
  bool onCurve;
};

struct Box {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

struct Glyph {
  std::vector<std::vector<Point>> contours;
  Box box;
};

// A character's outline in font units (y upwards from the baseline), its
// quarter-circle cubics each as two quadratic curves, as TrueType draws them.
Glyph glyphOf(char c) {
  Glyph g;
  const QPainterPath& path = micr::outline(c);
  auto toUnits = [](QPointF p) {
    return QPointF(p.x() * kUnitsPerThousandth, (micr::kBaseline.inThousandths() - p.y()) * kUnitsPerThousandth);
  };
  auto add = [&](QPointF p, bool onCurve) {
    Point q{static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())), onCurve};
    auto& contour = g.contours.back();
    if (onCurve && !contour.empty() && contour.back().onCurve && contour.back().x == q.x && contour.back().y == q.y)
      return;
    contour.push_back(q);
  };
  QPointF current;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    if (e.isMoveTo()) {
      g.contours.emplace_back();
      current = toUnits(e);
      add(current, true);
    } else if (e.isLineTo()) {
      current = toUnits(e);
      add(current, true);
    } else if (e.isCurveTo()) {
      const QPointF p0 = current, p1 = toUnits(e), p2 = toUnits(path.elementAt(i + 1)),
                    p3 = toUnits(path.elementAt(i + 2));
      i += 2;
      // Split at the middle; each half becomes one quadratic.
      const QPointF a = (p0 + p1) / 2, b = (p1 + p2) / 2, cc = (p2 + p3) / 2;
      const QPointF d = (a + b) / 2, e2 = (b + cc) / 2, mid = (d + e2) / 2;
      add((3 * (a + d) - p0 - mid) / 4, false);
      add(mid, true);
      add((3 * (e2 + cc) - mid - p3) / 4, false);
      add(p3, true);
      current = p3;
    }
  }
  bool first = true;
  for (auto& contour : g.contours) {
    // The closing line returns to the start: the start stands for it.
    if (contour.size() > 1 && contour.back().onCurve && contour.back().x == contour.front().x &&
        contour.back().y == contour.front().y)
      contour.pop_back();
    for (const Point& p : contour) {
      if (first) g.box = {p.x, p.y, p.x, p.y};
      first = false;
      g.box = {std::min(g.box.xMin, p.x), std::min(g.box.yMin, p.y), std::max(g.box.xMax, p.x),
               std::max(g.box.yMax, p.y)};
    }
  }
  return g;
}

std::string glyphRecord(const Glyph& g) {
  Bytes b;
  if (g.contours.empty()) return {};
  b.i16(static_cast<int>(g.contours.size()));
  b.i16(g.box.xMin);
  b.i16(g.box.yMin);
  b.i16(g.box.xMax);
  b.i16(g.box.yMax);
  int end = -1;
  for (const auto& contour : g.contours) {
    end += static_cast<int>(contour.size());
    b.u16(static_cast<unsigned>(end));
  }
  b.u16(0);  // no instructions
  // Every coordinate as a two-byte difference from the one before.
  constexpr unsigned kOnCurve = 0x01;
  for (const auto& contour : g.contours)
    for (const Point& p : contour) b.u8(p.onCurve ? kOnCurve : 0);
  int x = 0, y = 0;
  for (const auto& contour : g.contours)
    for (const Point& p : contour) {
      b.i16(p.x - x);
      x = p.x;
    }
  for (const auto& contour : g.contours)
    for (const Point& p : contour) {
      b.i16(p.y - y);
      y = p.y;
    }
  b.padTo4();
  return b.data();
}

std::string nameTable() {
  const std::vector<std::pair<int, QString>> names = {{1, kMicrScreenFamily},
                                                      {2, QStringLiteral("Regular")},
                                                      {3, kMicrScreenFamily + QStringLiteral(" Regular")},
                                                      {4, kMicrScreenFamily},
                                                      {6, QString(kMicrScreenFamily).remove(' ').remove('-')}};
  Bytes b, strings;
  b.u16(0);
  b.u16(static_cast<unsigned>(names.size()));
  b.u16(static_cast<unsigned>(6 + 12 * names.size()));
  for (const auto& [id, text] : names) {
    const size_t offset = strings.size();
    for (QChar ch : text) strings.u16(ch.unicode());  // UTF-16, big-endian
    b.u16(3);                                         // Windows
    b.u16(1);                                         // Unicode BMP
    b.u16(0x409);                                     // English
    b.u16(static_cast<unsigned>(id));
    b.u16(static_cast<unsigned>(strings.size() - offset));
    b.u16(static_cast<unsigned>(offset));
  }
  b.bytes(strings.data());
  return b.data();
}

std::string cmapTable() {
  // One subtable of segments: the Latin-1 range through a glyph array, then
  // the closing segment.
  Bytes sub;
  const unsigned segments = 2;
  const unsigned codes = kLastCode - kFirstCode + 1;
  sub.u16(4);
  sub.u16(16 + 8 * segments + 2 * codes);
  sub.u16(0);
  sub.u16(2 * segments);
  sub.u16(4);  // search range: 2 * 2^floor(log2(segments))
  sub.u16(1);  // entry selector
  sub.u16(0);  // range shift
  sub.u16(kLastCode);
  sub.u16(0xFFFF);
  sub.u16(0);
  sub.u16(kFirstCode);
  sub.u16(0xFFFF);
  sub.i16(0);
  sub.i16(1);
  sub.u16(2 * segments);  // from this word to the glyph array
  sub.u16(0);
  for (unsigned code = kFirstCode; code <= kLastCode; ++code) {
    const size_t at = kCharacters.find(static_cast<char>(code));
    sub.u16(at == std::string_view::npos ? kBlankGlyph : static_cast<unsigned>(2 + at));
  }
  Bytes b;
  b.u16(0);
  b.u16(2);
  // The same subtable as Unicode BMP and as Windows Unicode.
  b.u16(0);
  b.u16(3);
  b.u32(20);
  b.u16(3);
  b.u16(1);
  b.u32(20);
  b.bytes(sub.data());
  return b.data();
}

// The font header: its size, its glyphs' box, long offsets.
std::string headTable(const Box& all) {
  Bytes head;
  head.u32(0x00010000);
  head.u32(0x00010000);  // revision 1.0
  head.u32(0);           // checksum adjustment, set last
  head.u32(0x5F0F3CF5);
  head.u16(0x0001);  // the baseline at y = 0
  head.u16(kUnitsPerEm);
  head.u32(0);
  head.u32(0);  // created
  head.u32(0);
  head.u32(0);  // modified
  head.i16(all.xMin);
  head.i16(all.yMin);
  head.i16(all.xMax);
  head.i16(all.yMax);
  head.u16(0);  // regular
  head.u16(6);  // smallest readable size in pixels
  head.i16(2);
  head.i16(1);  // long offsets in loca
  head.i16(0);
  return head.data();
}

// The horizontal header: ascent, descent and the one advance.
std::string hheaTable(const Box& all) {
  Bytes hhea;
  hhea.u32(0x00010000);
  hhea.i16(kAscentUnits);
  hhea.i16(-kDescentUnits);
  hhea.i16(0);
  hhea.u16(kPitchUnits);
  hhea.i16(0);                       // least left side bearing
  hhea.i16(kPitchUnits - all.xMax);  // least right side bearing
  hhea.i16(all.xMax);
  hhea.i16(1);  // upright caret
  hhea.i16(0);
  hhea.i16(0);
  for (int k = 0; k < 4; ++k) hhea.i16(0);
  hhea.i16(0);
  hhea.u16(kGlyphCount);
  return hhea.data();
}

// The largest glyph's counts.
std::string maxpTable(int maxPoints, int maxContours) {
  Bytes maxp;
  maxp.u32(0x00010000);
  maxp.u16(kGlyphCount);
  maxp.u16(static_cast<unsigned>(maxPoints));
  maxp.u16(static_cast<unsigned>(maxContours));
  maxp.u16(0);
  maxp.u16(0);
  maxp.u16(2);                              // zones
  for (int k = 0; k < 8; ++k) maxp.u16(0);  // no instructions, no composites
  return maxp.data();
}

// No glyph names; the underline; a fixed pitch.
std::string postTable() {
  Bytes post;
  post.u32(0x00030000);  // no glyph names
  post.u32(0);
  post.i16(-kDescentUnits / 2);
  post.i16(kUnitsPerEm / 40);
  post.u32(1);  // every character one pitch
  for (int k = 0; k < 4; ++k) post.u32(0);
  return post.data();
}

// The weight, width, metrics and character ranges.
std::string os2Table() {
  Bytes os2;
  os2.u16(4);
  os2.i16(kPitchUnits);
  os2.u16(400);                  // regular weight
  os2.u16(5);                    // normal width
  os2.u16(0);                    // installable
  for (int k = 0; k < 2; ++k) {  // subscript, superscript
    os2.i16(kUnitsPerEm / 2);
    os2.i16(kUnitsPerEm / 2);
    os2.i16(0);
    os2.i16(k == 0 ? kDescentUnits / 2 : kAscentUnits / 2);
  }
  os2.i16(kUnitsPerEm / 40);
  os2.i16(kGlyphHeightUnits / 2);
  os2.i16(0);
  for (int k = 0; k < 10; ++k) os2.u8(0);  // no classification
  os2.u32(0x3);                            // Basic Latin, Latin-1
  os2.u32(0);
  os2.u32(0);
  os2.u32(0);
  os2.tag("TOLV");
  os2.u16(0x0040);  // regular
  os2.u16(kFirstCode);
  os2.u16(kLastCode);
  os2.i16(kAscentUnits);
  os2.i16(-kDescentUnits);
  os2.i16(0);
  os2.u16(kAscentUnits);
  os2.u16(kDescentUnits);
  os2.u32(0x1);  // the Latin 1 code page
  os2.u32(0);
  os2.i16(kGlyphHeightUnits);
  os2.i16(kGlyphHeightUnits);
  os2.u16(0);
  os2.u16(' ');
  os2.u16(1);
  return os2.data();
}

std::string buildFont() {
  std::vector<Glyph> glyphs(2);  // the missing glyph and the blank: no ink
  for (char c : kCharacters) glyphs.push_back(glyphOf(c));
  Box all;
  int maxPoints = 0, maxContours = 0;
  for (const Glyph& g : glyphs) {
    if (g.contours.empty()) continue;
    all = {std::min(all.xMin, g.box.xMin), std::min(all.yMin, g.box.yMin), std::max(all.xMax, g.box.xMax),
           std::max(all.yMax, g.box.yMax)};
    int points = 0;
    for (const auto& contour : g.contours) points += static_cast<int>(contour.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(g.contours.size()));
  }

  Bytes glyf, loca;
  for (const Glyph& g : glyphs) {
    loca.u32(static_cast<uint32_t>(glyf.size()));
    glyf.bytes(glyphRecord(g));
  }
  loca.u32(static_cast<uint32_t>(glyf.size()));

  Bytes hmtx;
  for (const Glyph& g : glyphs) {
    hmtx.u16(kPitchUnits);
    hmtx.i16(g.contours.empty() ? 0 : g.box.xMin);
  }

  struct Table {
    const char (&tag)[5];
    std::string data;
  };
  // In the order of their tags.
  const Table tables[] = {{"OS/2", os2Table()},     {"cmap", cmapTable()},
                          {"glyf", glyf.data()},    {"head", headTable(all)},
                          {"hhea", hheaTable(all)}, {"hmtx", hmtx.data()},
                          {"loca", loca.data()},    {"maxp", maxpTable(maxPoints, maxContours)},
                          {"name", nameTable()},    {"post", postTable()}};
  const unsigned count = std::size(tables);
  Bytes font;
  font.u32(0x00010000);
  font.u16(count);
  unsigned power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  font.u16(16 * power);
  font.u16(log);
  font.u16(16 * (count - power));
  size_t offset = 12 + 16 * count;
  size_t headAt = 0;
  for (const Table& t : tables) {
    font.tag(t.tag);
    font.u32(checksum(t.data));
    font.u32(static_cast<uint32_t>(offset));
    font.u32(static_cast<uint32_t>(t.data.size()));
    if (std::string_view(t.tag, 4) == "head") headAt = offset;
    offset += (t.data.size() + 3) / 4 * 4;
  }
  for (const Table& t : tables) {
    font.bytes(t.data);
    font.padTo4();
  }
  font.putU32At(headAt + 8, 0xB1B0AFBA - checksum(font.data()));
  return font.data();
}

}  // namespace

QByteArray micrFontData() {
  static const std::string font = buildFont();
  return QByteArray(font.data(), static_cast<qsizetype>(font.size()));
}

bool installMicrScreenFont() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFontFromData(micrFontData());
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
  }();
  if (family.isEmpty()) return false;
  for (std::string_view face : micr::kFaces)
    QFont::insertSubstitution(QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())), family);
  return true;
}

}  // namespace tolve::report
