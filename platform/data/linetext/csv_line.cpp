/*
 * Builds quoted fields and splits lines back into text, with `pos` carrying the place from one
 * call to the next. takeField rests on takeFieldView, which tries takeClosedField first and
 * handles padding, plain fields and irregular quotes itself. Only a quoted field that
 * takeClosedField refuses is copied into the scratch string.
 */
#include "platform/data/linetext/csv_line.h"

namespace tolve::data::csv {

void appendQuoted(std::string& line, std::string_view value) {
  line += '"';
  size_t from = 0;
  for (size_t q = value.find('"'); q != std::string_view::npos; q = value.find('"', from)) {
    // The piece includes the quote found, so the next append doubles it: a"b becomes "a""b".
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
  std::string_view field;
  const int kind = takeFieldView(line, pos, out, field);
  // A field assembled in `out` is already there; otherwise the copy also clears old text when the
  // view is empty.
  if (field.data() != out.data()) out.assign(field);
  return kind;
}

int takeFieldView(std::string_view line, size_t& pos, std::string& scratch, std::string_view& field) {
  field = {};
  if (pos == std::string_view::npos) return kNoField;
  if (takeClosedField(line, pos, field)) return kQuotedField;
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
      field = line.substr(pos, comma - pos);
      // After a last comma `pos` reaches `end`, so the next call answers kNoField: `a,` gives one
      // field.
      pos = comma + 1;
    } else {
      field = line.substr(pos, end - pos);
      pos = std::string_view::npos;
    }
    return kPlainField;
  }
  size_t i = pos + 1;
  std::string& out = scratch;
  out.clear();
  const auto done = [&](int kind) {
    // Taken only on return, since appending can move the string's storage.
    field = out;
    return kind;
  };
  for (;;) {
    const size_t q = line.find('"', i);
    if (q == std::string_view::npos || q >= end) {
      // No closing quote: the field runs to the end of the line.
      out.append(line.substr(i, end > i ? end - i : 0));
      pos = std::string_view::npos;
      return done(kQuotedField);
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
      return done(kQuotedField);
    }
    if (line[j] == ',') {
      pos = j + 1;
      return done(kQuotedField);
    }
    // The search resumes at `j`, which may itself be a quote: `"a" b",c` yields `a" b` and leaves
    // `pos` at 7.
    out.append(line.substr(q, j - q));  // a quote inside the text, taken as it is
    i = j;
  }
}

}  // namespace tolve::data::csv
