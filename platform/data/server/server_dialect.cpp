// The dialect the shared code writes, as the server runs it: numbered
// parameters, and a filter's condition in three steps (server_dialect.h).
#include "platform/data/server/server_dialect.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/server/server_connection.h"

namespace tolve::data::server {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool isWord(const Token& t, const char* w) { return t.kind == TokenKind::Word && upper(t.text) == w; }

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

// What the rewrite makes of each token besides its text.
struct Marks {
  std::vector<bool> key;      // compared as a key: through the key function
  std::vector<bool> binary;   // the BINARY of an exact comparison: the collation "C"
  std::vector<bool> integer;  // a parameter compared with a number column
  explicit Marks(size_t n) : key(n, false), binary(n, false), integer(n, false) {}
};

// SQLite's own, as the server says it: CAST(<text column> AS INTEGER) takes
// the text's leading number (0 where there is none); GLOB '<pattern>' is a
// match of the whole text. False when the condition holds a form of these
// the server cannot say (another cast of a text, a pattern not a literal).
bool rewriteSqliteForms(std::vector<Token>& tokens, std::vector<Role>& roles) {
  std::vector<Token> rewritten;
  std::vector<Role> kept;
  auto put = [&](Token t, Role r) {
    rewritten.push_back(std::move(t));
    kept.push_back(r);
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (isWord(tokens[i], "CAST") && i + 5 < tokens.size() && tokens[i + 1].kind == TokenKind::Open &&
        roles[i + 2] == Role::TextColumn && isWord(tokens[i + 3], "AS") && tokens[i + 5].kind == TokenKind::Close) {
      if (!isWord(tokens[i + 4], "INTEGER")) return false;
      put({TokenKind::Other,
           "coalesce(substring(ltrim(" + tokens[i + 2].text + ", ' ') from '^[-+]?[0-9]+')::numeric, 0)"},
          Role::Plain);
      i += 5;
      continue;
    }
    if (isWord(tokens[i], "GLOB")) {
      const std::string regex = i + 1 < tokens.size() ? globRegex(tokens[i + 1].text) : std::string();
      if (regex.empty()) return false;
      put({TokenKind::Other, "~ " + regex}, Role::Plain);
      ++i;
      continue;
    }
    if (isWord(tokens[i], "CAST") && i + 2 < tokens.size() && roles[i + 2] == Role::TextColumn) return false;
    put(tokens[i], roles[i]);
  }
  tokens.swap(rewritten);
  roles.swap(kept);
  return true;
}

// The items of a comparison's operand at `at`: the token itself, or a
// parenthesised list's items (read from its end when `backward`); an item
// of more than one token is tokens.size() (never compared as a key).
void operandItems(const std::vector<Token>& tokens, size_t at, bool backward, std::vector<size_t>& items) {
  items.clear();
  if (at >= tokens.size()) return;
  const TokenKind close = backward ? TokenKind::Open : TokenKind::Close;
  const TokenKind open = backward ? TokenKind::Close : TokenKind::Open;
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
        break;
      }
    } else if (depth == 1 && t.kind == TokenKind::Comma) {
      if (item != std::string::npos) items.push_back(item);
      item = std::string::npos;
    } else if (depth == 1) {
      item = item == std::string::npos ? k : tokens.size();
    }
    if (backward ? k == 0 : k + 1 >= tokens.size()) break;
  }
  if (backward) std::reverse(items.begin(), items.end());
}

// Where the right operand of the comparison at `op` ends (its closing
// parenthesis, or itself).
size_t operandEnd(const std::vector<Token>& tokens, size_t op) {
  size_t after = op + 1;
  if (tokens[after].kind != TokenKind::Open) return after;
  int depth = 0;
  for (; after < tokens.size(); ++after) {
    if (tokens[after].kind == TokenKind::Open) ++depth;
    if (tokens[after].kind == TokenKind::Close && --depth == 0) break;
  }
  return after;
}

// The operands of each comparison: a text column compared with a parameter,
// a literal or another text column (also in a row value, or an IN list)
// compares both as keys; "... = ? COLLATE BINARY" compares the stored text
// as it is; a parameter compared with a number column is one (a row value's
// is taken for text otherwise).
Marks markComparisons(const std::vector<Token>& tokens, const std::vector<Role>& roles) {
  Marks marks(tokens.size());
  auto plain = [&](size_t k) {
    return k < tokens.size() && (tokens[k].kind == TokenKind::Param || tokens[k].kind == TokenKind::Text);
  };
  auto role = [&](size_t k) { return k < roles.size() ? roles[k] : Role::Plain; };
  std::vector<size_t> left, right;
  for (size_t i = 1; i + 1 < tokens.size(); ++i) {
    const bool in = isWord(tokens[i], "IN");
    if (tokens[i].kind != TokenKind::Operator && !in) continue;
    operandItems(tokens, i - 1, true, left);
    operandItems(tokens, i + 1, false, right);
    const size_t after = operandEnd(tokens, i);
    if (after + 2 < tokens.size() && isWord(tokens[after + 1], "COLLATE") && isWord(tokens[after + 2], "BINARY")) {
      marks.binary[after + 2] = true;
      continue;
    }
    if (in) {
      if (left.size() == 1 && role(left[0]) == Role::TextColumn) {
        marks.key[left[0]] = true;
        for (size_t k : right)
          if (plain(k)) marks.key[k] = true;
      }
      continue;
    }
    if (left.size() != right.size()) continue;
    for (size_t k = 0; k < left.size(); ++k) {
      const size_t a = left[k], b = right[k];
      if (a >= tokens.size() || b >= tokens.size()) continue;
      const bool textA = role(a) == Role::TextColumn, textB = role(b) == Role::TextColumn;
      if ((textA && (plain(b) || textB)) || (textB && plain(a))) marks.key[a] = marks.key[b] = true;
      if (role(a) == Role::NumberColumn && tokens[b].kind == TokenKind::Param) marks.integer[b] = true;
      if (role(b) == Role::NumberColumn && tokens[a].kind == TokenKind::Param) marks.integer[a] = true;
    }
  }
  return marks;
}

