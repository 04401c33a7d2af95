// The dialect the shared code writes, as the server runs it: numbered
// parameters, and a filter's condition with its text comparisons made
// through the key function (case-insensitive, trailing spaces ignored, in
// the program's order).
#include <algorithm>
#include <cctype>
#include <string_view>
#include <string>
#include <vector>

#include "platform/data/server/server_connection.h"

namespace tolve::data::server {

namespace {

enum class Kind { Name, Text, Param, Word, Number, Open, Close, Comma, Operator, Other };

struct Token {
  Kind kind;
  std::string text;
};

// Splits SQL into tokens; false when a quote is not closed.
bool tokenize(const std::string& sql, std::vector<Token>& out) {
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (c == '"' || c == '\'') {
      ++i;
      for (;;) {
        if (i >= n) return false;
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out.push_back({c == '"' ? Kind::Name : Kind::Text, sql.substr(start, i - start)});
    } else if (c == '?') {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      out.push_back({Kind::Param, sql.substr(start, i - start)});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '.')) ++i;
      out.push_back({Kind::Word, sql.substr(start, i - start)});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < n && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      out.push_back({Kind::Number, sql.substr(start, i - start)});
    } else if (c == '(') {
      out.push_back({Kind::Open, "("});
      ++i;
    } else if (c == ')') {
      out.push_back({Kind::Close, ")"});
      ++i;
    } else if (c == ',') {
      out.push_back({Kind::Comma, ","});
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      ++i;
      if (i < n && (sql[i] == '=' || sql[i] == '>')) ++i;
      out.push_back({Kind::Operator, sql.substr(start, i - start)});
    } else {
      ++i;
      out.push_back({Kind::Other, sql.substr(start, 1)});
    }
  }
  return true;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool isWord(const Token& t, const char* w) { return t.kind == Kind::Word && upper(t.text) == w; }

// A GLOB pattern (a literal) as a POSIX regular expression literal: "*" any
// run, "?" one character, "[...]" a set, the rest as it is. "" when it is not
// a plain literal.
std::string globRegex(const std::string& literal) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return {};
  const std::string pattern = literal.substr(1, literal.size() - 2);
  std::string out = "'^";
  bool inSet = false;
  for (char c : pattern) {
    if (inSet) {
      out += c;
      if (c == ']') inSet = false;
    } else if (c == '*') {
      out += ".*";
    } else if (c == '?') {
      out += '.';
    } else if (c == '[') {
      out += c;
      inSet = true;
    } else if (std::string_view("\\.^$+(){}|").find(c) != std::string_view::npos) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "$'";
}

}  // namespace

