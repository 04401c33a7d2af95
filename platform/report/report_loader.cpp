/*
 * Turns the text of a report structure into a ReportLayout and wraps that in a Report. The text is
 * parsed into records, the wanted REPORT is picked, and a Loader walks its children in structure
 * order, building bands and their controls. That order matters: the numbering counters and the
 * position in the ordered bindings move on as records are read. Totals may name groups or details
 * that come later, so they are noted during the walk and resolved once the layout is complete. A
 * structure or binding that does not fit ends the load with a StructureError.
 */
#include "platform/report/report_loader.h"

#include <map>
#include <optional>

#include "platform/ui/resource_reader.h"
#include "platform/ui/structure.h"
#include "platform/values/text.h"

namespace tolve::report {
namespace {

using ui::Attribute;
using ui::Record;
using ui::StructureError;

// Names are in capitals because colour() upper-cases its input before comparing. Values are
// 0xRRGGBB.
const std::pair<const char*, Rgb> kColours[] = {
    {"BLACK", 0x000000},  {"WHITE", 0xFFFFFF},  {"GRAY", 0x808080}, {"SILVER", 0xC0C0C0},
    {"RED", 0xFF0000},    {"GREEN", 0x008000},  {"BLUE", 0x0000FF}, {"YELLOW", 0xFFFF00},
    {"NAVY", 0x000080},   {"MAROON", 0x800000}, {"TEAL", 0x008080}, {"OLIVE", 0x808000},
    {"PURPLE", 0x800080}, {"AQUA", 0x00FFFF},   {"LIME", 0x00FF00}, {"FUCHSIA", 0xFF00FF},
};

const char* const kBandKinds[] = {"FORM", "HEADER", "FOOTER", "DETAIL", "BREAK"};
const char* const kControlKinds[] = {"STRING", "TEXT", "IMAGE", "LINE", "BOX", "CHECK"};
// The union of the attributes known on any kind of record, so passing this list proves the
// spelling and not that the attribute fits. For controls, control() makes that second check.
const char* const kAttributes[] = {"AT",    "USE",    "PICTURE", "FONT",  "COLOR", "FILL",   "LEFT",
                                   "RIGHT", "CENTER", "DECIMAL", "THICK", "HIDE",  "PAGENO", "SUM",
                                   "CNT",   "AVE",    "MIN",     "MAX",   "RESET", "TALLY",  "PAPER",
                                   "TITLE", "LABEL",  "NUMBER",  "VALUE"};

bool oneOf(std::string_view s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == x) return true;
  return false;
}

template <size_t N>
bool in(std::string_view s, const char* const (&list)[N]) {
  for (const char* x : list)
    if (s == x) return true;
  return false;
}

// Reads a whole decimal or hexadecimal number with an optional sign, and returns false for blank
// text or a stray character. `out` is written only on success, so callers can keep a default in
// it.
bool parseLong(std::string_view s, long& out) {
  std::string_view t = text::trim(s);
  if (t.empty()) return false;
  int base = 10;
  bool negative = false;
  size_t i = 0;
  if (t[0] == '-' || t[0] == '+') negative = t[i++] == '-';
  // Hexadecimal is written with a 0x prefix or an h suffix: "0x1F" and "1Fh" both give 31. The
  // prefix needs at least one character after it, so "0x" alone falls through and is refused at
  // the x.
  if (t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (t.size() > i + 1 && (t.back() == 'h' || t.back() == 'H')) {
    base = 16;
    t.remove_suffix(1);
  }
  if (i >= t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= base) return false;
    v = v * base + d;
    // Checked after every digit, so v is at most 0x7FFFFFFF before the next multiplication and the
    // result fits an int. The limit is on the magnitude, which means -2147483648 is refused too.
    if (v > 0x7FFFFFFF) return false;
  }
  out = negative ? -v : v;
  return true;
}

// A USE starting with '?' is a label for the record itself, and a blank one names nothing; neither
// takes a variable from the bindings.
bool isVariableUse(std::string_view use) {
  std::string_view t = text::trim(use);
  return !t.empty() && t.front() != '?';
}

// A total whose RESET and TALLY are still text. `control` stays null until resolveSums, because
// the control is still being returned and moved into its band and the layout, so its address is
// not yet final.
struct PendingSum {
  Control* control;
  std::string reset;  // "" none, "PAGE", a group number or a BREAK's variable
  std::string tally;  // "" every detail, a detail's label or number
  int line;
};

class Loader {
 public:
  Loader(std::string_view where, const ReportBindings& bindings) : where_(where), bindings_(bindings) {}

