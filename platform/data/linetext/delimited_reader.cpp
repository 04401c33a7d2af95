#include "platform/data/linetext/delimited_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/data/error.h"
#include "platform/data/linetext/csv_line.h"
#include "platform/data/linetext/utf8_check.h"
#include "platform/values/text.h"

namespace tolve::data {

namespace delimited {

namespace {
constexpr char kCtrlZ = '\x1a';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isAscii(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}
}  // namespace

Scan scan(std::string_view text) {
  Scan out;
  if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
    const auto at = static_cast<const char*>(nul) - text.data();
    const auto line = 1 + std::count(text.begin(), text.begin() + at, '\n');
    out.error = kInvalidRecordDeclaration;
    out.why = "Line " + std::to_string(line) + " holds a NUL byte: this is not a text file.";
    return out;
  }
  Utf8Check check;
  check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  out.utf8 = check.complete();
  size_t pos = out.utf8 && text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  int64_t lineNumber = 1;  // the file line at `pos`
  while (pos < text.size() && text[pos] != kCtrlZ) {
    csv::QuoteTracker quotes;
    const int64_t first = lineNumber;
    size_t i = pos;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if ((c == '\r' || c == '\n' || c == kCtrlZ) && !quotes.open()) break;
      quotes.feed(c);
      if (c == '\n') ++lineNumber;
    }
    if (i == text.size() && quotes.open()) {
      out.error = kInvalidRecordDeclaration;
      out.why = "The quoted field that begins on line " + std::to_string(first) + " has no closing quote.";
      return out;
    }
    Line line{static_cast<int64_t>(pos), static_cast<int64_t>(i - pos), 0};
    if (i < text.size() && text[i] != kCtrlZ) {
      ++lineNumber;
      if (text[i++] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    line.next = static_cast<int64_t>(i);
    out.lines.push_back(line);
    pos = i;
  }
  out.end = static_cast<int64_t>(pos);
  return out;
}

void split(std::string_view line, size_t count, std::vector<std::string>& fields) {
  fields.resize(count);
  size_t pos = 0;
  for (std::string& field : fields) {
    if (pos != std::string_view::npos) pos = line.find_first_not_of(" \t\r", pos);
    csv::takeField(line, pos, field);
  }
}

void toFieldText(std::string& field, bool utf8, size_t width) {
  if (utf8 && !isAscii(field)) field = text::fromUtf8(field);
  if (field.size() > width) field.resize(width);
  field.resize(text::trimRight(field).size());
}

}  // namespace delimited

}  // namespace tolve::data
