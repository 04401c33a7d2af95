/*
 * Lays the bands of a report out on pages measured in thousandths of an inch and hands each
 * finished page on. printDetail compares the group values, prints the footers and headers that a
 * change calls for and then the detail; printFlowing finds the place, breaking the page when
 * needed, and draw turns controls into page items. finishPage adds the page footer and deliver
 * passes the page to the queue or to a print session. Totals and remembered footer texts are keyed
 * by the address of a control, so controls must not be added or moved once printing has begun.
 */
#include "platform/report/report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "platform/images/picture.h"

#include "platform/report/printer.h"
#include "platform/report/render.h"
#include "platform/ui/props.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

// Gives a picture its leading '@': " n8.2 " becomes "@n8.2", and one that has it is only trimmed.
// A blank picture gives an empty string, which the callers take as no picture at all.
std::string normalPicture(std::string_view pic) {
  std::string_view p = text::trim(pic);
  if (p.empty()) return {};
  if (p.front() == '@') return std::string(p);
  std::string out(1, '@');
  out.append(p);
  return out;
}

// A file that cannot be opened and an empty file both give an empty string, so imageOf treats them
// alike.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int lround0(double v) { return static_cast<int>(std::lround(v)); }

// An image control's picture at (x, y): at its own size where the control
// gives none (96 dots to the inch without a resolution), scaled to the one
// side given keeping its shape, or centred in a box of its own. None
// without a picture.
std::optional<ImageItem> imageOf(const Control& c, int x, int y) {
  // With a variable its text is the picture's bytes; without one the control's text is the path of
  // a file. An empty variable does not fall back to the path.
  std::string bytes = c.variable ? c.variable->text() : readFile(c.text);
  if (bytes.empty()) return std::nullopt;
  const QImage img = images::DecodePicture(bytes);
  if (img.isNull()) return std::nullopt;
  int w = c.width, h = c.height;
  if (w <= 0 || h <= 0) {
    // An image without a resolution is taken at 96 dots to the inch.
    double dpiX = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
    double dpiY = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96.0;
    // The natural size: 192 pixels at 96 dots to the inch are 2 inches, so 2000 thousandths.
    int nw = Distance::inchesOf(img.width() / dpiX).inThousandths();
    int nh = Distance::inchesOf(img.height() / dpiY).inThousandths();
    // A side of zero or less counts as not given. For a natural size of 2000 x 1000 and a given
    // height of 500, the width becomes 2000 * 500 / 1000 = 1000. The checks on nw and nh below
    // avoid a division by zero.
    if (w <= 0 && h <= 0) {
      w = nw;
      h = nh;
    } else if (w <= 0)
      w = nh > 0 ? lround0(double(nw) * h / nh) : nw;
    else
      h = nw > 0 ? lround0(double(nh) * w / nw) : nh;
  } else if (img.width() > 0 && img.height() > 0) {
    // A box of its own: the picture keeps its shape inside it, centred.
    const double scale = std::min(double(w) / img.width(), double(h) / img.height());
    // A 400 x 200 picture in a 1000 x 1000 box has scale min(2.5, 5) = 2.5, so it is drawn 1000 x
    // 500 and moved 250 down.
    const int fw = lround0(img.width() * scale), fh = lround0(img.height() * scale);
    return ImageItem{x + (w - fw) / 2, y + (h - fh) / 2, fw, fh, std::move(bytes)};
  }
  return ImageItem{x, y, w, h, std::move(bytes)};
}

}  // namespace

// A paper code with a known size overrides the width and height that came with the layout; for any
// other code those stay.
Report::Report(ReportLayout layout) : layout_(std::move(layout)) { setPaper(layout_.paperCode); }

// The result of close() is lost here, so a caller who must know whether the job went through calls
// close() itself first.
Report::~Report() { close(); }

// Custom and unknown codes change only the code and keep the last width and height. A page already
// begun keeps its size, which startPage copied.
void Report::setPaper(int code) {
  layout_.paperCode = code;
  if (std::optional<PaperSize> size = paperSizeOf(code)) {
    layout_.paperWidth = size->width;
    layout_.paperHeight = size->height;
  }
}

// A name, when given, decides alone and the number is ignored. The first detail that matches wins.
Band* Report::findDetail(int number, std::string_view name) {
  for (Band& b : layout_.details) {
    if (!name.empty() ? text::compareNoCase(b.name, name) == 0 : b.number == number) return &b;
  }
  return nullptr;
}

Band* Report::detail(int number) { return findDetail(number, {}); }
// An empty name has to stop here, as findDetail would go on to look for the detail with number 0.
Band* Report::detail(std::string_view name) { return name.empty() ? nullptr : findDetail(0, name); }

// Lists the controls in the order their bands stand in the report. The pointers lead into layout_
// and are good only while its bands and control lists stay as they are.
std::vector<Control*> Report::allControls() {
  std::vector<Control*> out;
  auto add = [&](std::optional<Band>& b) {
    if (b)
      for (Control& c : b->controls) out.push_back(&c);
  };
  add(layout_.form);
  add(layout_.pageHeader);
  for (Group& g : layout_.groups) add(g.header);
  for (Band& b : layout_.details)
    for (Control& c : b.controls) out.push_back(&c);
  // Footers go from the innermost group outwards, as printDetail prints them.
  for (auto it = layout_.groups.rbegin(); it != layout_.groups.rend(); ++it) add(it->footer);
  add(layout_.pageFooter);
  return out;
}

// When two controls share a number, the first in the order of allControls is found.
Control* Report::control(int number) {
  for (Control* c : allControls())
    if (c->number == number) return c;
  return nullptr;
}