  // Being noreturn lets functions such as colour() end in a call to it without returning a value.
  [[noreturn]] void fail(int line, const std::string& what) const { throw StructureError(where_, line, what); }

  ReportLayout load(const Record& report) {
    ReportLayout layout;
    checkAttributes(report);
    // The array starts from the layout's own defaults, so a blank entry in AT keeps the default
    // for that one value.
    if (const Attribute* at = report.attribute("AT")) {
      int v[4] = {layout.area.x, layout.area.y, layout.area.width, layout.area.height};
      readAt(report, *at, v);
      layout.area = {v[0], v[1], v[2], v[3]};
    }
    // Read before the children, since each band starts from this font.
    if (const Attribute* f = report.attribute("FONT")) layout.font = readFont(report, *f, layout.font, nullptr);
    if (const Attribute* p = report.attribute("PAPER")) {
      layout.paperCode = static_cast<int>(number(report, p->arg(0), "paper"));
      // Code 256 means a custom size, which must give both measures in thousandths:
      // PAPER(256,4000,6000). For other codes further arguments are not looked at.
      if (layout.paperCode == 256) {
        if (p->args.size() != 3) fail(report.line, "PAPER(256) needs a width and a height");
        layout.paperWidth = Distance::thousandths(number(report, p->arg(1), "paper width"));
        layout.paperHeight = Distance::thousandths(number(report, p->arg(2), "paper height"));
      }
    }
    if (const Attribute* t = report.attribute("TITLE")) layout.title = t->arg(0);
    for (const Record& r : report.children) {
      if (r.kind == "BREAK") {
        Group g;
        // Groups count from 1 in structure order; the group is added to the layout after its
        // children, so the size is still the count of earlier ones.
        g.number = static_cast<int>(layout.groups.size()) + 1;
        checkAttributes(r);
        std::string use = useOf(r);
        if (!isVariableUse(use)) fail(r.line, "BREAK needs USE of a variable");
        // Bound before the children are read, which gives the BREAK's variable its place ahead of
        // theirs in the ordered bindings.
        g.breakOn = bind(r);
        // Upper-cased to match the upper-cased RESET text. Entry 0 belongs to group 1, and the
        // list stays in step with layout.groups because a BREAK inside a BREAK is refused.
        groupLabels_.emplace_back(text::upper(text::trim(use)));
        // A second HEADER or FOOTER fails its condition and ends in the error. Details join the
        // same list as those outside a BREAK, so the layout keeps them all in structure order.
        for (const Record& c : r.children) {
          if (c.kind == "HEADER" && !g.header)
            g.header = band(c, BandKind::GroupHeader, layout.font);
          else if (c.kind == "FOOTER" && !g.footer)
            g.footer = band(c, BandKind::GroupFooter, layout.font);
          else if (c.kind == "DETAIL")
            layout.details.push_back(band(c, BandKind::Detail, layout.font));
          else
            fail(c.line, c.kind + " cannot stand in a BREAK here");
        }
        layout.groups.push_back(std::move(g));
      } else if (r.kind == "FORM" && !layout.form) {
        layout.form = band(r, BandKind::Form, layout.font);
      } else if (r.kind == "HEADER" && !layout.pageHeader) {
        layout.pageHeader = band(r, BandKind::PageHeader, layout.font);
      } else if (r.kind == "FOOTER" && !layout.pageFooter) {
        layout.pageFooter = band(r, BandKind::PageFooter, layout.font);
      } else if (r.kind == "DETAIL") {
        layout.details.push_back(band(r, BandKind::Detail, layout.font));
      } else {
        fail(r.line, r.kind + " cannot stand in a REPORT here");
      }
    }
    // Too few variables already fail in bind(); this catches too many. Three given with two used
    // gives "3 variables given, 2 used by the report".
    if (!bindings_.inOrder.empty() && nextBinding_ != bindings_.inOrder.size())
      fail(report.line, std::to_string(bindings_.inOrder.size()) + " variables given, " + std::to_string(nextBinding_) +
                            " used by the report");
    resolveSums(layout);
    return layout;
  }

