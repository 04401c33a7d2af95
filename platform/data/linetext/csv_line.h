#pragma once
// The comma-separated line format, shared by the line-text driver (which must
// know where a line ends) and the line engine (which builds and splits lines):
//  - fields are separated by single commas;
//  - a field that begins with a double quote is quoted: inside it a doubled
//    quote stands for one quote, and commas and line breaks belong to the field;
//    it ends at a quote followed by a comma or by the end of the line (spaces
//    between them allowed). Any other quote inside it is taken as it is, so
//    files whose quotes were never doubled still read back whole in most cases;
//  - any other field ends at the next comma.
#include <cstddef>
#include <string>
#include <string_view>

namespace tolve::data::csv {

// Where a line of the file ends: fed the bytes of a line one at a time, it tells
// whether a line break (or a Ctrl+Z) there is inside a quoted field.
class QuoteTracker {
 public:
  void reset() { state_ = FieldStart; }
  void feed(char c) {  // inline: it runs once per byte of a file
    switch (state_) {
      case FieldStart:
        state_ = c == '"' ? Quoted : c == ',' ? FieldStart : Plain;
        break;
      case Plain:
        if (c == ',') state_ = FieldStart;
        break;
      case Quoted:
        if (c == '"') state_ = QuoteSeen;
        break;
      case QuoteSeen:
        // A doubled quote, the end of the field, or a quote taken as it is.
        state_ = c == '"' ? Quoted : c == ',' ? FieldStart : c == ' ' ? QuoteSpaces : Quoted;
        break;
      case QuoteSpaces:
        state_ = c == ' ' ? QuoteSpaces : c == ',' ? FieldStart : c == '"' ? QuoteSeen : Quoted;
        break;
    }
  }
  // A quoted field is open: a line break or Ctrl+Z here belongs to it. (After
  // a quote, with or without spaces, the end of the line closes the field.)
  bool open() const { return state_ == Quoted; }

 private:
  enum State { FieldStart, Plain, Quoted, QuoteSeen, QuoteSpaces };
  State state_ = FieldStart;
};

// Appends value between double quotes, each quote inside it doubled.
void appendQuoted(std::string& line, std::string_view value);
// True when a bare field of this text would not read back as written: it holds
// a comma, a quote at its start, a line break or a Ctrl+Z.
bool needsQuotes(std::string_view value);

// The kinds takeField returns.
constexpr int kNoField = 0, kQuotedField = 1, kPlainField = 2;

// Takes the field of `line` that starts at `pos` (0-based) into `out`; `pos`
// moves to the next field, or to npos when the line has no more. Returns
// kNoField when `pos` is npos or the rest of the line is only spaces (pos
// becomes npos), else the field's kind. A quoted field without its closing
// quote runs to the end of the line without trailing spaces.
int takeField(std::string_view line, size_t& pos, std::string& out);
// The quoted field at `pos` when a quote right before a comma closes it (as
// most fields are written): its text, a part of `line`, and `pos` past the
// comma. False, with nothing moved, for any other field.
inline bool takeClosedField(std::string_view line, size_t& pos, std::string_view& field) {
  if (pos >= line.size() || line[pos] != '"') return false;
  const size_t q = line.find('"', pos + 1);
  if (q == std::string_view::npos || q + 1 >= line.size() || line[q + 1] != ',') return false;
  field = line.substr(pos + 1, q - pos - 1);
  pos = q + 2;
  return true;
}
// As takeField, copying only where it must: `out` is the field's text as a
// part of `line` where the line holds it as it stands (a plain field, or a
// quoted one without a doubled quote or a quote taken in its text), else
// `scratch`, which then holds it.
int takeFieldView(std::string_view line, size_t& pos, std::string& scratch, std::string_view& out);

}  // namespace tolve::data::csv
