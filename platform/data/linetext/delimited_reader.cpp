#include "platform/data/linetext/delimited_reader.h"

#include <algorithm>
#include <array>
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

// The bytes that end a run of text outside quotes, and inside them.
constexpr std::array<bool, 256> stops(std::string_view chars) {
  std::array<bool, 256> out{};
  for (char c : chars) out[static_cast<unsigned char>(c)] = true;
  return out;
}
constexpr std::array<bool, 256> kPlainStop = stops(",\r\n\x1a");
constexpr std::array<bool, 256> kQuotedStop = stops("\"\r\n");

bool endsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }

// A quote at the start of a line inside a quoted field (at `at`): true when it
// ends the field there (nothing but blanks before a comma or the line's end)
// or is doubled; false when text follows it, as at the start of a record.
bool quoteBelongsToField(std::string_view t, size_t at) {
  size_t k = at + 1;
  if (k < t.size() && t[k] == '"') return true;
  while (k < t.size() && t[k] == ' ') ++k;
  return k == t.size() || t[k] == ',' || endsLine(t[k]);
}

enum class Stop { LineEnd, OpenQuote };

// Runs the record that begins at `i` to its end: a line break or Ctrl+Z
// outside quotes, or the end of the text (the fields as csv::QuoteTracker
// reads them). OpenQuote, with `openAt` the field's opening quote, when a
// quoted field is still open at the end of the text or runs into a line
// that begins as a record does.
Stop recordEnd(std::string_view t, size_t& i, size_t& openAt) {
  enum State { FieldStart, Plain, Quoted, QuoteSeen, QuoteSpaces };
  const char* p = t.data();
  const size_t n = t.size();
  // The way the cart writes a line: quoted fields, each closed and followed by
  // a comma or the line's end. Anything else (and the field where it begins)
  // is read the general way below.
  while (i < n && p[i] == '"') {
    size_t j = i + 1;
    while (j < n && !kQuotedStop[static_cast<unsigned char>(p[j])]) ++j;
    if (j == n || p[j] != '"') break;
    const size_t k = j + 1;
    if (k < n && p[k] == ',') {
      i = k + 1;
      continue;
    }
    if (k == n || endsLine(p[k])) {
      i = k;
      return Stop::LineEnd;
    }
    break;
  }
  State s = FieldStart;
  while (i < n) {
    const char c = p[i];
    switch (s) {
      case FieldStart:
        if (c == '"') {
          openAt = i;
          s = Quoted;
        } else if (c == ',') {
          s = FieldStart;
        } else if (endsLine(c)) {
          return Stop::LineEnd;
        } else {
          s = Plain;
        }
        ++i;
        break;
      case Plain:
        while (i < n && !kPlainStop[static_cast<unsigned char>(p[i])]) ++i;
        if (i == n) return Stop::LineEnd;
        if (p[i] != ',') return Stop::LineEnd;
        s = FieldStart;
        ++i;
        break;
      case Quoted:
        while (i < n && !kQuotedStop[static_cast<unsigned char>(p[i])]) ++i;
        if (i == n) return Stop::OpenQuote;
        if (p[i] == '"') {
          s = QuoteSeen;
          ++i;
          break;
        }
        // A line break inside the field.
        if (p[i++] == '\r' && i < n && p[i] == '\n') ++i;
        if (i < n && p[i] == '"' && !quoteBelongsToField(t, i)) return Stop::OpenQuote;
        break;
      case QuoteSeen:
        // A doubled quote, the end of the field, or a quote taken as it is.
        if (endsLine(c)) return Stop::LineEnd;
        s = c == '"' ? Quoted : c == ',' ? FieldStart : c == ' ' ? QuoteSpaces : Quoted;
        ++i;
        break;
      case QuoteSpaces:
        if (endsLine(c)) return Stop::LineEnd;
        s = c == ' ' ? QuoteSpaces : c == ',' ? FieldStart : c == '"' ? QuoteSeen : Quoted;
        ++i;
        break;
    }
  }
  return s == Quoted ? Stop::OpenQuote : Stop::LineEnd;
}
}  // namespace

int64_t firstLineStart(std::string_view text, bool utf8) {
  return utf8 && text.starts_with(kByteOrderMark) ? static_cast<int64_t>(kByteOrderMark.size()) : 0;
}