 private:
  long number(const Record& r, const std::string& s, const char* what) const {
    long v = 0;
    if (!parseLong(s, v)) fail(r.line, "\"" + s + "\" is not a number (" + what + ")");
    return v;
  }

  // Names are tried first, then a number from 0 to 0xFFFFFF; "navy" and "128" both give 0x000080.
  Rgb colour(const Record& r, const std::string& s) const {
    std::string up = text::upper(text::trim(s));
    for (const auto& [name, value] : kColours)
      if (up == name) return value;
    long v = 0;
    if (parseLong(s, v) && v >= 0 && v <= 0xFFFFFF) return static_cast<Rgb>(v);
    fail(r.line, "\"" + s + "\" is not a colour");
  }

  void checkAttributes(const Record& r) const {
    for (const Attribute& a : r.attributes)
      if (!in(a.name, kAttributes)) fail(r.line, "unknown attribute " + a.name);
  }

  // Controls count 1, 2, ...; bands count -1, -2, ... on their own.
  int numberOf(const Record& r, bool isBand) {
    // A reference, so the update below moves the counter of the right series. NUMBER wins over a
    // number written before the kind, and counting goes on from the result: a control numbered 10
    // is followed by 11, a band numbered -10 by -11.
    int& next = isBand ? nextBand_ : next_;
    int n = r.number ? *r.number : next;
    if (const Attribute* a = r.attribute("NUMBER")) n = static_cast<int>(number(r, a->arg(0), "number"));
    next = isBand ? n - 1 : n + 1;
    return n;
  }

  std::string useOf(const Record& r) const {
    const Attribute* u = r.attribute("USE");
    return u ? u->arg(0) : std::string();
  }

  // With ordered bindings the label is ignored and each call uses up one variable, so call it once
  // per record and in structure order. Otherwise the first label that matches without regard to
  // case is taken, and null is returned when there is none.
  Variable* bind(const Record& r) {
    std::string use(text::trim(useOf(r)));
    if (!bindings_.inOrder.empty()) {
      if (nextBinding_ >= bindings_.inOrder.size()) fail(r.line, "no variable given for USE(" + use + ")");
      return bindings_.inOrder[nextBinding_++];
    }
    for (const auto& [label, v] : bindings_.byLabel)
      if (text::compareNoCase(label, use) == 0) return v;
    return nullptr;
  }

  // Blank entries leave `v` as the caller filled it: AT(,,8000,500) over zeros gives 0, 0, 8000,
  // 500.
  void readAt(const Record& r, const Attribute& at, int (&v)[4]) const {
    if (at.args.size() > 4) fail(r.line, "AT takes at most four values");
    for (size_t i = 0; i < at.args.size(); ++i)
      if (!text::trim(at.args[i]).empty()) v[i] = static_cast<int>(number(r, at.args[i], "position or size"));
  }

