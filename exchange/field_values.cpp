#include "exchange/field_values.h"

#include <cstdint>

#include "platform/values/text.h"
#include "shell/bank/routing_number.h"

namespace tolve {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Past this an exponent makes any non-zero number too large, or nothing.
constexpr int kLargestShift = 40;

}  // namespace

Decimal LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  size_t whole = 0;  // digits before the point
  for (; i < text.size() && isDigit(text[i]); ++i, ++whole) digits += text[i];
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) digits += text[i];
  }
  if (digits.empty()) return Decimal(0);
  // An exponent counts only when digits follow it ("12e" is 12).
  long shift = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    const bool down = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      for (; j < text.size() && isDigit(text[j]); ++j)
        if (shift <= kLargestShift * 10L) shift = shift * 10 + (text[j] - '0');
      if (down) shift = -shift;
    }
  }
  // Leading zeros carry nothing; without them the shift is told apart easily.
  size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  if (first == digits.size()) return Decimal(0);
  if (shift > kLargestShift) throw DecimalOverflow(std::string(text) + " is too large");
  if (shift < -kLargestShift) return Decimal(0);
  // The point moved by the exponent, as text Decimal::parse reads exactly.
  const long point = static_cast<long>(whole) + shift;
  std::string plain;
  if (point <= 0) {
    plain = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  } else if (point >= static_cast<long>(digits.size())) {
    plain = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
  } else {
    plain = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  }
  // More decimals than a value holds are rounded by parse; the leading zeros go.
  size_t lead = 0;
  while (lead + 1 < plain.size() && plain[lead] == '0' && plain[lead + 1] != '.') ++lead;
  plain.erase(0, lead);
  if (plain.size() > 1 && plain.find('.') != std::string::npos) {
    // parse keeps at most 18 decimals; a longer tail only rounds.
    const size_t dot = plain.find('.');
    if (plain.size() - dot - 1 > 30) plain.resize(dot + 31);
  }
  std::optional<Decimal> value = Decimal::parse(plain);
  if (!value) return Decimal(0);
  return negative ? -*value : *value;
}

std::string PlainAmount(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string out(text.substr(0, i));
  bool sign = false;
  if (i < text.size() && text[i] == '$') sign = true, ++i;
  if (i < text.size() && text[i] == '-') out += '-', ++i;
  if (!sign && i < text.size() && text[i] == '$') sign = true, ++i;
  // The whole part: digits, a comma counting only between groups of three
  // ("1,234,567"); "1,2" or "12345,678" is left as it was.
  const auto groupFollows = [&](size_t comma) {
    return comma + 3 < text.size() && isDigit(text[comma + 1]) && isDigit(text[comma + 2]) &&
           isDigit(text[comma + 3]) && (comma + 4 == text.size() || !isDigit(text[comma + 4]));
  };
  size_t run = 0;
  bool grouped = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      out += text[i];
      ++run;
    } else if (text[i] == ',' && run > 0 && (grouped ? run == 3 : run <= 3) && groupFollows(i)) {
      grouped = true;
      run = 0;
    } else {
      break;
    }
  }
  if (!sign && !grouped) return std::string(text);
  out += text.substr(i);
  return out;
}

std::string StoreColumnText(Variable& field, std::string_view text, std::string_view label) {
  switch (field.type()) {
    case ValueType::String:
    case ValueType::Memo:
    case ValueType::Blob:
      field.setText(text);
      return {};
    default:
      break;
  }
  const auto tooLarge = [&] {
    std::string range;
    switch (field.type()) {
      case ValueType::Byte:
        range = " (0 to 255)";
        break;
      case ValueType::Short:
        range = " (-32768 to 32767)";
        break;
      case ValueType::Long:
        range = " (-2147483648 to 2147483647)";
        break;
      default:
        range = " (" + std::to_string(field.size() - field.places()) + " digits before the point)";
        break;
    }
    std::string shown(text.substr(0, 40));
    while (!shown.empty() && (shown.back() == ' ' || shown.back() == '\t')) shown.pop_back();
    while (!shown.empty() && (shown.front() == ' ' || shown.front() == '\t')) shown.erase(0, 1);
    return shown + " does not fit " + std::string(label) + range;
  };
  try {
    Decimal value = LeadingNumber(text);
    // A whole number drops the fraction; a decimal rounds at its last place.
    if (field.type() != ValueType::Decimal) value = Decimal(value.toInt());
    field.setNumber(value);
  } catch (const DecimalOverflow&) {
    return tooLarge();
  }
  return {};
}

namespace {

// The fields holding a bank number, by their stored labels (the names,
// checks and blank checks share them).
constexpr std::string_view kBankNumbers[] = {"CHECKNUMBER", "TRANSIT", "ACCOUNTNUMBER"};

}  // namespace

std::string BankNumberTooLong(const data::RecordFile& file, const Variable& field, std::string_view text,
                              std::string_view label) {
  const std::string_view given = text::trim(text);
  if (field.type() != ValueType::String || given.size() <= static_cast<size_t>(field.size())) return {};
  for (const data::Field& f : file.fields()) {
    if (f.variable != &field) continue;
    for (std::string_view bank : kBankNumbers)
      if (text::compareNoCase(f.label, bank) == 0)
        return std::string(given.substr(0, 40)) + " is longer than the " + std::to_string(field.size()) +
               " characters of " + std::string(label);
  }
  return {};
}

std::string RoutingNumberRefusal(data::RecordFile& file) {
  const data::Field* f = file.findField("TRANSIT");
  if (!f) return {};
  const std::string number(text::trim(f->variable->text()));
  if (number.empty()) return {};
  const RoutingFault fault = RoutingNumberFault(number);
  if (fault != RoutingFault::None)
    return "the transit number " + number + " " + RoutingFaultText(fault) + " (" + file.prefix() + ":Transit)";
  // A check is drawn on an account: with its transit, its account number.
  const data::Field* account = file.findField("ACCOUNTNUMBER");
  const bool check = file.label() == "CHECKS" || file.label() == "BLANK";
  if (check && account && text::isBlank(account->variable->text()))
    return "the check has the transit number " + number + " but no account number (" + file.prefix() +
           ":AccountNumber)";
  return {};
}

}  // namespace tolve
