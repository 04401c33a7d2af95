/*
 * Turns a page into a flat string of bytes and back, keeps those bytes under a file path or a
 * spool name, and gathers a page's plain text. Saving runs serialize() through a Writer; loading
 * hands the stored bytes to deserialize(), which pulls them through a Reader. The format holds no
 * field names or offsets, so both sides must handle the same fields in the same order and width.
 * The Reader remembers a failure, so the parsing code can read whole items and test for damage
 * afterwards.
 */
#include "platform/report/page.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/report/page_spool.h"

namespace tolve::report {
namespace {

constexpr std::string_view kMagic = "TLVPAGE1";
// Limits that no real page reaches; a file beyond them is treated as damaged.
constexpr uint32_t kMaxItems = 1'000'000;
constexpr uint32_t kMaxBytes = 256u * 1024 * 1024;

// A clipped text is a text followed by its clip.
enum Tag : uint8_t { kText = 1, kLine = 2, kBox = 3, kImage = 4, kClippedText = 5 };

class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  // Least significant byte first, whatever the machine's own order: 0x01020304 goes out as 04 03
  // 02 01, which Reader::u32 puts together again.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void bytes(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    out_.append(s);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads from a view it does not own, so the input must outlive it. Once a read asks for more than
// is left, ok_ stays false and later reads give zero or an empty string without moving on.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }
  uint8_t u8() {
    if (!need(1)) return 0;
    return static_cast<uint8_t>(in_[pos_++]);
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_++])) << (8 * i);
    return v;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  std::string bytes() {
    uint32_t n = u32();
    // An oversized length marks the input as failed, so need() refuses it before a string of that
    // size is built.
    if (n > kMaxBytes) ok_ = false;
    if (!need(n)) return {};
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  bool need(size_t n) {
    if (!ok_ || in_.size() - pos_ < n) {
      ok_ = false;
      return false;
    }
    return true;
  }
  std::string_view in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

void writeFont(Writer& w, const Font& f) {
  w.bytes(f.face);
  // Kept in whole hundredths of a point. The half goes away from zero because the cast cuts
  // towards zero: 10.256 becomes 1026.1, is stored as 1026 and comes back as 10.26.
  w.i32(static_cast<int32_t>(f.size * 100 + (f.size >= 0 ? 0.5 : -0.5)));
  w.u8(static_cast<uint8_t>((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strikeOut ? 8 : 0)));
}

Font readFont(Reader& r) {
  Font f;
  f.face = r.bytes();
  f.size = r.i32() / 100.0;
  uint8_t flags = r.u8();
  f.bold = flags & 1;
  f.italic = flags & 2;
  f.underline = flags & 4;
  f.strikeOut = flags & 8;
  return f;
}

void writeOptionalColor(Writer& w, const std::optional<Rgb>& c) {
  // An absent colour still writes its four bytes, as zero, so the field takes five bytes either
  // way.
  w.u8(c ? 1 : 0);
  w.u32(c.value_or(0));
}

std::optional<Rgb> readOptionalColor(Reader& r) {
  bool has = r.u8() != 0;
  // Read before the flag is tested: skipping it for an absent colour would start the next field
  // four bytes early.
  Rgb c = r.u32();
  if (!has) return std::nullopt;
  return c;
}

}  // namespace

std::string Page::serialize() const {
  Writer w;
  for (char c : kMagic) w.u8(static_cast<uint8_t>(c));
  w.i32(width);
  w.i32(height);
  w.u32(static_cast<uint32_t>(items.size()));
  for (const PageItem& item : items) {
    if (auto* t = std::get_if<TextRun>(&item)) {
      // The tag alone tells the reader whether four clip numbers follow the text.
      w.u8(t->clip ? kClippedText : kText);
      w.i32(t->x);
      w.i32(t->y);
      w.i32(t->width);
      w.i32(t->height);
      writeFont(w, t->font);
      w.u32(t->color);
      w.u8(static_cast<uint8_t>(t->align));
      w.bytes(t->text);
      if (t->clip) {
        w.i32(t->clip->x);
        w.i32(t->clip->y);
        w.i32(t->clip->width);
        w.i32(t->clip->height);
      }
    } else if (auto* l = std::get_if<LineItem>(&item)) {
      w.u8(kLine);
      w.i32(l->x1);
      w.i32(l->y1);
      w.i32(l->x2);
      w.i32(l->y2);
      w.i32(l->thickness);
      w.u32(l->color);
    } else if (auto* b = std::get_if<BoxItem>(&item)) {
      w.u8(kBox);
      w.i32(b->x);
      w.i32(b->y);
      w.i32(b->width);
      w.i32(b->height);
      w.i32(b->thickness);
      writeOptionalColor(w, b->border);
      writeOptionalColor(w, b->fill);
    } else if (auto* im = std::get_if<ImageItem>(&item)) {
      w.u8(kImage);
      w.i32(im->x);
      w.i32(im->y);
      w.i32(im->width);
      w.i32(im->height);
      w.bytes(im->data);
    }
  }
  return w.take();
}