std::string numberedSql(const std::string& sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 8);
  int largest = 0;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const char c = sql[i];
    if (c == '"' || c == '\'') {
      // A quoted name or literal, copied whole.
      size_t j = i + 1;
      while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c))) j += sql[j] == c ? 2 : 1;
      out.append(sql, i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (c == '?') {
      size_t j = i + 1;
      int number = 0;
      while (j < n && std::isdigit(static_cast<unsigned char>(sql[j]))) number = number * 10 + (sql[j++] - '0');
      if (j == i + 1) number = largest + 1;
      if (number > largest) largest = number;
      out += "$" + std::to_string(number);
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  count = largest;
  return out;
}

// The text comparisons of a filter's condition go through the key function:
// a text field's column compared with a parameter or a literal (also in a
// row value, or an IN list) compares both as keys; "COLLATE BINARY" (an exact
// comparison) compares the stored text as it is. What the server has no
// equal of (GLOB, a text taken as a number) leaves the condition to the
// predicate: "" then.
std::string ServerConnection::condition(const std::string& sql, bool) const {
  std::vector<Token> tokens;
  if (!tokenize(sql, tokens)) return {};
  std::vector<bool> isTextColumn(tokens.size(), false), isNumberColumn(tokens.size(), false);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Kind::Word && (isWord(t, "REGEXP") || isWord(t, "LIKE"))) return {};
    if (t.kind == Kind::Name)
      for (const Field& f : im_.self->fields())
        if (im_.columns[static_cast<size_t>(f.index)] == t.text) {
          if (detail::isTextField(f))
            isTextColumn[i] = true;
          else if (im_.numeric[static_cast<size_t>(f.index)])
            isNumberColumn[i] = true;
        }
    if (isWord(t, "rec")) isNumberColumn[i] = true;
  }
  // SQLite's own, as the server says it: CAST(<text column> AS INTEGER) takes
  // the text's leading number (0 where there is none); GLOB '<pattern>' is
  // a match of the whole text.
  {
    std::vector<Token> rewritten;
    std::vector<bool> text, number;
    for (size_t i = 0; i < tokens.size(); ++i) {
      if (isWord(tokens[i], "CAST") && i + 5 < tokens.size() && tokens[i + 1].kind == Kind::Open &&
          isTextColumn[i + 2] && isWord(tokens[i + 3], "AS") && tokens[i + 5].kind == Kind::Close) {
        if (!isWord(tokens[i + 4], "INTEGER")) return {};
        rewritten.push_back({Kind::Other, "coalesce(substring(ltrim(" + tokens[i + 2].text +
                                              ", ' ') from '^[-+]?[0-9]+')::numeric, 0)"});
        text.push_back(false);
        number.push_back(false);
        i += 5;
        continue;
      }
      if (isWord(tokens[i], "GLOB")) {
        const std::string regex = i + 1 < tokens.size() ? globRegex(tokens[i + 1].text) : std::string();
        if (regex.empty()) return {};
        rewritten.push_back({Kind::Other, "~ " + regex});
        text.push_back(false);
        number.push_back(false);
        ++i;
        continue;
      }
      if (isWord(tokens[i], "CAST") && i + 2 < tokens.size() && isTextColumn[i + 2]) return {};
      rewritten.push_back(tokens[i]);
      text.push_back(isTextColumn[i]);
      number.push_back(isNumberColumn[i]);
    }
    tokens.swap(rewritten);
    isTextColumn.swap(text);
    isNumberColumn.swap(number);
  }

  // The operands of each comparison: a single token, or a parenthesised list.
  std::vector<std::string> wrapped(tokens.size());
  std::vector<bool> wrap(tokens.size(), false), binary(tokens.size(), false), integer(tokens.size(), false);
  auto operand = [&](size_t at, bool backward, std::vector<size_t>& items) {
    items.clear();
    if (at >= tokens.size()) return;
    const Kind close = backward ? Kind::Open : Kind::Close;
    const Kind open = backward ? Kind::Close : Kind::Open;
    if (tokens[at].kind != open) {
      items.push_back(at);
      return;
    }
    int depth = 0;
    size_t item = std::string::npos;
    for (size_t k = at;; k = backward ? k - 1 : k + 1) {
      const Token& t = tokens[k];
      if (t.kind == open) {
        ++depth;
      } else if (t.kind == close) {
        if (--depth == 0) {
          if (item != std::string::npos) items.push_back(item);
          return;
        }
      } else if (depth == 1 && t.kind == Kind::Comma) {
        if (item != std::string::npos) items.push_back(item);
        item = std::string::npos;
        continue;
      } else if (depth == 1) {
        // An item of more than one token is not compared as a key.
        item = item == std::string::npos ? k : tokens.size();
      }
      if (backward ? k == 0 : k + 1 >= tokens.size()) return;
    }
  };
  auto plain = [&](size_t k) {
    return k < tokens.size() && (tokens[k].kind == Kind::Param || tokens[k].kind == Kind::Text);
  };
  std::vector<size_t> left, right;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const bool in = isWord(tokens[i], "IN");
    if (tokens[i].kind != Kind::Operator && !in) continue;
    if (i == 0 || i + 1 >= tokens.size()) continue;
    operand(i - 1, true, left);
    std::reverse(left.begin(), left.end());  // found from its end
    operand(i + 1, false, right);
    // An exact comparison: "... = ? COLLATE BINARY".
    size_t after = i + 1;
    if (tokens[after].kind == Kind::Open) {
      int depth = 0;
      for (; after < tokens.size(); ++after) {
        if (tokens[after].kind == Kind::Open) ++depth;
        if (tokens[after].kind == Kind::Close && --depth == 0) break;
      }
    }
    const bool exact =
        after + 2 < tokens.size() && isWord(tokens[after + 1], "COLLATE") && isWord(tokens[after + 2], "BINARY");
    if (exact) {
      binary[after + 2] = true;
      continue;
    }
    if (in) {
      if (left.size() == 1 && left[0] < tokens.size() && isTextColumn[left[0]]) {
        wrap[left[0]] = true;
        for (size_t k : right)
          if (plain(k)) wrap[k] = true;
      }
      continue;
    }
    if (left.size() != right.size()) continue;
    for (size_t k = 0; k < left.size(); ++k) {
      const size_t a = left[k], b = right[k];
      if (a >= tokens.size() || b >= tokens.size()) continue;
      if ((isTextColumn[a] && (plain(b) || isTextColumn[b])) || (isTextColumn[b] && plain(a))) {
        wrap[a] = true;
        wrap[b] = true;
      }
      // A parameter compared with a number column is one (a row value's is taken for text otherwise).
      if (isNumberColumn[a] && tokens[b].kind == Kind::Param) integer[b] = true;
      if (isNumberColumn[b] && tokens[a].kind == Kind::Param) integer[a] = true;
    }
  }
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    std::string piece = t.text;
    if (binary[i]) piece = "\"C\"";
    if (wrap[i]) piece = keyExpression(schema, piece);
    if (integer[i]) piece += "::bigint";
    // A bare number standing for a truth value (SQLite's "0", "1").
    auto joins = [&](size_t k) {
      return isWord(tokens[k], "AND") || isWord(tokens[k], "OR") || isWord(tokens[k], "NOT");
    };
    const bool opens =
        i == 0 || joins(i - 1) ||
        (tokens[i - 1].kind == Kind::Open && (i == 1 || tokens[i - 2].kind == Kind::Open || joins(i - 2)));
    if (t.kind == Kind::Number && opens &&
        (i + 1 == tokens.size() || tokens[i + 1].kind == Kind::Close || isWord(tokens[i + 1], "AND") ||
         isWord(tokens[i + 1], "OR")))
      piece = t.text == "0" ? "FALSE" : "TRUE";
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

}  // namespace tolve::data::server
