#include "checks/check_lines.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/render.h"
#include "platform/values/text.h"
#include "shell/bank/routing_number.h"
#include "shell/labels/label_definition.h"

namespace tolve {

namespace {

namespace pos = micr_position;

constexpr char kTransit = 'A';
constexpr char kOnUs = 'C';
constexpr char kDash = 'D';

// One position: an eighth of an inch; position 1 begins 5/16 inch from the edge.
constexpr Distance kPitch = Distance::thousandths(125);
Distance fromRightEdgeToLeftOf(int position) { return Distance::inchesOf((5 + 2.0 * position) / 16); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), isDigit); }

char symbolOf(std::string_view field, char symbol) {
  const std::string_view v = text::trim(field);
  return v.empty() ? symbol : v.front();
}

std::string padded(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace

std::vector<MicrFault> MicrFaultsOf(const CheckLineFields& check) {
  std::vector<MicrFault> faults;
  const std::string_view transit = check.transit;
  const std::string_view number = text::trim(check.number);
  const std::string_view account = text::trim(check.account);
  const RoutingFault routing = RoutingNumberFault(transit);
  if (routing == RoutingFault::NotNineDigits || transit.size() != 9)
    faults.push_back(MicrFault::Transit);
  else if (routing == RoutingFault::CheckDigit)
    faults.push_back(MicrFault::TransitCheckDigit);
  if (number.empty())
    faults.push_back(MicrFault::NoCheckNumber);
  else if (!allDigits(number) || number.size() > static_cast<size_t>(pos::kLeftmost - pos::kCheckNumberEnd - 1))
    faults.push_back(MicrFault::CheckNumber);
  else if (number.find_first_not_of('0') == std::string_view::npos)
    faults.push_back(MicrFault::ZeroCheckNumber);
  if (account.empty())
    faults.push_back(MicrFault::NoAccountNumber);
  else if (!std::all_of(account.begin(), account.end(), [](char c) { return isDigit(c) || c == '-'; }))
    faults.push_back(MicrFault::AccountNumber);
  else if (account.size() > static_cast<size_t>(pos::kAccountLength))
    faults.push_back(MicrFault::AccountTooLong);
  return faults;
}

CheckLines ComposeCheckLines(const CheckLineFields& check) {
  CheckLines out;
  out.city =
      padded(std::string(text::trimRight(check.city)) + ", " + std::string(check.state) + " " + std::string(check.zip),
             kCheckCityLineWidth);

  const std::string_view transit = check.transit;
  const std::string_view number = text::trim(check.number);
  const std::string_view account = text::trim(check.account);
  if (const std::vector<MicrFault> faults = MicrFaultsOf(check); !faults.empty()) out.fault = faults.front();
  if (out.fault != MicrFault::None) {
    out.micr = padded({}, kMicrLineWidth);
    return out;
  }

  const char onUs = symbolOf(check.onUsSign, kOnUs);
  const char transitSign = symbolOf(check.transitSign, kTransit);
  // The line by positions, from the leftmost down to position 14.
  std::string line(pos::kCount, ' ');
  auto at = [&](int position) -> char& { return line[pos::kLeftmost - position]; };
  // Right to left, as a sorter reads: each field from the position it ends at.
  auto putEndingAt = [&](int position, std::string_view field) {
    for (size_t i = 0; i < field.size(); ++i) at(position + static_cast<int>(field.size() - 1 - i)) = field[i];
  };
  auto putStartingAt = [&](int position, std::string_view field) {
    for (size_t i = 0; i < field.size(); ++i) at(position - static_cast<int>(i)) = field[i];
  };
  std::string accountChars;
  for (char c : account) accountChars += c == '-' ? kDash : c;
  // The on-us field: the account number from 31 rightwards, its on-us symbol right after it.
  putStartingAt(pos::kAccountFirst, accountChars + onUs);
  putEndingAt(pos::kTransitLast, std::string(1, transitSign) + std::string(transit) + transitSign);
  putEndingAt(pos::kCheckNumberEnd, std::string(1, onUs) + std::string(number) + onUs);
  out.micr = padded(line, kMicrLineWidth);
  return out;
}

Distance CheckRightEdge(const DynalblsFile& def) {
  const Distance paper = Inches(def.PaperWidth.value()) - Inches(def.LeftMargin.value());
  const Distance label = Inches(def.LabelWidth.value());
  if (label <= Distance()) return paper;
  if (paper <= Distance()) return label;
  return std::min(label, paper);
}

bool PlaceMicrLines(report::ReportLayout& layout, const Variable& micrLine, Distance checkRight) {
  const Distance lineLeft = checkRight - fromRightEdgeToLeftOf(pos::kLeftmost);
  bool placed = false;
  for (report::Band& band : layout.details)
    for (report::Control& c : band.controls) {
      if (c.variable != &micrLine) continue;
      c.x = (lineLeft - Distance::thousandths(band.x)).inThousandths();
      c.width = (kPitch * pos::kCount).inThousandths();
      placed = true;
    }
  return placed;
}

namespace {

// Where a control can put ink in its band, in thousandths: a text down to the
// bottom of its font's line (or its box, when taller than one line), a rule
// its thickness about it, anything else its box. A text sized by its content
// may run to the band's right edge.
struct Reach {
  int left = 0, right = 0, top = 0, bottom = 0;
  bool overlaps(const Reach& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  Reach raisedBy(int d) const { return {left, right, top - d, bottom - d}; }
};

bool isRule(const report::Control& c) { return c.kind == report::ControlKind::Line && c.height == 0; }

Reach reachOf(const report::Control& c, const report::ReportLayout& layout, const report::Band& band) {
  Reach r{c.x, c.width > 0 ? c.x + c.width : std::max(c.x, band.width), c.y, c.y + c.height};
  switch (c.kind) {
    case report::ControlKind::String:
    case report::ControlKind::PageNumber:
    case report::ControlKind::Sum: {
      const int line = static_cast<int>(std::ceil(report::lineHeight(c.font.value_or(layout.font))));
      r.bottom = c.y + std::max(c.height, line);
      break;
    }
    case report::ControlKind::Line: {
      const int half = (c.thickness + 1) / 2;
      r.top = std::min(c.y, c.y + c.height) - half;
      r.bottom = std::max(c.y, c.y + c.height) + half;
      r.right = c.x + std::max(c.width, 0);
      break;
    }
    default:
      break;
  }
  return r;
}

}  // namespace

void KeepMicrBandClear(report::ReportLayout& layout, const Variable& micrLine) {
  for (report::Band& band : layout.details) {
    std::vector<report::Control>& controls = band.controls;
    for (const report::Control& line : controls) {
      if (line.variable != &micrLine) continue;
      // The check's bottom edge: the nearest rule below the line.
      int edge = band.height;
      for (const report::Control& c : controls)
        if (isRule(c) && c.y > line.y) edge = std::min(edge, c.y);
      const int bandTop = edge - kMicrClearBand.inThousandths();

      std::vector<Reach> reach;
      std::vector<bool> onCheck;
      for (const report::Control& c : controls) {
        reach.push_back(reachOf(c, layout, band));
        onCheck.push_back(c.variable != &micrLine && !(isRule(c) && c.y == edge) && c.y < edge);
      }
      // What reaches into the band rises out of it; what stood with it, or
      // what it would run into above it, rises as far as that needs.
      std::vector<int> lift(controls.size(), 0);
      std::deque<size_t> moved;
      for (size_t i = 0; i < controls.size(); ++i)
        if (onCheck[i] && reach[i].bottom > bandTop) {
          lift[i] = reach[i].bottom - bandTop;
          moved.push_back(i);
        }
      while (!moved.empty()) {
        const size_t i = moved.front();
        moved.pop_front();
        const Reach now = reach[i].raisedBy(lift[i]);
        for (size_t j = 0; j < controls.size(); ++j) {
          if (j == i || !onCheck[j] || reach[j].top >= reach[i].top) continue;
          int need = 0;
          if (reach[j].overlaps(reach[i]))
            need = lift[i];
          else if (reach[j].overlaps(now))
            need = reach[j].bottom - now.top;
          if (need > lift[j]) {
            lift[j] = need;
            moved.push_back(j);
          }
        }
      }
      for (size_t i = 0; i < controls.size(); ++i) {
        if (!onCheck[i]) continue;
        report::Control& c = controls[i];
        c.y -= lift[i];
        if (!isRule(c) && c.height > 0 && c.y < bandTop && c.y + c.height > bandTop) c.height = bandTop - c.y;
      }
    }
  }
}

std::string MicrFaultText(MicrFault fault) {
  switch (fault) {
    case MicrFault::Transit:
    case MicrFault::TransitCheckDigit:
      return "its transit number " +
             RoutingFaultText(fault == MicrFault::Transit ? RoutingFault::NotNineDigits : RoutingFault::CheckDigit);
    case MicrFault::NoCheckNumber:
      return "it has no check number";
    case MicrFault::ZeroCheckNumber:
      return "its check number is zero";
    case MicrFault::CheckNumber:
      return "its check number holds other than digits";
    case MicrFault::NoAccountNumber:
      return "it has no account number";
    case MicrFault::AccountNumber:
      return "its account number holds other than digits and dashes";
    case MicrFault::AccountTooLong:
      return "its account number is longer than the " + std::to_string(micr_position::kAccountLength) +
             " characters the MICR line has room for";
    case MicrFault::None:
      break;
  }
  return {};
}

std::vector<std::string> RefusalsOf(const CheckLineFields& check, std::string_view holder, const RefusalHints& hints) {
  std::vector<std::string> why;
  const std::string in = std::string(" in ") + hints.form;
  for (const MicrFault fault : MicrFaultsOf(check)) switch (fault) {
      case MicrFault::None:
        break;
      case MicrFault::Transit:
      case MicrFault::TransitCheckDigit:
        why.push_back(MicrFaultText(fault) + "; correct the Transit" + in);
        break;
      case MicrFault::NoCheckNumber:
      case MicrFault::ZeroCheckNumber:
      case MicrFault::CheckNumber:
        why.push_back(MicrFaultText(fault) + ": " +
                      (hints.number ? std::string(hints.number) : "type its Check Number" + in));
        break;
      case MicrFault::NoAccountNumber:
        why.push_back(MicrFaultText(fault) + ": type its Account Number" + in);
        break;
      case MicrFault::AccountNumber:
      case MicrFault::AccountTooLong:
        why.push_back(MicrFaultText(fault) + ": correct the Account Number" + in);
        break;
    }
  if (text::isBlank(holder)) why.push_back("it has no account holder's name: type the name on the check" + in);
  return why;
}

std::string RefusalOf(const CheckLineFields& check, std::string_view holder, const RefusalHints& hints) {
  return JoinedRefusals(RefusalsOf(check, holder, hints));
}

std::string JoinedRefusals(const std::vector<std::string>& refusals) {
  std::string out;
  for (const std::string& r : refusals) {
    if (r.empty()) continue;
    out += (out.empty() ? "" : "; and ") + r;
  }
  return out;
}

namespace {

// The MICR band: the characters' foot 3/16 inch above the check's bottom
// edge, give or take 1/16.
constexpr Distance kBandLowest = Distance::thousandths(125), kBandHighest = Distance::thousandths(250);
// How far a suggested mend looks, and in what steps: the definition's three decimals.
constexpr Distance kMendStep = Distance::thousandths(1);
constexpr int kMendSteps = 11000;

// Where one MICR line of a sheet stands against its check's bottom edge.
struct LineOnSheet {
  int check = 1;      // the check on the sheet, from 1
  bool copy = false;  // a copy's line below the check's own
  Distance above;     // the foot above the edge
  bool paperEdge = false;
  bool inBand() const { return above >= kBandLowest && above <= kBandHighest; }
};

// The geometry a verdict needs, read once from the face and the definition.
struct SheetGeometry {
  struct Line {
    Distance foot;  // from the label's top
    std::optional<Distance> rule;
    bool copy;
  };
  std::vector<Line> lines;
  Distance pitch, labelHeight, paper;
};

SheetGeometry geometryOf(const report::ReportLayout& layout, const Variable& micrLine, const DynalblsFile& def) {
  SheetGeometry g;
  g.labelHeight = Inches(def.LabelHeight.value());
  g.paper = Inches(def.PaperHeight.value());
  int bandY = 0;
  for (const report::Band& band : layout.details) {
    bool first = true;
    for (const report::Control& line : band.controls) {
      if (line.variable != &micrLine || line.hidden) continue;
      bandY = std::max(bandY, band.y);
      // The check's cut: the rule drawn nearest under the line on its face.
      std::optional<int> drawn;
      for (const report::Control& c : band.controls)
        if (isRule(c) && !c.hidden && c.y > line.y && (!drawn || c.y < *drawn)) drawn = c.y;
      SheetGeometry::Line l{Distance::thousandths(band.y + line.y) + report::micr::kBaseline, std::nullopt, !first};
      if (drawn) l.rule = Distance::thousandths(band.y + *drawn);
      g.lines.push_back(l);
      first = false;
    }
  }
  // Labels follow one another a label apart, the band's offset included.
  g.pitch = g.labelHeight + Distance::thousandths(bandY);
  return g;
}

// The first line of the sheet off its band with the face placed from `top`
// (the top margin) and moved by `adjust` (the vertical print adjustment);
// none when every line stands in its band. A line with no rule under it has
// its label's bottom for its edge; the paper's edge is the edge wherever it
// comes first. The checks of a sheet are those the labels' flow puts on it.
std::optional<LineOnSheet> lineOffBand(const SheetGeometry& g, Distance top, Distance adjust) {
  for (int k = 0; k == 0 || (g.pitch > Distance() && top + g.pitch * (k + 1) <= g.paper); ++k) {
    const Distance labelTop = top + g.pitch * k;
    for (const SheetGeometry::Line& l : g.lines) {
      const Distance faceTop = labelTop + adjust;
      const Distance cut = l.rule ? faceTop + *l.rule : labelTop + g.labelHeight;
      const bool paperEdge = g.paper < cut;
      LineOnSheet on{k + 1, l.copy, (paperEdge ? g.paper : cut) - (faceTop + l.foot), paperEdge};
      if (!on.inBand()) return on;
    }
  }
  return std::nullopt;
}

// The value nearest `now` (not below `least`) at which `accepted` holds,
// looking both ways a thousandth at a time; none within the search.
template <class Accepted>
std::optional<Distance> nearestAccepted(Distance now, Distance least, Accepted accepted) {
  for (int i = 1; i <= kMendSteps; ++i)
    for (const Distance d : {now - kMendStep * i, now + kMendStep * i})
      if (d >= least && accepted(d)) return d;
  return std::nullopt;
}

}  // namespace

std::string MicrBandRefusal(const report::ReportLayout& layout, const Variable& micrLine, const DynalblsFile& def) {
  const SheetGeometry g = geometryOf(layout, micrLine, def);
  if (g.lines.empty()) return {};
  const Distance margin = Inches(def.TopMargin.value()), adjust = Inches(def.YPrintAdj.value());
  const std::optional<LineOnSheet> off = lineOffBand(g, margin, adjust);
  if (!off) return {};
  std::string why = "On " + StockText(def) + ", the MICR line of " + (off->copy ? "the copy below check " : "check ") +
                    std::to_string(off->check) + " on the sheet would stand " + InchesText(off->above) +
                    " in above the check's bottom edge" + (off->paperEdge ? " (the paper's edge)" : "") +
                    "; a bank's sorter reads it only 3/16 inch above it, give or take 1/16.";
  // The smallest mend: the print adjustment when it is what puts the line
  // off, else the top margin; else another definition.
  if (adjust != Distance() && !lineOffBand(g, margin, Distance())) {
    const auto to = nearestAccepted(adjust, Distance::thousandths(-kMendSteps),
                                    [&](Distance a) { return !lineOffBand(g, margin, a); });
    return why + "|Set the definition's vertical print adjustment to " + InchesText(to.value_or(Distance())) +
           " in, or choose another definition.";
  }
  if (const auto to = nearestAccepted(margin, Distance(), [&](Distance m) { return !lineOffBand(g, m, adjust); }))
    return why + "|Set the definition's top margin to " + InchesText(*to) + " in, or choose another definition.";
  return why + "|Choose another definition, or change its label height or top margin.";
}

std::string NamedCheck(std::string_view first, std::string_view last, std::string_view number) {
  std::string name(text::trim(std::string(text::trimRight(first)) + " " + std::string(text::trimRight(last))));
  const std::string_view n = text::trim(number);
  if (!n.empty()) name += " (check " + std::string(n) + ")";
  return std::string(text::trim(name));
}

}  // namespace tolve