std::optional<Page> Page::deserialize(std::string_view bytes) {
  // Input shorter than the magic fails this comparison too, so the substr below never starts past
  // the end.
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader r(bytes.substr(kMagic.size()));
  Page page;
  page.width = r.i32();
  page.height = r.i32();
  uint32_t count = r.u32();
  if (!r.ok() || count > kMaxItems) return std::nullopt;
  // The count comes from the input and may be far too high for the bytes behind it, so room for at
  // most 4096 items is set aside at first; a longer page grows as its items are read.
  page.items.reserve(std::min<uint32_t>(count, 4096));
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const uint8_t tag = r.u8();
    switch (tag) {
      case kText:
      case kClippedText: {
        TextRun t;
        t.x = r.i32();
        t.y = r.i32();
        t.width = r.i32();
        t.height = r.i32();
        t.font = readFont(r);
        t.color = r.u32();
        uint8_t align = r.u8();
        // Checked before the cast, so that a page never holds an alignment outside the enum.
        if (align > static_cast<uint8_t>(Align::Decimal)) return std::nullopt;
        t.align = static_cast<Align>(align);
        t.text = r.bytes();
        if (tag == kClippedText) {
          Rect clip;
          clip.x = r.i32();
          clip.y = r.i32();
          clip.width = r.i32();
          clip.height = r.i32();
          t.clip = clip;
        }
        page.items.emplace_back(std::move(t));
        break;
      }
      case kLine: {
        LineItem l;
        l.x1 = r.i32();
        l.y1 = r.i32();
        l.x2 = r.i32();
        l.y2 = r.i32();
        l.thickness = r.i32();
        l.color = r.u32();
        page.items.emplace_back(l);
        break;
      }
      case kBox: {
        BoxItem b;
        b.x = r.i32();
        b.y = r.i32();
        b.width = r.i32();
        b.height = r.i32();
        b.thickness = r.i32();
        b.border = readOptionalColor(r);
        b.fill = readOptionalColor(r);
        page.items.emplace_back(b);
        break;
      }
      case kImage: {
        ImageItem im;
        im.x = r.i32();
        im.y = r.i32();
        im.width = r.i32();
        im.height = r.i32();
        im.data = r.bytes();
        page.items.emplace_back(std::move(im));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // An item cut short by the end of the input was still added, with zeros in its missing fields,
  // so the whole page is dropped here. Bytes left over after the last item also make the page
  // invalid.
  if (!r.ok() || !r.atEnd()) return std::nullopt;
  return page;
}

bool Page::save(const std::string& path) const {
  // A spool name is no path on disk, so it is sorted out before a file is opened. This only
  // rewrites a page the spool already holds; it adds none.
  if (PageSpool::isSpooled(path)) return PageSpool::replace(path, serialize());
  // Written beside the file and then put in its place, so that a page
  // rewritten in place (the page numbers) is never lost to a failed write.
  std::string bytes = serialize();
  // In the same folder as the target, because rename() cannot move a file to another file system.
  const std::string part = path + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() stands first so that it runs even after a short write. It also writes out what is
  // still buffered, so its failure means an incomplete file.
  ok = (std::fclose(f) == 0) && ok;
  ok = ok && std::rename(part.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(part.c_str());
  return ok;
}

std::optional<Page> Page::load(const std::string& path) {
  if (PageSpool::isSpooled(path)) {
    const std::optional<std::string> bytes = PageSpool::read(path);
    return bytes ? deserialize(*bytes) : std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return deserialize(bytes);
}

std::string pageText(const Page& page) {
  std::vector<const TextRun*> runs;
  for (const PageItem& item : page.items)
    if (auto* t = std::get_if<TextRun>(&item)) runs.push_back(t);
  std::stable_sort(runs.begin(), runs.end(),
                   [](const TextRun* a, const TextRun* b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
  // Runs whose tops lie within a third of the first run's height share its line.
  std::string out;
  size_t i = 0;
  while (i < runs.size()) {
    int top = runs[i]->y;
    // With a first run 271 high at 1000 the tolerance is 90, so tops down to 1090 join its line. A
    // run only 30 high would give 10, which is raised to 20.
    int tolerance = std::max(runs[i]->height / 3, 20);
    // The distance is taken from the group's first run, not from the previous one, so small steps
    // cannot chain a whole column into one line. That first run is at distance 0, so each group
    // takes at least one run and the loop moves on.
    size_t j = i;
    while (j < runs.size() && runs[j]->y - top <= tolerance) ++j;
    // The first sort put height before x, so a run slightly lower but further left may stand too
    // late in its group.
    std::stable_sort(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j),
                     [](const TextRun* a, const TextRun* b) { return a->x < b->x; });
    std::string line;
    for (size_t k = i; k < j; ++k) {
      std::string_view t = runs[k]->text;
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      // A run of blanks adds neither text nor a joining blank, and a line made only of such runs
      // gives no output line.
      if (t.empty()) continue;
      if (!line.empty()) line += ' ';
      line.append(t);
    }
    if (!line.empty()) out += line + "\n";
    i = j;
  }
  return out;
}

}  // namespace tolve::report
