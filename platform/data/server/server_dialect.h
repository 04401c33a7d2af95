#pragma once
// A filter's condition, written in the dialect the shared code speaks
// (storage.h), as the server runs it: each text comparison made through the
// key function (case-insensitive, trailing spaces ignored, in the program's
// order), an exact one ("COLLATE BINARY") under the collation "C", SQLite's
// own forms (a text's leading number, GLOB) in the server's words. Three
// steps, each a function of its own so that a table of cases can test them
// without a server: tokenize (the text into tokens; a literal or a quoted
// name stays one token, so that nothing inside it is ever read as SQL),
// classify (which tokens are a text column, which a number column), rewrite
// (the server's SQL). What the server has no equal of gives "": the caller
// then leaves the condition to the filter's predicate.
//
//   const ColumnRoles columns = {{"\"F_CITY\"", Role::TextColumn}, {"\"F_DAY\"", Role::NumberColumn}};
//   translateCondition("\"F_CITY\" = ?", columns, "\"tolve\"");
//   // ("tolve".tolve_key("F_CITY") COLLATE "C") = ("tolve".tolve_key(?) COLLATE "C")
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tolve::data::server {

enum class TokenKind : uint8_t { Name, Text, Param, Word, Number, Open, Close, Comma, Operator, Other };

struct Token {
  TokenKind kind;
  std::string text;  // as written ("'it''s'", "\"F_NAME\"", "?2", ">=")
};

// What a token stands for in a comparison.
enum class Role : uint8_t { Plain, TextColumn, NumberColumn };

// A file's columns by their quoted names: a text field's, a number field's
// (a field of neither, a blob, is left out).
using ColumnRoles = std::map<std::string, Role, std::less<>>;

// The SQL as tokens; false when a quote is not closed.
bool tokenize(std::string_view sql, std::vector<Token>& out);

// Each token's role (the record pointer `rec` is a number column); false
// when the condition asks what the server does otherwise (LIKE, REGEXP).
bool classify(const std::vector<Token>& tokens, const ColumnRoles& columns, std::vector<Role>& roles);

// The classified condition as the server runs it; "" when it cannot be.
std::string rewrite(std::vector<Token> tokens, std::vector<Role> roles, std::string_view quotedSchema);

// The three steps in turn.
std::string translateCondition(std::string_view sql, const ColumnRoles& columns, std::string_view quotedSchema);

}  // namespace tolve::data::server
