#include "checks/check_lines.h"

#include <algorithm>
#include <cmath>
#include <deque>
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

CheckLines ComposeCheckLines(const CheckLineFields& check) {
  CheckLines out;
  out.city =
      padded(std::string(text::trimRight(check.city)) + ", " + std::string(check.state) + " " + std::string(check.zip),
             kCheckCityLineWidth);

  const std::string_view transit = check.transit;
  const std::string_view number = text::trim(check.number);
  const std::string_view account = text::trim(check.account);
  const RoutingFault routing = RoutingNumberFault(transit);
  if (routing == RoutingFault::NotNineDigits || transit.size() != 9)
    out.fault = MicrFault::Transit;
  else if (routing == RoutingFault::CheckDigit)
    out.fault = MicrFault::TransitCheckDigit;
  else if (number.empty())
    out.fault = MicrFault::NoCheckNumber;
  else if (!allDigits(number) || number.size() > static_cast<size_t>(pos::kLeftmost - pos::kCheckNumberEnd - 1))
    out.fault = MicrFault::CheckNumber;
  else if (number.find_first_not_of('0') == std::string_view::npos)
    out.fault = MicrFault::ZeroCheckNumber;
  else if (account.empty())
    out.fault = MicrFault::NoAccountNumber;
  else if (!std::all_of(account.begin(), account.end(), [](char c) { return isDigit(c) || c == '-'; }))
    out.fault = MicrFault::AccountNumber;
  else if (account.size() > static_cast<size_t>(pos::kAccountLength))
    out.fault = MicrFault::AccountTooLong;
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

std::string RefusalOf(const CheckLineFields& check, std::string_view holder, const RefusalHints& hints) {
  const MicrFault fault = ComposeCheckLines(check).fault;
  const std::string in = std::string(" in ") + hints.form;
  switch (fault) {
    case MicrFault::None:
      break;
    case MicrFault::Transit:
    case MicrFault::TransitCheckDigit:
      return MicrFaultText(fault) + "; correct the Transit" + in;
    case MicrFault::NoCheckNumber:
    case MicrFault::ZeroCheckNumber:
    case MicrFault::CheckNumber:
      return MicrFaultText(fault) + ": " + (hints.number ? std::string(hints.number) : "type its Check Number" + in);
    case MicrFault::NoAccountNumber:
      return MicrFaultText(fault) + ": type its Account Number" + in;
    case MicrFault::AccountNumber:
    case MicrFault::AccountTooLong:
      return MicrFaultText(fault) + ": correct the Account Number" + in;
  }
  if (text::isBlank(holder)) return "it has no account holder's name: type the name on the check" + in;
  return {};
}

std::string MicrBandRefusal(const report::ReportLayout& layout, const Variable& micrLine, const DynalblsFile& def,
                            Distance faceHeight) {
  constexpr Distance kLowest = Distance::thousandths(125), kNominal = Distance::thousandths(188),
                     kHighest = Distance::thousandths(250);
  const Distance top = Inches(def.TopMargin.value()) + Inches(def.YPrintAdj.value());
  const Distance pitch = Inches(def.LabelHeight.value()), paper = Inches(def.PaperHeight.value());
  for (const report::Band& band : layout.details)
    for (const report::Control& line : band.controls) {
      if (line.variable != &micrLine || line.hidden) continue;
      int drawn = band.height;  // the check's edge in the face: the rule under the line
      for (const report::Control& c : band.controls)
        if (isRule(c) && c.y > line.y) drawn = std::min(drawn, c.y);
      const Distance foot = Distance::thousandths(band.y + line.y) + report::micr::kBaseline;
      const Distance edge = Distance::thousandths(band.y + drawn);
      // Each check of a sheet, a label apart, while its face is on the paper.
      for (int k = 0; k == 0 || (pitch > Distance() && top + pitch * k + faceHeight <= paper); ++k) {
        const Distance labelTop = top + pitch * k;
        const Distance drawnEdge = labelTop + edge;
        const bool cutToCheck = paper < drawnEdge + kHighest;
        const Distance above = (cutToCheck ? paper : drawnEdge) - (labelTop + foot);
        if (above >= kLowest && above <= kHighest) continue;
        std::string why = "On " + StockText(def) + ", the MICR line of check " + std::to_string(k + 1) +
                          " on the sheet would stand " + InchesText(above) + " in above the check's bottom edge" +
                          (cutToCheck ? " (the paper's edge)" : "") +
                          "; a bank's sorter reads it only 3/16 inch above it, give or take 1/16.";
        if (const Distance margin = Inches(def.TopMargin.value()) + above - kNominal; k == 0 && margin >= Distance())
          why += "|Set the definition's top margin to " + InchesText(margin) + " in, or choose another definition.";
        else
          why += "|Choose another definition, or change its label height or top margin.";
        return why;
      }
    }
  return {};
}

std::string NamedCheck(std::string_view first, std::string_view last, std::string_view number) {
  std::string name(text::trim(std::string(text::trimRight(first)) + " " + std::string(text::trimRight(last))));
  const std::string_view n = text::trim(number);
  if (!n.empty()) name += " (check " + std::string(n) + ")";
  return std::string(text::trim(name));
}

}  // namespace tolve