  // Works on a copy of the inherited font, and blank arguments keep the inherited values. With a
  // null `color` the colour is still checked but not kept, as for reports and bands.
  Font readFont(const Record& r, const Attribute& a, Font font, Rgb* color) const {
    if (!text::trim(a.arg(0)).empty()) font.face = std::string(text::trim(a.arg(0)));
    if (!text::trim(a.arg(1)).empty()) font.size = static_cast<double>(number(r, a.arg(1), "font size"));
    if (!text::trim(a.arg(2)).empty()) {
      Rgb c = colour(r, a.arg(2));
      if (color) *color = c;
    }
    if (!text::trim(a.arg(3)).empty()) {
      long style = 0;
      if (parseLong(a.arg(3), style)) {
        // The low twelve bits are the weight and the higher ones are flags. 4796 is 700 + 0x1000,
        // so it gives bold and italic.
        font.bold = (style & 0xFFF) >= 600;
        font.italic = style & 0x1000;
        font.underline = style & 0x2000;
        font.strikeOut = style & 0x4000;
      } else {
        // Words replace the inherited style instead of adding to it, which is how NORMAL on its
        // own turns off a band's bold.
        font.bold = font.italic = font.underline = font.strikeOut = false;
        std::string up = text::upper(a.arg(3));
        size_t pos = 0;
        // Splits at '+'. For "BOLD+ITALIC" pos goes 0, 5, 12, and 12 is past the length of 11,
        // which ends the loop.
        while (pos <= up.size()) {
          size_t end = up.find('+', pos);
          if (end == std::string::npos) end = up.size();
          std::string part(text::trim(std::string_view(up).substr(pos, end - pos)));
          if (part == "BOLD")
            font.bold = true;
          else if (part == "ITALIC")
            font.italic = true;
          else if (part == "UNDERLINE")
            font.underline = true;
          else if (part == "STRIKEOUT")
            font.strikeOut = true;
          else if (part != "NORMAL" && !part.empty())
            fail(r.line, "\"" + a.arg(3) + "\" is not a font style");
          pos = end + 1;
        }
      }
    }
    return font;
  }

  Band band(const Record& r, BandKind kind, const Font& reportFont) {
    checkAttributes(r);
    Band b;
    b.kind = kind;
    b.number = numberOf(r, true);
    std::string use(text::trim(useOf(r)));
    // "?Detail" gives the name "Detail", which TALLY can refer to.
    if (!use.empty() && use.front() == '?') b.name = use.substr(1);
    int v[4] = {0, 0, 0, 0};
    if (const Attribute* at = r.attribute("AT")) readAt(r, *at, v);
    b.x = v[0];
    b.y = v[1];
    b.width = v[2];
    b.height = v[3];
    Font bandFont = reportFont;
    if (const Attribute* f = r.attribute("FONT")) bandFont = readFont(r, *f, bandFont, nullptr);
    b.controls.reserve(r.children.size());
    // The flag is true only when the band's font differs from the report's; otherwise the
    // control's font is left unset unless it has a FONT of its own.
    for (const Record& c : r.children) b.controls.push_back(control(c, bandFont, bandFont != reportFont));
    return b;
  }

