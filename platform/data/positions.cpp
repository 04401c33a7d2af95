// Positions and keyset orders: what every engine shares of reading in order.
#include <string>
#include <vector>

#include "platform/data/record_file_impl.h"
#include "platform/values/text.h"

namespace tolve::data {

using detail::Term;

// ---- Positions ------------------------------------------------------------------

namespace detail {

namespace {
// Writes the eight bytes highest first, whatever the machine's byte order: 258 becomes six zero
// bytes, then 1 and 2. The cast to unsigned keeps a negative number's bits, which getInt() turns
// back.
void putInt(std::string& out, int64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((static_cast<uint64_t>(v) >> shift) & 0xFF));
}
// With fewer than eight bytes left it returns false and leaves `at` and `v` as they were.
bool getInt(std::string_view in, size_t& at, int64_t& v) {
  if (at + 8 > in.size()) return false;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u = (u << 8) | static_cast<unsigned char>(in[at + static_cast<size_t>(i)]);
  at += 8;
  v = static_cast<int64_t>(u);
  return true;
}
}  // namespace

std::string encodePosition(int order, const std::vector<SqlValue>& values, int64_t rec) {
  std::string out;
  encodePositionInto(out, order, values, rec);
  return out;
}

// Layout: 'K', one byte of order, one byte of count, the tagged values, then the record number in
// eight bytes. Order and count must therefore fit in 0 to 255. `out` is emptied first, so a caller
// can reuse one string.
void encodePositionInto(std::string& out, int order, const std::vector<SqlValue>& values, int64_t rec) {
  out.clear();
  out.push_back('K');
  out.push_back(static_cast<char>(order));
  out.push_back(static_cast<char>(values.size()));
  std::string held;
  for (const SqlValue& v : values) {
    if (const auto* s = std::get_if<std::string>(&v)) {
      // 'T' the program's text (as positions have always held it), 'U' text
      // at rest that the program's would not hold whole.
      const bool whole = text::isAscii(*s) || text::assignFromStoredText(held, *s);
      // `held` is filled only for text that is not ASCII, so ASCII must be taken from `*s` here.
      const std::string& kept = text::isAscii(*s) || !whole ? *s : held;
      out.push_back(whole ? 'T' : 'U');
      // The length takes two bytes, high one first (300 is 1, 44), so a text may have at most
      // 65535 bytes.
      out.push_back(static_cast<char>((kept.size() >> 8) & 0xFF));
      out.push_back(static_cast<char>(kept.size() & 0xFF));
      out += kept;
    } else {
      out.push_back('I');
      // A value that is neither text nor an integer is written as 0 and decodes as the integer 0.
      putInt(out, std::holds_alternative<int64_t>(v) ? std::get<int64_t>(v) : 0);
    }
  }
  putInt(out, rec);
}

// Each length is checked before its bytes are read. On false, `order` and `values` may already
// hold part of the position, so the caller must not use them.
bool decodePosition(std::string_view in, int& order, std::vector<SqlValue>& values, int64_t& rec) {
  values.clear();
  if (in.size() < 3 || in[0] != 'K') return false;
  order = static_cast<unsigned char>(in[1]);
  const size_t count = static_cast<unsigned char>(in[2]);
  size_t at = 3;
  for (size_t i = 0; i < count; ++i) {
    if (at >= in.size()) return false;
    const char tag = in[at++];
    if (tag == 'T' || tag == 'U') {
      if (at + 2 > in.size()) return false;
      const size_t len =
          (static_cast<size_t>(static_cast<unsigned char>(in[at])) << 8) | static_cast<unsigned char>(in[at + 1]);
      at += 2;
      if (at + len > in.size()) return false;
      const std::string_view value = in.substr(at, len);
      std::string stored;
      if (tag == 'T')
        text::appendStoredText(stored, value);
      else
        stored.assign(value);
      values.emplace_back(std::move(stored));
      at += len;
    } else if (tag == 'I') {
      int64_t v = 0;
      if (!getInt(in, at, v)) return false;
      values.emplace_back(v);
    } else {
      return false;
    }
  }
  if (!getInt(in, at, rec) || rec <= 0) return false;
  // A position kept in a fixed-width text is padded: the padding is not part of it.
  for (; at < in.size(); ++at)
    if (in[at] != ' ' && in[at] != '\0') return false;
  return true;
}

// ---- Keyset conditions ----------------------------------------------------------

std::string keysetCondition(const std::vector<Term>& terms, size_t count, bool forward, bool inclusive) {
  // Groups of consecutive terms whose comparison goes the same way, so each
  // group is one row-value comparison an index range can serve.
  struct Group {
    size_t first, last;
    bool greater;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < count; ++i) {
    // Ascending terms read forward and descending ones read backward both go on to greater values.
    const bool greater = forward != terms[i].descending;
    if (groups.empty() || groups.back().greater != greater)
      groups.push_back({i, i, greater});
    else
      groups.back().last = i;
  }
  // Parameters are numbered by the term's place from ?1, so a group's repeated tuple uses the same
  // bound values.
  auto tuple = [&](const Group& g, bool params) {
    std::string s = "(";
    for (size_t i = g.first; i <= g.last; ++i) {
      if (i > g.first) s += ",";
      s += params ? terms[i].param("?" + std::to_string(i + 1)) : terms[i].column;
    }
    return s + ")";
  };
  std::string out;
  std::string closing;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    const Group& g = groups[gi];
    const std::string op = g.greater ? ">" : "<";
    if (gi + 1 == groups.size()) {
      out += tuple(g, false) + op + (inclusive ? "=" : "") + tuple(g, true);
    } else {
      // With a ascending and b descending, read forward, the result is (a)>=(?1) AND ((a)>(?1) OR
      // ((b)<(?2))), if param() adds nothing. The leading bound is implied by the rest, but gives
      // an index one plain range.
      out += tuple(g, false) + op + "=" + tuple(g, true) + " AND (" + tuple(g, false) + op + tuple(g, true) + " OR (";
      closing += "))";
    }
  }
  return out + closing;
}

// Splits the condition into ranges that do not overlap, the longest shared prefix first: for a, b
// ascending, a=?1 AND b>?2, then a>?1. Run in that order they follow the reading order. Only the
// first can include the position itself.
std::vector<std::string> keysetRanges(const std::vector<Term>& terms, size_t count, bool forward, bool inclusive) {
  std::vector<std::string> out;
  for (size_t last = count; last-- > 0;) {
    std::string range;
    for (size_t i = 0; i < last; ++i)
      range += terms[i].column + "=" + terms[i].param("?" + std::to_string(i + 1)) + " AND ";
    const bool greater = forward != terms[last].descending;
    range += terms[last].column + (greater ? ">" : "<") + (inclusive && last + 1 == count ? "=" : "") +
             terms[last].param("?" + std::to_string(last + 1));
    out.push_back(std::move(range));
  }
  return out;
}

// Uses the same direction test as the conditions above; the two must agree, or reading on would
// skip or repeat records.
std::string orderBy(const std::vector<Term>& terms, bool forward) {
  std::string out;
  for (const Term& t : terms) {
    if (!out.empty()) out += ",";
    out += t.column + ((forward != t.descending) ? " ASC" : " DESC");
  }
  return out;
}

}  // namespace detail

}  // namespace tolve::data
