#include "checks/check_lines.h"

#include <algorithm>
#include <vector>

#include "platform/values/text.h"

namespace tolve {

namespace {

constexpr char kTransit = 'A';
constexpr char kOnUs = 'C';
constexpr char kDash = 'D';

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
  if (transit.size() != 9 || !allDigits(transit))
    out.fault = MicrFault::Transit;
  else if (!allDigits(number))
    out.fault = MicrFault::CheckNumber;
  else if (!std::all_of(account.begin(), account.end(), [](char c) { return isDigit(c) || c == '-'; }))
    out.fault = MicrFault::AccountNumber;
  if (out.fault != MicrFault::None) {
    out.micr = padded({}, kMicrLineWidth);
    return out;
  }

  const char onUs = symbolOf(check.onUsSign, kOnUs);
  const char transitSign = symbolOf(check.transitSign, kTransit);
  std::string line;
  line += onUs;
  line += number;
  line += onUs;
  line += ' ';
  line += transitSign;
  line += transit;
  line += transitSign;
  line += ' ';
  for (char c : account) line += c == '-' ? kDash : c;
  line += onUs;
  out.micr = padded(line, kMicrLineWidth);
  return out;
}

bool PlaceMicrLines(report::ReportLayout& layout, const Variable& micrLine, std::initializer_list<MicrPlace> places) {
  std::vector<report::Control*> fields;
  for (report::Band& band : layout.details)
    for (report::Control& c : band.controls)
      if (c.variable == &micrLine) fields.push_back(&c);
  if (fields.empty() || fields.size() > places.size()) return false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const MicrPlace& place = places.begin()[i];
    fields[i]->x = place.x.inThousandths();
    fields[i]->y = place.y.inThousandths();
    fields[i]->width = kMicrFieldWidth.inThousandths();
    fields[i]->height = kMicrFieldHeight.inThousandths();
  }
  return true;
}

std::string MicrFaultText(MicrFault fault) {
  switch (fault) {
    case MicrFault::Transit:
      return "its transit number is not nine digits";
    case MicrFault::CheckNumber:
      return "its check number holds other than digits";
    case MicrFault::AccountNumber:
      return "its account number holds other than digits and dashes";
    case MicrFault::None:
      break;
  }
  return {};
}

}  // namespace tolve