  Control control(const Record& r, const Font& bandFont, bool bandHasFont) {
    if (!in(r.kind, kControlKinds)) fail(r.line, r.kind + " is not a report control");
    if (!r.children.empty()) fail(r.line, r.kind + " holds no controls");
    checkAttributes(r);
    Control c;
    c.number = numberOf(r, false);
    // The last case can stand for CHECK because other kinds were refused above. PAGENO and the
    // total attributes may still change the kind below.
    c.kind = r.kind == "STRING"  ? ControlKind::String
             : r.kind == "TEXT"  ? ControlKind::Text
             : r.kind == "IMAGE" ? ControlKind::Image
             : r.kind == "LINE"  ? ControlKind::Line
             : r.kind == "BOX"   ? ControlKind::Box
                                 : ControlKind::Check;
    if (r.text) c.text = *r.text;
    int v[4] = {0, 0, 0, 0};
    if (const Attribute* at = r.attribute("AT")) readAt(r, *at, v);
    c.x = v[0];
    c.y = v[1];
    c.width = v[2];
    c.height = v[3];
    if (bandHasFont) c.font = bandFont;
    // Attributes apply in the order written, so a COLOR after a FONT with a colour replaces that
    // colour.
    for (const Attribute& a : r.attributes) {
      const std::string& n = a.name;
      if (n == "USE") {
        c.use = std::string(text::trim(a.arg(0)));
        if (isVariableUse(a.arg(0))) c.variable = bind(r);
      } else if (n == "PICTURE") {
        c.picture = a.arg(0);
      } else if (n == "FONT") {
        c.font = readFont(r, a, bandFont, &c.color);
      } else if (n == "COLOR") {
        c.color = colour(r, a.arg(0));
      } else if (n == "FILL") {
        c.fill = colour(r, a.arg(0));
      } else if (n == "LEFT" || n == "RIGHT" || n == "CENTER") {
        c.align = n == "LEFT" ? Align::Left : n == "RIGHT" ? Align::Right : Align::Center;
      } else if (n == "DECIMAL") {
        c.align = Align::Decimal;
        if (!text::trim(a.arg(0)).empty()) c.decimalOffset = static_cast<int>(number(r, a.arg(0), "decimal offset"));
      } else if (n == "THICK") {
        c.thickness = static_cast<int>(number(r, a.arg(0), "thickness"));
      } else if (n == "HIDE") {
        c.hidden = true;
      } else if (n == "PAGENO") {
        c.kind = ControlKind::PageNumber;
      } else if (n == "VALUE" && c.kind == ControlKind::Check) {
        c.checkedValue = std::string(text::trim(a.arg(0)));
      } else if (oneOf(n, {"SUM", "CNT", "AVE", "MIN", "MAX"})) {
        // The control becomes a total whatever kind it was written as, and keeps the variable
        // bound by its USE.
        c.kind = ControlKind::Sum;
        c.function = n == "SUM"   ? SumFunction::Sum
                     : n == "CNT" ? SumFunction::Count
                     : n == "AVE" ? SumFunction::Average
                     : n == "MIN" ? SumFunction::Minimum
                                  : SumFunction::Maximum;
      } else if (n == "AT" || n == "NUMBER") {
        // read above
      } else if (n == "RESET" || n == "TALLY") {
        // resolved once every band is known
      } else {
        fail(r.line, n + " does not belong on a " + r.kind);
      }
    }
    // Decided after the loop, because RESET or TALLY may be written before the SUM they belong to.
    if (c.kind == ControlKind::Sum) {
      const Attribute* reset = r.attribute("RESET");
      const Attribute* tally = r.attribute("TALLY");
      sums_.push_back({nullptr, reset ? std::string(text::trim(reset->arg(0))) : std::string(),
                       tally ? std::string(text::trim(tally->arg(0))) : std::string(), r.line});
      // Parallel to sums_: the same index in both lists describes one total.
      sumNumbers_.push_back(c.number);
    } else if (r.attribute("RESET") || r.attribute("TALLY")) {
      fail(r.line, "RESET and TALLY belong on a total (SUM, CNT, AVE, MIN or MAX)");
    }
    return c;
  }