int64_t lineBreaks(std::string_view text, int64_t from, int64_t to) {
  int64_t breaks = 0;
  const size_t end = std::min(text.size(), static_cast<size_t>(std::max<int64_t>(to, 0)));
  for (size_t i = static_cast<size_t>(std::max<int64_t>(from, 0)); i < end; ++i) {
    if (text[i] == '\n')
      ++breaks;
    else if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
      ++breaks;
  }
  return breaks;
}

int64_t lineNumberAt(std::string_view text, int64_t pos) { return 1 + lineBreaks(text, 0, pos); }

bool isBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; });
}

void scanRecords(std::string_view text, int64_t from, Scan& out) {
  out.error = 0;
  out.openAtEnd = false;
  out.why.clear();
  const size_t n = text.size();
  size_t pos = static_cast<size_t>(std::clamp<int64_t>(from, 0, static_cast<int64_t>(n)));
  out.end = out.resumeAt = static_cast<int64_t>(pos);
  if (const void* nul = std::memchr(text.data() + pos, '\0', n - pos)) {
    const int64_t at = static_cast<const char*>(nul) - text.data();
    out.error = kInvalidRecordDeclaration;
    out.why = "Line " + std::to_string(lineNumberAt(text, at)) + " holds a NUL byte: this is not a text file.";
    return;
  }
  if (n - pos > (1 << 20)) {
    // Room for every line at once, and for the lines the cart appends next:
    // a full list would be copied whole for the first line added to it
    // (room not touched costs no memory).
    size_t breaks = 0;
    for (const char* p = text.data() + pos; (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + n - p)));
         ++p)
      ++breaks;
    const size_t need = out.lines.size() + breaks + 1;
    if (need > out.lines.capacity()) out.lines.reserve(need + need / 16 + 1024);
  }
  size_t lastStart = pos;
  bool lastOpen = false;  // the last line may go on in more bytes
  while (pos < n && text[pos] != kCtrlZ) {
    size_t i = pos, openAt = pos;
    if (recordEnd(text, i, openAt) == Stop::OpenQuote) {
      out.error = kInvalidRecordDeclaration;
      out.openAtEnd = i >= n;
      out.why = "The quoted field that begins on line " +
                std::to_string(lineNumberAt(text, static_cast<int64_t>(openAt))) + " has no closing quote.";
      out.end = out.resumeAt = static_cast<int64_t>(pos);
      return;
    }
    Line line{static_cast<int64_t>(pos), static_cast<int64_t>(i - pos), 0};
    lastOpen = i == n;
    if (i < n && text[i] != kCtrlZ) {
      if (text[i++] == '\r') {
        if (i < n && text[i] == '\n')
          ++i;
        else
          lastOpen = i == n;  // a line feed may follow
      }
    }
    line.next = static_cast<int64_t>(i);
    if (!isBlankLine(text.substr(pos, static_cast<size_t>(line.length)))) out.lines.push_back(line);
    lastStart = pos;
    pos = i;
  }
  out.end = static_cast<int64_t>(pos);
  out.resumeAt = lastOpen ? static_cast<int64_t>(lastStart) : out.end;
}

Scan scan(std::string_view text) {
  Scan out;
  Utf8Check check;
  check.feed(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  out.utf8 = check.complete();
  scanRecords(text, firstLineStart(text, out.utf8), out);
  return out;
}

void split(std::string_view line, size_t count, std::vector<std::string>& fields) {
  fields.resize(count);
  size_t pos = 0;
  for (std::string& field : fields) takeNextField(line, pos, field);
}

void takeNextField(std::string_view line, size_t& pos, std::string& field) {
  const std::string_view text = nextFieldView(line, pos, field);
  if (text.data() != field.data()) field.assign(text);
}

std::string_view nextFieldView(std::string_view line, size_t& pos, std::string& scratch) {
  if (pos != std::string_view::npos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    if (pos == line.size()) pos = std::string_view::npos;
  }
  std::string_view field;
  csv::takeFieldView(line, pos, scratch, field);
  return field;
}

void toFieldText(std::string& field, bool utf8, size_t width) {
  if (utf8 && !isAscii(field)) field = text::fromUtf8(field);
  if (field.size() > width) field.resize(width);
  field.resize(text::trimRight(field).size());
}

}  // namespace delimited

}  // namespace tolve::data
