#pragma once
// The product information file's text source and how it becomes the one PLF
// record. The source (UTF-8):
//
//   # a comment
//   ProductName = Tolve
//   CompanyName = ...            (any field of PLF by its label)
//   [Need]                       (a memo: every line up to the next [section])
//   text...
//
// A memo is shown in windows that wrap it at their own width, so the lines of
// a paragraph are joined into one line; a blank line between paragraphs is
// kept, and a line that begins with a blank starts a new line as written.
//
// A key that is not a field of PLF, a section that is not a memo, a value too
// long for its field or a memo too long are errors: nothing is cut to fit.
#include <map>
#include <string>
#include <string_view>

namespace tolve::mkplf {

struct ProductSource {
  std::map<std::string, std::string> fields;  // upper-case label -> value (UTF-8)
  std::map<std::string, std::string> memos;   // upper-case label -> text (UTF-8)
};

// Parses and checks the source against PLF's record; on failure returns false
// with `error` naming the line.
bool parseProductSource(std::string_view text, ProductSource& out, std::string& error);

// Creates (replaces) the file at `path` (its name must be PLF.TPS) holding one
// record made of the source. On failure returns false with `error`.
bool writeProductFile(const ProductSource& source, const std::string& path, std::string& error);

}  // namespace tolve::mkplf