  // Runs when the layout has all its bands. The pointers gathered here stay good because no band
  // or control is added during the call.
  void resolveSums(ReportLayout& layout) {
    std::vector<Control*> all;
    auto add = [&](std::optional<Band>& b) {
      if (b)
        for (Control& c : b->controls) all.push_back(&c);
    };
    add(layout.form);
    add(layout.pageHeader);
    add(layout.pageFooter);
    for (Group& g : layout.groups) {
      add(g.header);
      add(g.footer);
    }
    for (Band& b : layout.details)
      for (Control& c : b.controls) all.push_back(&c);
    for (size_t i = 0; i < sums_.size(); ++i) {
      PendingSum& s = sums_[i];
      for (Control* c : all)
        if (c->kind == ControlKind::Sum && c->number == sumNumbers_[i]) s.control = c;
      if (!s.control) continue;
      Control& c = *s.control;
      std::string reset = text::upper(s.reset);
      if (reset.empty()) {
        c.reset = SumReset::Report;
      } else if (reset == "PAGE") {
        c.reset = SumReset::Page;
      } else {
        c.reset = SumReset::Group;
        long n = 0;
        // A number counts only when such a group exists; anything else is looked up as a BREAK's
        // variable. With two BREAKs, RESET(2) means the second.
        if (parseLong(reset, n) && n >= 1 && n <= static_cast<long>(layout.groups.size())) {
          c.resetGroup = static_cast<int>(n);
        } else {
          for (size_t g = 0; g < groupLabels_.size(); ++g)
            if (groupLabels_[g] == reset) c.resetGroup = static_cast<int>(g) + 1;
          if (c.resetGroup == 0) fail(s.line, "RESET(" + s.reset + ") names no BREAK");
        }
      }
      if (!s.tally.empty()) {
        std::string label = s.tally.front() == '?' ? s.tally.substr(1) : s.tally;
        long n = 0;
        // Text that parses as a number is compared with band numbers alone: "-2" picks band -2,
        // while "?Detail" loses its mark and is matched by name without regard to case.
        bool byNumber = parseLong(label, n);
        for (const Band& b : layout.details)
          if (byNumber ? b.number == n : text::compareNoCase(b.name, label) == 0) c.tallyBand = b.number;
        if (c.tallyBand == 0) fail(s.line, "TALLY(" + s.tally + ") names no DETAIL");
      }
    }
  }

  std::string where_;
  // Held by reference, so the bindings must outlive the Loader.
  const ReportBindings& bindings_;
  size_t nextBinding_ = 0;
  int next_ = 1;
  int nextBand_ = -1;
  std::vector<std::string> groupLabels_;
  std::vector<PendingSum> sums_;
  std::vector<int> sumNumbers_;
};

// Tells the structure parser which kinds hold records of their own.
bool isContainer(std::string_view kind) { return kind == "REPORT" || in(kind, kBandKinds); }

}  // namespace

// An empty label takes the first REPORT. Records are checked up to the chosen one, so a stray
// record after it goes unnoticed. A new Loader is made for the chosen report, which starts
// numbering and binding afresh.
ReportLayout parseReport(std::string_view text, std::string_view where, const ReportBindings& bindings,
                         std::string_view label) {
  std::vector<Record> records = ui::parseStructure(text, where, isContainer);
  for (const Record& r : records) {
    if (r.kind != "REPORT") throw StructureError(std::string(where), r.line, r.kind + " outside a REPORT");
    const Attribute* l = r.attribute("LABEL");
    if (label.empty() || (l && text::compareNoCase(l->arg(0), label) == 0)) return Loader(where, bindings).load(r);
  }
  throw StructureError(std::string(where), 0,
                       label.empty() ? std::string("no REPORT") : "no REPORT with LABEL(" + std::string(label) + ")");
}

std::unique_ptr<Report> LoadReportFromText(std::string_view text, std::string_view where,
                                           const ReportBindings& bindings, std::string_view label) {
  return std::make_unique<Report>(parseReport(text, where, bindings, label));
}

// The resource name also serves as the place shown in errors, both for a missing resource and for
// faults in its text.
std::unique_ptr<Report> LoadReport(std::string_view procedure, const ReportBindings& bindings, std::string_view label) {
  std::string where = "reports/" + std::string(procedure) + ".rpt";
  std::optional<std::string> text = ui::ReadResource(where);
  if (!text) throw StructureError(where, 0, "no such report structure");
  return LoadReportFromText(*text, where, bindings, label);
}

}  // namespace tolve::report
