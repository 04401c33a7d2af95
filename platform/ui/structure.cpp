#include "platform/ui/structure.h"

#include <cctype>

#include "platform/values/text.h"

namespace tolve::ui {

namespace {

bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct Line {
  std::string text;
  int number = 0;
};

// Splits into logical lines: comments and blank lines dropped, "\" continuations joined.
std::vector<Line> logicalLines(std::string_view text) {
  std::vector<Line> out;
  std::string pending;
  int pendingLine = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
      if (end == text.size()) break;
      continue;
    }
    raw.remove_prefix(first);
    if (pending.empty() && (raw[0] == '!' || raw[0] == '#')) {
      if (end == text.size()) break;
      continue;
    }
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
    if (pending.empty()) pendingLine = lineNo;
    if (!raw.empty() && raw.back() == '\\') {
      raw.remove_suffix(1);
      pending.append(raw);
      pending.push_back(' ');
    } else {
      pending.append(raw);
      out.push_back({std::move(pending), pendingLine});
      pending.clear();
    }
    if (end == text.size()) break;
  }
  if (!pending.empty()) out.push_back({std::move(pending), pendingLine});
  return out;
}

class LineParser {
 public:
  LineParser(const Line& line, std::string_view where) : s_(line.text), line_(line.number), where_(where) {}

  Record parse() {
    Record r;
    r.line = line_;
    skipSpace();
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      size_t start = pos_;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      if (pos_ - start > 9) fail("control number too large");
      r.number = std::stoi(std::string(s_.substr(start, pos_ - start)));
      if (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])))
        fail("a number must be followed by a space and the kind");
      skipSpace();
    }
    if (pos_ >= s_.size() || !isWordStart(s_[pos_])) fail("expected a kind");
    r.kind = text::upper(word());
    skipSpace();
    if (pos_ < s_.size() && s_[pos_] == '"') {
      r.text = quoted();
      skipSpace();
    }
    while (pos_ < s_.size()) {
      if (!isWordStart(s_[pos_])) fail(std::string("unexpected \"") + s_[pos_] + "\"");
      Attribute a;
      a.name = text::upper(word());
      if (pos_ < s_.size() && s_[pos_] == '(') {
        ++pos_;
        a.hasArgs = true;
        a.args = args();
      }
      r.attributes.push_back(std::move(a));
      if (pos_ < s_.size() && !std::isspace(static_cast<unsigned char>(s_[pos_])))
        fail(std::string("unexpected \"") + s_[pos_] + "\" after an attribute");
      skipSpace();
    }
    return r;
  }

 private:
  [[noreturn]] void fail(const std::string& what) { throw StructureError(std::string(where_), line_, what); }

  void skipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }

  std::string_view word() {
    size_t start = pos_;
    while (pos_ < s_.size() && isWordChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  std::string quoted() {
    std::string out;
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= s_.size()) fail("text without its closing quote");
      char c = s_[pos_++];
      if (c == '"') {
        if (pos_ < s_.size() && s_[pos_] == '"') {
          out.push_back('"');
          ++pos_;
          continue;
        }
        return out;
      }
      out.push_back(c);
    }
  }

  std::vector<std::string> args() {
    std::vector<std::string> out;
    for (;;) {
      skipSpace();
      std::string arg;
      if (pos_ < s_.size() && s_[pos_] == '"') {
        arg = quoted();
        skipSpace();
      } else {
        size_t start = pos_;
        int depth = 0;
        while (pos_ < s_.size()) {
          char c = s_[pos_];
          if (c == '"') fail("a quote inside an argument");
          if (c == '(') ++depth;
          if (c == ')' && depth-- == 0) break;
          if (c == ',' && depth == 0) break;
          ++pos_;
        }
        std::string_view v = s_.substr(start, pos_ - start);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        arg.assign(v);
      }
      if (pos_ >= s_.size()) fail("attribute without its closing parenthesis");
      out.push_back(std::move(arg));
      char c = s_[pos_++];
      if (c == ')') return out;
      if (c != ',') fail(std::string("unexpected \"") + c + "\" in an argument list");
    }
  }

  std::string_view s_;
  size_t pos_ = 0;
  int line_;
  std::string_view where_;
};

}  // namespace

const Attribute* Record::attribute(std::string_view name) const {
  const std::string want = text::upper(name);
  for (const Attribute& a : attributes)
    if (a.name == want) return &a;
  return nullptr;
}

namespace {
std::string errorText(const std::string& where, int line, const std::string& what) {
  std::string out = where;
  if (line > 0) out.append(":").append(std::to_string(line));
  out.append(": ").append(what);
  return out;
}
}  // namespace

StructureError::StructureError(const std::string& where, int line, const std::string& what)
    : std::runtime_error(errorText(where, line, what)), line_(line) {}

std::vector<Record> parseStructure(std::string_view text, std::string_view where,
                                   const std::function<bool(std::string_view kind)>& isContainer) {
  std::vector<Record> top;
  // Open containers, innermost last; each entry points into its parent's children.
  std::vector<Record*> open;
  for (const Line& line : logicalLines(text)) {
    Record r = LineParser(line, where).parse();
    if (r.kind == "END") {
      if (r.number || r.text || !r.attributes.empty())
        throw StructureError(std::string(where), r.line, "END takes nothing after it");
      if (open.empty()) throw StructureError(std::string(where), r.line, "END without an open structure");
      open.pop_back();
      continue;
    }
    std::vector<Record>& into = open.empty() ? top : open.back()->children;
    into.push_back(std::move(r));
    if (isContainer(into.back().kind)) open.push_back(&into.back());
  }
  if (!open.empty())
    throw StructureError(std::string(where), open.back()->line, open.back()->kind + " without its END");
  return top;
}

}  // namespace tolve::ui