// Each variable is listed once, the ones that groups break on before those the controls show.
std::vector<const Variable*> Report::variables() {
  std::vector<const Variable*> out;
  auto add = [&](const Variable* v) {
    if (v && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  };
  for (const Group& g : layout_.groups) add(g.breakOn);
  for (const Control* c : allControls()) add(c->variable);
  return out;
}

// Finds the lowest edge of the visible controls. A Text control is counted with its own height or
// one line, not with its wrapped lines; that growth is worked out by measure.
int Report::contentBottom(const Band& band) const {
  int bottom = 0;
  for (const Control& c : band.controls) {
    if (c.hidden) continue;
    switch (c.kind) {
      case ControlKind::Line:
        // A line may run upwards with a negative height; its start is then the lowest point. At y
        // 100 with height -50 it counts as 100.
        bottom = std::max(bottom, c.y + std::max(0, c.height));
        break;
      case ControlKind::Box:
      case ControlKind::Image:
        bottom = std::max(bottom, c.y + c.height);
        break;
      case ControlKind::Text:
        bottom = std::max(bottom, c.y + std::max(c.height, lround0(lineHeight(fontOf(c)))));
        break;
      default:
        bottom = std::max(bottom, c.y + lround0(lineHeight(fontOf(c))));
        break;
    }
  }
  return bottom;
}

void Report::shift(int dx, int dy) {
  // Only the bands with a fixed place and the area are moved. Details and group bands are placed
  // from the area's corner, so they follow by themselves.
  for (auto* b : {&layout_.form, &layout_.pageHeader, &layout_.pageFooter})
    if (*b) {
      (*b)->x += dx;
      (*b)->y += dy;
    }
  layout_.area.x += dx;
  layout_.area.y += dy;
}

void Report::setPreviewQueue(std::vector<std::string>* queue, bool toPreview) {
  // Only the pointer is kept: the caller owns the list and must keep it alive while pages are
  // finished or flushed.
  queue_ = queue;
  queueToFiles_ = toPreview;
}

// Returns false so that a caller can record the message and leave in one statement.
bool Report::fail(std::string message) {
  error_ = std::move(message);
  return false;
}

// ---- values shown by controls ----

std::string Report::valueText(const Control& c) const {
  // Without a variable the control shows its fixed text, and the picture is not applied to it.
  if (!c.variable) return c.text;
  std::string pic = normalPicture(c.picture);
  if (pic.empty()) return c.variable->text();
  // A text shown through a number or pattern picture keeps its own characters.
  return picture::show(*c.variable, pic);
}

// With a checked value, the variable's trimmed text must equal it, case included. Without one,
// anything that is neither blank nor zero is a tick.
bool Report::ticked(const Control& c) const {
  if (!c.variable) return false;
  if (c.checkedValue) return text::trim(c.variable->text()) == *c.checkedValue;
  return !c.variable->isBlankOrZero();
}

// The sums are collected on first use. A report without sums gets one entry with a null control,
// which keeps the list from being empty and searched again; the loop at the end skips that entry.
void Report::forEachSum(const std::function<void(const Control&, Tally&)>& fn) {
  if (tallies_.empty()) {
    for (Control* c : allControls())
      if (c->kind == ControlKind::Sum) tallies_.emplace_back(c, Tally{});
    if (tallies_.empty()) tallies_.emplace_back(nullptr, Tally{});  // looked at once only
  }
  for (auto& [c, t] : tallies_)
    if (c) fn(*c, t);
}

void Report::tally(const Band& detail) {
  forEachSum([&](const Control& c, Tally& t) {
    // Band 0 means that every detail counts; another number limits the sum to that detail.
    if (c.tallyBand != 0 && c.tallyBand != detail.number) return;
    Decimal v = c.variable ? c.variable->number() : Decimal(0);
    // The first value is taken as it is. Starting from zero instead, a minimum over 5 and 3 would
    // stay at 0, and so would a maximum over -5 and -3.
    if (t.count == 0)
      t.best = v;
    else if (c.function == SumFunction::Minimum ? v < t.best : v > t.best)
      t.best = v;
    t.total = t.total + v;
    ++t.count;
  });
}

void Report::resetTallies(SumReset reset, int group) {
  forEachSum([&](const Control& c, Tally& t) {
    // The group number matters only for a group reset; a page reset takes every sum that is kept
    // by page.
    if (c.reset == reset && (reset != SumReset::Group || c.resetGroup == group)) t = Tally{};
  });
}

std::string Report::sumText(const Control& c) const {
  const Tally* tally = nullptr;
  for (const auto& [ctl, t] : tallies_)
    if (ctl == &c) tally = &t;
  // A sum drawn before any tally was collected, as in the header of the first page, shows the
  // value of an untouched tally.
  Tally none;
  if (!tally) tally = &none;
  Decimal value;
  switch (c.function) {
    case SumFunction::Sum:
      value = tally->total;
      break;
    case SumFunction::Count:
      value = Decimal(tally->count);
      break;
    case SumFunction::Average:
      // Without any details the average is 0, which also avoids dividing by zero. The quotient has
      // at least two decimals, or as many as the total: 10 over 4 gives 2.50.
      value = tally->count == 0
                  ? Decimal(0)
                  : Decimal::divide(tally->total, Decimal(tally->count), std::max(tally->total.places(), 2));
      break;
    case SumFunction::Minimum:
    case SumFunction::Maximum:
      value = tally->best;
      break;
  }
  std::string pic = normalPicture(c.picture);
  return pic.empty() ? value.toString() : picture::format(value, pic);
}

// ---- layout ----

std::vector<std::string> Report::wrap(const Control& c, const std::string& value) const {
  const Font& font = fontOf(c);
  std::vector<std::string> lines;
  // A control without a width gets a limit no text reaches, so it breaks only at line breaks.
  double limit = c.width > 0 ? c.width : 1e12;
  // Paragraphs end at line breaks; words are kept whole unless a word alone
  // is wider than the control, which is then cut where it no longer fits.
  size_t start = 0;
  // Running up to and including the end gives an empty value one empty line. "A\n" first gives "A"
  // and an empty line; the empty lines at the end are then dropped, but one line always stays.
  while (start <= value.size()) {
    size_t end = value.find('\n', start);
    if (end == std::string::npos) end = value.size();
    std::string para = value.substr(start, end - start);
    // Takes off the carriage return of a CR LF line break.
    if (!para.empty() && para.back() == '\r') para.pop_back();
    std::string_view rest = text::trimRight(para);
    if (rest.empty()) lines.emplace_back();
    while (!rest.empty()) {
      if (textWidth(font, rest) <= limit) {
        lines.emplace_back(rest);
        break;
      }
      size_t cut = 0;   // the longest prefix ending at a blank that fits
      size_t hard = 1;  // the longest prefix that fits at all
      // With room for seven characters, "red blue" fits up to "red blu", but the last blank seen
      // was at 3, so "red" is taken. `hard` starts at 1 so that even a character wider than the
      // control is taken, without which the loop would never end.
      for (size_t i = 1; i <= rest.size(); ++i) {
        if (textWidth(font, rest.substr(0, i)) > limit) break;
        hard = i;
        if (i < rest.size() && rest[i] == ' ') cut = i;
      }
      size_t take = cut > 0 ? cut : hard;
      lines.emplace_back(text::trimRight(rest.substr(0, take)));
      rest = rest.substr(take);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    if (end == value.size()) break;
    start = end + 1;
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// A band narrower than the area is a label and several stand side by side. A width of 0 means the
// full width of the area.
static bool flowsAcross(const Band& band, const Rect& area) { return band.width > 0 && band.width < area.width; }

// The structure's places and sizes as distances (they are whole thousandths).
static Distance thou(int n) { return Distance::thousandths(n); }

// Gives the height the band will take once its texts are wrapped. It uses the same wrap and
// wrappedText as draw, so the room reserved is the room drawn in.
Distance Report::measure(const Band& band) const {
  Distance h = thou(band.height);
  if (flowsAcross(band, layout_.area)) return h;  // a label keeps its size
  for (const Control& c : band.controls) {
    if (c.hidden || c.kind != ControlKind::Text) continue;
    int lines = static_cast<int>(wrap(c, wrappedText(c)).size());
    // A text at y 100 with three lines of 167 needs 100 + 501 = 601, which stretches a band of
    // height 500 to 601.
    const Distance needed = thou(c.y + std::max(c.height, lround0(lines * lineHeight(fontOf(c)))));
    h = std::max(h, needed);
  }
  return h;
}

namespace {

// Rectangles that do not meet give a width or height of 0, never a negative one, and the callers
// test for that.
Rect intersection(const Rect& a, const Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Whether the word of `text` around `at` is a filler: one punctuation mark
// repeated ("//////", "______"), written to fill its line to the box's edge.
bool inFiller(std::string_view text, size_t at) {
  // In "Name ______" with `at` 7, the blank before is at 4, so the word starts at 5 and is
  // "______". The caller makes sure that `at` itself is not on a blank.
  const size_t blank = text.find_last_of(' ', at);
  const size_t start = blank == std::string_view::npos ? 0 : blank + 1;
  const std::string_view word = text.substr(start, text.find(' ', at) - start);
  return word.size() > 1 && std::ispunct(static_cast<unsigned char>(word[0])) &&
         word.find_first_not_of(word[0]) == std::string_view::npos;
}

// The longest start of `text` no wider than `limit` at the font; `width` is
// the whole text's. Cut at a word where one ends in it (never in the middle
// of a word that follows others), else where the characters stop fitting; a
// filler is cut where the box ends.
std::string_view fitting(const Font& font, std::string_view text, double width, double limit) {
  const double slack = 0.5;  // half a thousandth: measuring rounds
  if (width <= limit + slack) return text;
  size_t lo = 0, hi = text.size();  // text[0, lo) fits, text[0, hi) does not
  // Halving works because a longer start is taken to be no narrower. With ten characters of 100
  // each and a limit of 350, the bounds go 0-10, 0-5, 2-5, 3-5, 3-4, so three characters fit.
  while (hi - lo > 1) {
    const size_t mid = (lo + hi) / 2;
    (textWidth(font, text.substr(0, mid)) <= limit + slack ? lo : hi) = mid;
  }
  const std::string_view fits = text.substr(0, lo);
  const size_t blank = fits.find_last_of(' ');
  // When the cut falls inside "amount" of "total amount", only "total" is kept. If the next
  // character is a blank, the last word is whole and nothing more has to go.
  if (lo < text.size() && text[lo] != ' ' && blank != std::string_view::npos && !inFiller(text, lo)) {
    const std::string_view words = text::trimRight(fits.substr(0, blank));
    // With nothing but blanks before the cut word there is no whole word to keep, so the cut by
    // characters stands.
    if (!words.empty()) return words;
  }
  return text::trimRight(fits);
}

}  // namespace

// The reference leads into the kept list and is good only until the next call, which may add to
// the list or clear it.
const std::vector<int>& Report::rightStops(const Band& band) {
  // Bands print again and again unchanged: their stops are kept while the
  // controls keep their places, sizes and fonts.
  size_t signature = band.controls.size();
  // Texts are not part of the signature, because the stops depend only on places, sizes, fonts and
  // what is hidden. A control moved by setPartProperty therefore gets its stops measured anew.
  for (const Control& c : band.controls) {
    for (int v : {c.x, c.y, c.width, c.height, static_cast<int>(c.kind), c.hidden ? 1 : 0})
      signature = signature * 1000003u + static_cast<size_t>(v);
    const Font& f = fontOf(c);
    signature = signature * 1000003u + std::hash<std::string>{}(f.face) + static_cast<size_t>(lround0(f.size * 100)) +
                (f.bold ? 1u : 0u) + (f.italic ? 2u : 0u);
  }
  for (const StopsKept& kept : stopsKept_)
    if (kept.band == &band && kept.signature == signature) return kept.stops;
  // Each change to a band's controls leaves another entry behind, so the list is emptied at 16
  // instead of growing through a long report.
  if (stopsKept_.size() >= 16) stopsKept_.clear();
  stopsKept_.push_back({&band, signature, measureStops(band)});
  return stopsKept_.back().stops;
}

std::vector<int> Report::measureStops(const Band& band) const {
  auto isText = [](const Control& c) {
    return c.kind == ControlKind::String || c.kind == ControlKind::Text || c.kind == ControlKind::PageNumber ||
           c.kind == ControlKind::Sum || c.kind == ControlKind::Check;
  };
  // Where each control's line lies down the band.
  std::vector<std::pair<int, int>> lines;
  for (const Control& c : band.controls) {
    // A text control counts as one line at least, since a height of 0 would put it on no line at
    // all.
    const int high = isText(c) ? std::max(c.height, lround0(lineHeight(fontOf(c)))) : c.height;
    lines.emplace_back(c.y, c.y + high);
  }
  std::vector<int> stops(band.controls.size(), kNoStop);
  for (size_t i = 0; i < band.controls.size(); ++i) {
    const Control& c = band.controls[i];
    // Only a visible text control without a width needs a stop; the others keep kNoStop.
    if (c.hidden || c.width > 0 || !isText(c)) continue;
    for (size_t j = 0; j < band.controls.size(); ++j) {
      const Control& n = band.controls[j];
      // A neighbour counts when it is visible, starts further right and is text or an image. Lines
      // and boxes do not stop a text, so it may run across a ruled form.
      if (j == i || n.hidden || n.x <= c.x || !(isText(n) || n.kind == ControlKind::Image)) continue;
      // On the same line: sharing more than half the lower of the two.
      const int shared = std::min(lines[i].second, lines[j].second) - std::max(lines[i].first, lines[j].first);
      const int lower = std::min(lines[i].second - lines[i].first, lines[j].second - lines[j].first);
      // Lines at 0-160 and 50-210 share 110 of 160, and 220 > 160 puts them on one line. At
      // 100-260 only 60 is shared, so they are apart. A control without height is on no line.
      if (lower <= 0 || shared * 2 <= lower) continue;
      // A blank's width apart, so that the two never read as one.
      stops[i] = std::min(stops[i], n.x - lround0(textWidth(fontOf(c), " ")));
    }
  }
  return stops;
}

// A fixed band without a width or height reaches to the edge of the paper: at x 500 on paper 8500
// wide, its box is 8000 wide.
Rect Report::paperBox(const Band& band) const {
  const int paperWidth = layout_.paperWidth.inThousandths(), paperHeight = layout_.paperHeight.inThousandths();
  return {band.x, band.y, band.width > 0 ? band.width : paperWidth - band.x,
          band.height > 0 ? band.height : paperHeight - band.y};
}

// Needs a page in progress. Items are added in the order of the controls, so a later control is
// painted over an earlier one. Only text is held inside `cell`; lines, boxes, check marks and
// images go where their controls say.
void Report::draw(const Band& band, Distance left, Distance top, Rect cell) {
  // The page keeps thousandths: the band's corner is one (the flow only adds them).
  const int bx = left.inThousandths(), by = top.inThousandths();
  Page& page = *page_;
  bool grows = !flowsAcross(band, layout_.area);
  // Text stays in its label (which moves with the definition's shift) and on the paper.
  cell.x += layout_.shiftX;
  cell.y += layout_.shiftY;
  cell = intersection(cell, Rect{0, 0, page.width, page.height});
  // A control sized by its text stops short of the next control to its right.
  const std::vector<int>& stops = rightStops(band);
  int stop = 0;  // of the control being drawn, on the page
  auto textRun = [&](const Control& c, const std::string& value, int x, int y) {
    // Blanks leading a right-aligned or centred text only take its room.
    std::string_view v =
        c.align == Align::Right || c.align == Align::Center ? text::trim(value) : text::trimRight(value);
    if (v.empty()) return;
    const Font& font = fontOf(c);
    const int lineHigh = lround0(lineHeight(font));
    TextRun run;
    run.font = font;
    run.color = c.color;
    run.text = std::string(v);
    run.y = y;
    run.height = c.height > 0 ? c.height : lineHigh;
    // Measured before anything is cut, since fitting compares this full width with the room left.
    double measured = textWidth(font, run.text);
    run.width = c.width > 0 ? c.width : lround0(measured);
    run.x = x;
    run.align = c.align;
    // The control's box, a line high at least; a control sized by its text
    // may take the room up to its label's edge.
    const Rect box{x, y, c.width > 0 ? c.width : std::min(stop, cell.x + cell.width) - x,
                   std::max(run.height, lineHigh)};
    // For a control sized by its text at x 1000, with a stop at 1800 and its label ending at 2500,
    // the box is 800 wide. The cell then takes off whatever lies outside the label or the paper.
    const Rect clip = intersection(box, cell);
    if (clip.width <= 0 || clip.height <= 0) return;
    // The decimal point is put decimalOffset before the right edge. At x 1000 with width 800 and
    // offset 200 it stands at 1600; "12.50", whose "12" is 140 wide, starts at 1460. A text
    // without a point ends there. The run is then left-aligned, so the renderer does not place it
    // a second time.
    if (c.align == Align::Decimal) {
      std::string t(text::trim(run.text));
      size_t point = t.find('.');
      std::string whole = point == std::string::npos ? t : t.substr(0, point);
      double pointX = x + run.width - c.decimalOffset;
      run.text = t;
      measured = textWidth(font, run.text);
      run.x = lround0(pointX - textWidth(font, whole));
      run.width = lround0(measured);
      run.align = Align::Left;
    } else if (c.align != Align::Left && c.width > 0) {
      // Aligned within the part of the box inside the label.
      run.x = clip.x;
      run.width = clip.width;
    }
    // Cut to the characters that fit: nothing is drawn over a neighbour.
    const double room = run.align == Align::Left ? clip.x + clip.width - std::max(run.x, clip.x) : clip.width;
    // Room for a left-aligned run is counted from where it starts, or from the clip's edge if that
    // is further right, up to the clip's right edge. Other runs have the whole clip.
    const std::string_view shown = fitting(font, run.text, measured, room);
    if (shown.empty()) return;
    if (shown.size() < run.text.size()) {
      // What fits is always a start of the text, so shortening is enough. `shown` looks into
      // run.text and is not used after this.
      run.text.resize(shown.size());
      if (c.width <= 0 || c.align == Align::Decimal) run.width = lround0(textWidth(font, run.text));
    }
    // The clip is still needed after the cut: fitting allows half a thousandth over, and a glyph
    // may reach past its own advance.
    run.clip = clip;
    page.items.emplace_back(std::move(run));
  };

  for (size_t i = 0; i < band.controls.size(); ++i) {
    const Control& c = band.controls[i];
    if (c.hidden) continue;
    int x = bx + c.x, y = by + c.y;
    // A real stop moves from the band to the page, while kNoStop stays as it is, so that the
    // label's edge is what limits the text.
    stop = stops[i] == kNoStop ? kNoStop : bx + stops[i];
    switch (c.kind) {
      case ControlKind::String: {
        // A footer is printed when the variables already hold the next record, so the text kept
        // from the last detail comes before the live value.
        const std::string* kept = remembered(c);
        textRun(c, kept ? *kept : valueText(c), x, y);
        break;
      }
      case ControlKind::PageNumber: {
        std::string pic = normalPicture(c.picture);
        textRun(c, pic.empty() ? std::to_string(pageNumber_) : picture::format(int64_t{pageNumber_}, pic), x, y);
        break;
      }
      case ControlKind::Sum:
        textRun(c, sumText(c), x, y);
        break;
      case ControlKind::Text: {
        double lh = lineHeight(fontOf(c));
        std::vector<std::string> lines = wrap(c, wrappedText(c));
        // Each line is drawn as a control of its own, one line high, so that clipping and
        // alignment work line by line.
        Control line = c;
        line.height = lround0(lh);
        for (size_t i = 0; i < lines.size(); ++i) {
          // Multiplying before rounding keeps the error from adding up: with lines of 166.6, the
          // fourth starts at 500, where adding 167 three times would give 501.
          int ly = y + lround0(static_cast<double>(i) * lh);
          // A band that cannot grow keeps its text inside the control.
          if (!grows && i > 0 && c.height > 0 && ly + lh > y + c.height + 1) break;
          textRun(line, lines[i], x, ly);
        }
        break;
      }
      case ControlKind::Line:
        page.items.emplace_back(LineItem{x, y, x + c.width, y + c.height, c.thickness, c.color});
        break;
      case ControlKind::Box:
        page.items.emplace_back(BoxItem{x, y, c.width, c.height, c.thickness, c.color, c.fill});
        break;
      case ControlKind::Check: {
        const Font& font = fontOf(c);
        int side = lround0(ascent(font) * 0.8);
        if (c.height > 0) side = std::min(side, c.height);
        int top = y + std::max(0, (lround0(lineHeight(font)) - side) / 2);
        page.items.emplace_back(BoxItem{x, top, side, side, c.thickness, c.color, std::nullopt});
        const std::string* kept = remembered(c);
        // A kept value is "1" for a tick and empty for none; without a kept value the variable is
        // asked now.
        if (kept ? !kept->empty() : ticked(c)) {
          int m = side / 5;
          page.items.emplace_back(LineItem{x + m, top + m, x + side - m, top + side - m, c.thickness * 2, c.color});
          page.items.emplace_back(LineItem{x + m, top + side - m, x + side - m, top + m, c.thickness * 2, c.color});
        }
        if (!c.text.empty()) {
          Control label = c;
          // The label begins 60 thousandths after the box, and a fixed width is reduced by the box
          // and that gap. Width 0 is passed on, so the label is then sized by its text.
          label.width = c.width > 0 ? std::max(0, c.width - side - 60) : 0;
          textRun(label, c.text, x + side + 60, y);
        }
        break;
      }
      case ControlKind::Image:
        // A missing or unreadable picture leaves its place empty and does not fail the report.
        if (std::optional<ImageItem> image = imageOf(c, x, y)) page.items.emplace_back(std::move(*image));
        break;
    }
  }
}

// ---- pages ----

bool Report::startPage() {
  // The page, its number and the cursor are set before the form and header are drawn, because draw
  // writes to page_ and a header may show the page number.
  page_.emplace();
  page_->width = layout_.paperWidth.inThousandths();
  page_->height = layout_.paperHeight.inThousandths();
  ++pageNumber_;
  cursorY_ = thou(layout_.area.y);
  column_ = 0;
  rowTop_ = cursorY_;
  rowHeight_ = Distance();
  // The form and header do not count as content. Until a band is printed, printFlowing makes no
  // further page break.
  bandOnPage_ = false;
  if (layout_.form) draw(*layout_.form, thou(layout_.form->x), thou(layout_.form->y), paperBox(*layout_.form));
  if (layout_.pageHeader)
    draw(*layout_.pageHeader, thou(layout_.pageHeader->x), thou(layout_.pageHeader->y), paperBox(*layout_.pageHeader));
  return true;
}

bool Report::finishPage() {
  // Without a page in progress there is nothing to do, which counts as success.
  if (!page_) return true;
  if (layout_.pageFooter)
    draw(*layout_.pageFooter, thou(layout_.pageFooter->x), thou(layout_.pageFooter->y), paperBox(*layout_.pageFooter));
  Page page = std::move(*page_);
  // The page is taken out before it is delivered, so a failed delivery is not repeated by a later
  // call.
  page_.reset();
  ++pagesFinished_;
  // Comes after the footer is drawn, which still shows the totals of this page.
  resetTallies(SumReset::Page, 0);
  return deliver(page);
}

bool Report::deliver(const Page& page) {
  if (queue_ && !queueToFiles_) {
    // Only to be printed: a page spooled now would only be read back.
    char name[32];
    std::snprintf(name, sizeof name, "held page %05d", pagesFinished_);
    // The queue receives only a name for a page held in memory; flushPreview looks the name up in
    // held_ before it tries to load a file.
    held_.insert_or_assign(name, page);
    queue_->push_back(name);
    return true;
  }
  if (queue_) {
    if (!spool_) spool_ = std::make_unique<PageSpool>();
    std::string why;
    std::string name = spool_->add(page.serialize(), why);
    if (name.empty())
      return fail("The report's page " + std::to_string(pagesFinished_) + " could not be recorded: " + why + ".");
    queue_->push_back(std::move(name));
    return true;
  }
  // The print session begins with the first finished page, so a report without pages starts no
  // job. The target's settings at that moment are the ones used.
  if (!direct_) {
    std::string err;
    direct_ = PrinterTarget::instance().begin(layout_.title, err);
    if (!direct_) return fail(err);
  }
  if (!direct_->addPage(page)) return fail(direct_->error());
  return true;
}

// Prints a detail or group band at the cursor. `counts` is set only for the detail, so headers and
// footers add nothing to the totals.
bool Report::printFlowing(const Band& band, bool counts) {
  const Rect& area = layout_.area;
  const Distance areaLeft = thou(area.x), areaBottom = thou(area.y + area.height);
  const Distance bandX = thou(band.x), bandY = thou(band.y), bandWidth = thou(band.width);
  if (!page_ && !startPage()) return false;
  const Distance h = measure(band);
  if (flowsAcross(band, area)) {
    // In an area 8000 wide with labels of 2600, three take 7800; a fourth would reach 10400, so it
    // starts a new row below the tallest label of this one.
    if (column_ > 0 && bandWidth * (column_ + 1) > thou(area.width)) {
      cursorY_ = rowTop_ + rowHeight_;
      column_ = 0;
    }
    if (column_ == 0) {
      rowTop_ = cursorY_;
      rowHeight_ = Distance();
    }
    // A band too tall for any page is drawn on a fresh page all the same; without the bandOnPage_
    // test, a page with nothing but its header would come out first.
    if (rowTop_ + bandY + h > areaBottom && bandOnPage_) {
      if (!finishPage() || !startPage()) return false;
      rowTop_ = cursorY_;
    }
    // Counted after a page break and before drawing: the footer of the page just finished leaves
    // this detail out, while a sum inside the band includes it.
    if (counts) tally(band);
    // The label: one pitch across, its row down.
    const Distance labelLeft = areaLeft + bandWidth * column_;
    draw(band, labelLeft + bandX, rowTop_ + bandY,
         Rect{labelLeft.inThousandths(), rowTop_.inThousandths(), bandWidth.inThousandths(),
              (bandY + h).inThousandths()});
    ++column_;
    rowHeight_ = std::max(rowHeight_, bandY + h);
  } else {
    // A full-width band after labels starts below their row, even when the row is not full.
    if (column_ > 0) {
      cursorY_ = rowTop_ + rowHeight_;
      column_ = 0;
    }
    if (cursorY_ + bandY + h > areaBottom && bandOnPage_) {
      if (!finishPage() || !startPage()) return false;
    }
    if (counts) tally(band);
    draw(band, areaLeft + bandX, cursorY_ + bandY,
         Rect{(areaLeft + bandX).inThousandths(), (cursorY_ + bandY).inThousandths(),
              band.width > 0 ? band.width : area.width, h.inThousandths()});
    // The band's y is a gap above it, so the cursor moves by gap and height together.
    cursorY_ += bandY + h;
  }
  bandOnPage_ = true;
  return true;
}

// Prints one record in a fixed order: footers of the groups that ended, headers of those that
// begin, then the detail. The caller loads the record into the variables first.
bool Report::printDetail(const Band& band) {
  if (closed_) return fail("The report is closed.");
  error_.clear();
  try {
    // An empty entry marks a group that is not open. Before the first detail all are empty, so
    // every header prints and no footer does.
    groupValues_.resize(layout_.groups.size());
    // The outermost group whose value changed closes every group inside it.
    size_t changed = layout_.groups.size();
    // With groups on region and city, a new region sets `changed` to 0, and the city group closes
    // too, even if the city's name is the same.
    for (size_t i = 0; i < layout_.groups.size(); ++i) {
      const Group& g = layout_.groups[i];
      std::string value = g.breakOn ? g.breakOn->text() : std::string();
      if (!groupValues_[i] || *groupValues_[i] != value) {
        changed = i;
        break;
      }
    }
    for (size_t i = layout_.groups.size(); i-- > changed;) {
      // Only a group that was open has a footer to print. Its value is cleared once the footer is
      // out.
      if (groupValues_[i] && layout_.groups[i].footer && !printFlowing(*layout_.groups[i].footer)) return false;
      groupValues_[i].reset();
    }
    // Headers are kept on the page of the detail they introduce.
    if (changed < layout_.groups.size() && page_ && bandOnPage_ && !flowsAcross(band, layout_.area)) {
      // Headers of 300 and 200 with a detail of 250 need 750 together. If that does not fit, the
      // page is broken before the first header, so no header is left alone at the bottom.
      Distance needed = measure(band) + thou(band.y);
      for (size_t i = changed; i < layout_.groups.size(); ++i)
        if (const auto& h = layout_.groups[i].header) needed += measure(*h) + thou(h->y);
      // An unfinished row of labels is closed first, so that the cursor shows the room really
      // left.
      if (column_ > 0) cursorY_ = rowTop_ + rowHeight_, column_ = 0;
      if (cursorY_ + needed > thou(layout_.area.y + layout_.area.height) && (!finishPage() || !startPage()))
        return false;
    }
    for (size_t i = changed; i < layout_.groups.size(); ++i) {
      const Group& g = layout_.groups[i];
      groupValues_[i] = g.breakOn ? g.breakOn->text() : std::string();
      // Cleared between the old footer and the new header: the footer has shown the old totals,
      // and the new group starts from nothing.
      resetTallies(SumReset::Group, g.number);
      if (g.header && !printFlowing(*g.header)) return false;
    }
    // The detail counts in the totals of the page it lands on.
    if (!printFlowing(band, true)) return false;
    // Has to run while the variables still hold this record, since the footers that follow it are
    // printed only after the next one is loaded.
    rememberFooterValues();
    return true;
  } catch (const DecimalOverflow&) {
    // Nothing is undone: bands already on the page stay, and so do the groups opened so far.
    return fail("A total of the report is too large to print.");
  }
}

bool Report::printBand(int number) {
  Band* b = detail(number);
  if (!b) return fail("The report has no band " + std::to_string(number) + ".");
  return printDetail(*b);
}

bool Report::printBand(std::string_view name) {
  Band* b = detail(name);
  if (!b) return fail("The report has no band " + std::string(name) + ".");
  return printDetail(*b);
}

// Prints the footers of all open groups, innermost first, and ends the page. The group values are
// cleared, so a detail printed afterwards opens every group again.
bool Report::endPage() {
  if (closed_) return fail("The report is closed.");
  for (size_t i = groupValues_.size(); i-- > 0;) {
    if (groupValues_[i] && layout_.groups[i].footer && !printFlowing(*layout_.groups[i].footer)) return false;
    groupValues_[i].reset();
  }
  return finishPage();
}

bool Report::flushPreview() {
  if (!queue_ || queue_->empty()) return true;
  std::vector<Page> pages;
  pages.reserve(queue_->size());
  // All pages are gathered before the job begins, so one unreadable page means that none is
  // printed. The queue is left as it is, and a second flush prints the same pages again.
  for (const std::string& name : *queue_) {
    if (auto held = held_.find(text::trimRight(name)); held != held_.end()) {
      pages.push_back(held->second);
      continue;
    }
    std::optional<Page> p = Page::load(std::string(text::trimRight(name)));
    if (!p)
      return fail("The report's page file " + std::string(text::trimRight(name)) +
                  " could not be read; nothing was printed.");
    pages.push_back(std::move(*p));
  }
  std::string err;
  if (!PrinterTarget::instance().printPages(pages, layout_.title, err)) return fail(err);
  return true;
}

bool Report::setProperty(int prop, std::string_view value) {
  std::string_view v = text::trim(value);
  // Text that is not a number counts as 0, so a bad number of copies becomes 1 below, and a bad
  // flush request does nothing and still succeeds.
  int n = std::atoi(std::string(v).c_str());
  switch (prop) {
    case PropFlushPreview:
      return n != 0 ? flushPreview() : true;
    case PropPaperSize:
      setPaper(n);
      return true;
    case PropPaperWidth:
      // A value of 2100 is 210 mm. The paper code is not changed by this.
      layout_.paperWidth = Distance::tenthsOfMillimetre(n);
      return true;
    case PropPaperHeight:
      layout_.paperHeight = Distance::tenthsOfMillimetre(n);
      return true;
    case PropCopies:
      layout_.copies = std::max(1, n);
      return true;
    case PropCollate:
      layout_.collate = n != 0;
      return true;
    default:
      return false;
  }
}

std::string Report::property(int prop) const {
  switch (prop) {
    case PropPaperSize:
      return std::to_string(layout_.paperCode);
    case PropPaperWidth:
      return std::to_string(layout_.paperWidth.inTenthsOfMillimetre());
    case PropPaperHeight:
      return std::to_string(layout_.paperHeight.inTenthsOfMillimetre());
    case PropCopies:
      return std::to_string(layout_.copies);
    case PropCollate:
      return layout_.collate ? "1" : "0";
    default:
      return {};
  }
}

void Report::rememberFooterValues() {
  // The list of footer controls is made once. Sums and page numbers are not in it, because they
  // come from the tallies and the page count when the footer is drawn.
  if (!footerControlsKnown_) {
    footerControlsKnown_ = true;
    auto add = [&](const std::optional<Band>& b) {
      if (!b) return;
      for (const Control& c : b->controls)
        if (c.variable &&
            (c.kind == ControlKind::String || c.kind == ControlKind::Text || c.kind == ControlKind::Check))
          footerControls_.push_back(&c);
    };
    for (const Group& g : layout_.groups) add(g.footer);
    add(layout_.pageFooter);
  }
  for (const Control* c : footerControls_) {
    switch (c->kind) {
      case ControlKind::String:
        lastValues_[c] = valueText(*c);
        break;
      case ControlKind::Text:
        // Kept without its picture, as a Text control wraps the plain text of its variable.
        lastValues_[c] = c->variable->text();
        break;
      default:
        lastValues_[c].assign(ticked(*c) ? 1 : 0, '1');
        break;  // "" or "1"
    }
  }
}

// A text control's text: a footer's the one kept from the last detail, so
// that the band is measured by the very text it draws.
std::string Report::wrappedText(const Control& c) const {
  if (const std::string* kept = remembered(c)) return *kept;
  return c.variable ? c.variable->text() : c.text;
}

// Null means that nothing was kept, as for a control outside the footers or before the first
// detail. An empty string is a kept value and must not be taken for null.
const std::string* Report::remembered(const Control& c) const {
  if (lastValues_.empty()) return nullptr;
  auto it = lastValues_.find(&c);
  return it == lastValues_.end() ? nullptr : &it->second;
}

// Looks through the fixed bands, then the headers and footers of groups, then the details; the
// first with the number wins.
Band* Report::band(int number) {
  for (auto* b : {&layout_.form, &layout_.pageHeader, &layout_.pageFooter})
    if (*b && (*b)->number == number) return &**b;
  for (Group& g : layout_.groups)
    for (auto* b : {&g.header, &g.footer})
      if (*b && (*b)->number == number) return &**b;
  return detail(number);
}

bool Report::setPartProperty(int part, int prop, std::string_view value) {
  std::string_view v = text::trim(value);
  int n = std::atoi(std::string(v).c_str());
  int *x = nullptr, *y = nullptr, *w = nullptr, *h = nullptr;
  Control* c = nullptr;
  // Part 0 is the area. A negative number is tried as a band first, and any other number as a
  // control first, so a control hides a band with the same positive number.
  if (part == 0) {
    x = &layout_.area.x, y = &layout_.area.y, w = &layout_.area.width, h = &layout_.area.height;
  } else if (Band* b = part < 0 ? band(part) : nullptr; b) {
    x = &b->x, y = &b->y, w = &b->width, h = &b->height;
  } else if ((c = control(part))) {
    x = &c->x, y = &c->y, w = &c->width, h = &c->height;
  } else if (Band* b2 = band(part)) {
    x = &b2->x, y = &b2->y, w = &b2->width, h = &b2->height;
  } else {
    return false;
  }
  switch (prop) {
    case ui::PropXPos:
      *x = n;
      return true;
    case ui::PropYPos:
      *y = n;
      return true;
    case ui::PropWidth:
      *w = n;
      return true;
    case ui::PropHeight:
      *h = n;
      return true;
    case ui::PropText:
      // Text, picture and hiding belong to controls; `c` is null for the area and for bands, which
      // refuse them.
      if (!c) return false;
      // Blanks at the start are kept, unlike for the other properties, as they may be part of the
      // text.
      c->text = std::string(text::trimRight(value));
      return true;
    case ui::PropPicture:
      if (!c) return false;
      c->picture = std::string(v);
      return true;
    case ui::PropHide:
      if (!c) return false;
      c->hidden = n != 0;
      return true;
    default:
      return false;
  }
}

// Finds the part in the same order as setPartProperty, so what was set is read back from the same
// place. An unknown part or property gives an empty text.
std::string Report::partProperty(int part, int prop) {
  const Rect* area = part == 0 ? &layout_.area : nullptr;
  Band* b = part < 0 ? band(part) : nullptr;
  Control* c = area || b ? nullptr : control(part);
  if (!area && !b && !c) b = band(part);
  if (!area && !b && !c) return {};
  auto num = [](int v) { return std::to_string(v); };
  switch (prop) {
    case ui::PropXPos:
      return num(area ? area->x : b ? b->x : c->x);
    case ui::PropYPos:
      return num(area ? area->y : b ? b->y : c->y);
    case ui::PropWidth:
      return num(area ? area->width : b ? b->width : c->width);
    case ui::PropHeight:
      return num(area ? area->height : b ? b->height : c->height);
    case ui::PropText:
      return c ? c->text : std::string();
    case ui::PropPicture:
      return c ? c->picture : std::string();
    case ui::PropHide:
      return c ? (c->hidden ? "1" : "0") : std::string();
    default:
      return {};
  }
}

bool Report::close() {
  // A second call, such as the one from the destructor, does no work and only tells whether an
  // error is recorded.
  if (closed_) return error_.empty();
  closed_ = true;
  bool ok = true;
  // With a queue, a page still in progress is dropped here, so endPage has to be called before.
  // Group footers are not printed by close() in either case.
  if (!queue_ && page_) {
    // Printing page by page: the page in progress is part of the output.
    if (!finishPage()) ok = false;
  }
  page_.reset();
  if (direct_) {
    // finish() is called even after a failed page, since it stands first in the test, but the
    // earlier error is the one kept.
    if (!direct_->finish() && ok) {
      error_ = direct_->error();
      ok = false;
    }
    direct_.reset();
  }
  spool_.reset();
  // Names of held pages left in the queue lead nowhere after this, so flushPreview has to come
  // before close().
  held_.clear();
  return ok;
}

}  // namespace tolve::report