// A bare number standing for a truth value (SQLite's "0", "1"): alone, or
// a whole operand of AND, OR, NOT.
bool isTruthValue(const std::vector<Token>& tokens, size_t i) {
  auto joins = [&](size_t k) {
    return isWord(tokens[k], "AND") || isWord(tokens[k], "OR") || isWord(tokens[k], "NOT");
  };
  const bool opens =
      i == 0 || joins(i - 1) ||
      (tokens[i - 1].kind == TokenKind::Open && (i == 1 || tokens[i - 2].kind == TokenKind::Open || joins(i - 2)));
  return tokens[i].kind == TokenKind::Number && opens &&
         (i + 1 == tokens.size() || tokens[i + 1].kind == TokenKind::Close || isWord(tokens[i + 1], "AND") ||
          isWord(tokens[i + 1], "OR"));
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

bool tokenize(std::string_view sql, std::vector<Token>& out) {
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
      out.push_back({c == '"' ? TokenKind::Name : TokenKind::Text, std::string(sql.substr(start, i - start))});
    } else if (c == '?') {
      ++i;
      while (i < n && std::isdigit(static_cast<unsigned char>(sql[i]))) ++i;
      out.push_back({TokenKind::Param, std::string(sql.substr(start, i - start))});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '.')) ++i;
      out.push_back({TokenKind::Word, std::string(sql.substr(start, i - start))});
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < n && (std::isdigit(static_cast<unsigned char>(sql[i])) || sql[i] == '.')) ++i;
      out.push_back({TokenKind::Number, std::string(sql.substr(start, i - start))});
    } else if (c == '(') {
      out.push_back({TokenKind::Open, "("});
      ++i;
    } else if (c == ')') {
      out.push_back({TokenKind::Close, ")"});
      ++i;
    } else if (c == ',') {
      out.push_back({TokenKind::Comma, ","});
      ++i;
    } else if (c == '=' || c == '<' || c == '>' || c == '!') {
      ++i;
      if (i < n && (sql[i] == '=' || sql[i] == '>')) ++i;
      out.push_back({TokenKind::Operator, std::string(sql.substr(start, i - start))});
    } else {
      ++i;
      out.push_back({TokenKind::Other, std::string(sql.substr(start, 1))});
    }
  }
  return true;
}

bool classify(const std::vector<Token>& tokens, const ColumnRoles& columns, std::vector<Role>& roles) {
  roles.assign(tokens.size(), Role::Plain);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (isWord(t, "REGEXP") || isWord(t, "LIKE")) return false;
    if (t.kind == TokenKind::Name) {
      const auto column = columns.find(t.text);
      if (column != columns.end()) roles[i] = column->second;
    }
    if (isWord(t, "REC")) roles[i] = Role::NumberColumn;
  }
  return true;
}

std::string rewrite(std::vector<Token> tokens, std::vector<Role> roles, std::string_view quotedSchema) {
  if (!rewriteSqliteForms(tokens, roles)) return {};
  const Marks marks = markComparisons(tokens, roles);
  std::string out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    std::string piece = tokens[i].text;
    if (marks.binary[i]) piece = "\"C\"";
    if (marks.key[i]) piece = keyExpression(quotedSchema, piece);
    if (marks.integer[i]) piece += "::bigint";
    if (isTruthValue(tokens, i)) piece = tokens[i].text == "0" ? "FALSE" : "TRUE";
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

std::string translateCondition(std::string_view sql, const ColumnRoles& columns, std::string_view quotedSchema) {
  std::vector<Token> tokens;
  std::vector<Role> roles;
  if (!tokenize(sql, tokens) || !classify(tokens, columns, roles)) return {};
  return rewrite(std::move(tokens), std::move(roles), quotedSchema);
}

std::string ServerConnection::condition(const std::string& sql, bool) const {
  ColumnRoles columns;
  for (const Field& f : im_.self->fields()) {
    const auto at = static_cast<size_t>(f.index);
    if (detail::isTextField(f))
      columns.emplace(im_.columns[at], Role::TextColumn);
    else if (im_.numeric[at])
      columns.emplace(im_.columns[at], Role::NumberColumn);
  }
  return translateCondition(sql, columns, schema);
}

}  // namespace tolve::data::server
