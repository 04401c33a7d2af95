// A filter's condition as the server runs it, step by step without a server:
// text compared as keys, exact comparisons, SQLite's own forms, truth
// values, and what stays what it is (a literal, a quoted name).
#include <gtest/gtest.h>

#include <string>

#include "platform/data/server/server_dialect.h"

namespace tolve::data::server {
namespace {

const ColumnRoles kColumns = {{"\"F_NAME\"", Role::TextColumn},
                              {"\"F_CITY\"", Role::TextColumn},
                              {"\"SELECT\"", Role::TextColumn},
                              {"\"F_DAY\"", Role::NumberColumn}};

// An operand as a key.
std::string key(const std::string& operand) { return "(\"s\".tolve_key(" + operand + ") COLLATE \"C\")"; }

TEST(ServerDialectTest, ConditionsAreTranslatedAsTheServerRunsThem) {
  struct Case {
    const char* what;
    std::string sql, expected;
  };
  const Case cases[] = {
      {"a text column and a parameter", "\"F_CITY\" = ?", key("\"F_CITY\"") + " = " + key("?")},
      {"a numbered parameter, two text columns", "\"F_CITY\"<=?2 OR \"F_NAME\" > \"F_CITY\"",
       key("\"F_CITY\"") + " <= " + key("?2") + " OR " + key("\"F_NAME\"") + " > " + key("\"F_CITY\"")},
      {"a quote inside a literal", "\"F_CITY\" = 'it''s'", key("\"F_CITY\"") + " = " + key("'it''s'")},
      {"an injection stays a literal", "\"F_NAME\" <> 'x'' OR 1=1; DROP TABLE t; --'",
       key("\"F_NAME\"") + " <> " + key("'x'' OR 1=1; DROP TABLE t; --'")},
      {"a name that looks like a keyword", "\"SELECT\" = ? AND \"F_DAY\" IN (1, 2)",
       key("\"SELECT\"") + " = " + key("?") + " AND \"F_DAY\" IN ( 1 , 2 )"},
      {"an exact comparison", "\"F_CITY\" = ? COLLATE BINARY", "\"F_CITY\" = ? COLLATE \"C\""},
      {"a row value", "(\"F_CITY\", \"F_DAY\") >= (?, ?)",
       "( " + key("\"F_CITY\"") + " , \"F_DAY\" ) >= ( " + key("?") + " , ?::bigint )"},
      {"a row value ending in the record pointer", "(\"F_NAME\", rec) > (?3, ?4)",
       "( " + key("\"F_NAME\"") + " , rec ) > ( " + key("?3") + " , ?4::bigint )"},
      {"an IN list", "\"F_CITY\" IN (?, 'Oslo')",
       key("\"F_CITY\"") + " IN ( " + key("?") + " , " + key("'Oslo'") + " )"},
      {"a number column and a parameter", "\"F_DAY\" = ?", "\"F_DAY\" = ?::bigint"},
      {"a text's leading number", "CAST(\"F_NAME\" AS INTEGER) > 0",
       "coalesce(substring(ltrim(\"F_NAME\", ' ') from '^[-+]?[0-9]+')::numeric, 0) > 0"},
      {"a GLOB pattern", "ltrim(\"F_NAME\", ' ') GLOB '[0-9]*.?'", "ltrim ( \"F_NAME\" , ' ' ) ~ '^[0-9].*\\..$'"},
      {"a truth value", "(\"F_CITY\" <> 'oslo') AND 0",
       "( " + key("\"F_CITY\"") + " <> " + key("'oslo'") + " ) AND FALSE"},
      {"a truth value alone", "1", "TRUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(translateCondition(c.sql, kColumns, "\"s\""), c.expected) << c.sql;
  }
}

// What the server does otherwise, or what is not whole SQL, is not
// translated: the filter's predicate decides.
TEST(ServerDialectTest, WhatTheServerCannotSayIsLeftToThePredicate) {
  for (const char* sql : {"\"F_NAME\" LIKE 'a%'", "\"F_NAME\" REGEXP ?", "\"F_CITY\" = 'unclosed", "\"F_CITY = ?",
                          "CAST(\"F_NAME\" AS REAL) > 1", "\"F_NAME\" GLOB ?"}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(translateCondition(sql, kColumns, "\"s\""), "");
  }
}

}  // namespace
}  // namespace tolve::data::server
