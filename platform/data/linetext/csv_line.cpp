#include "platform/data/linetext/csv_line.h"

namespace tolve::data::csv {

void appendQuoted(std::string& line, std::string_view value) {
  line += '"';
  size_t from = 0;
  for (size_t q = value.find('"'); q != std::string_view::npos; q = value.find('"', from)) {
    line.append(value.substr(from, q + 1 - from));
    line += '"';
    from = q + 1;
  }
  line.append(value.substr(from));
  line += '"';
}

bool needsQuotes(std::string_view value) {
  return (!value.empty() && value.front() == '"') || value.find_first_of(",\r\n\x1a") != std::string_view::npos;
}

int takeField(std::string_view line, size_t& pos, std::string& out) {
  out.clear();
  if (pos == std::string_view::npos) return kNoField;
  // The line without its trailing spaces (a line held in a record is padded).
  size_t end = line.find_last_not_of(' ');
  end = end == std::string_view::npos ? 0 : end + 1;
  if (pos >= end) {
    pos = std::string_view::npos;
    return kNoField;
  }
  if (line[pos] != '"') {
    const size_t comma = line.find(',', pos);
    if (comma != std::string_view::npos && comma < end) {
      out.assign(line.substr(pos, comma - pos));
      pos = comma + 1;
    } else {
      out.assign(line.substr(pos, end - pos));
      pos = std::string_view::npos;
    }
    return kPlainField;
  }
  size_t i = pos + 1;
  for (;;) {
    const size_t q = line.find('"', i);
    if (q == std::string_view::npos || q >= end) {
      // No closing quote: the field runs to the end of the line.
      out.append(line.substr(i, end > i ? end - i : 0));
      pos = std::string_view::npos;
      return kQuotedField;
    }
    out.append(line.substr(i, q - i));
    if (q + 1 < end && line[q + 1] == '"') {  // a doubled quote
      out += '"';
      i = q + 2;
      continue;
    }
    size_t j = q + 1;
    while (j < end && line[j] == ' ') ++j;
    if (j >= end) {
      pos = end;
      return kQuotedField;
    }
    if (line[j] == ',') {
      pos = j + 1;
      return kQuotedField;
    }
    out.append(line.substr(q, j - q));  // a quote inside the text, taken as it is
    i = j;
  }
}

}  // namespace tolve::data::csv
