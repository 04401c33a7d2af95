#pragma once
// The query plans of the reads a record file's connection runs while a body
// runs: for tests that a list reads only the rows it shows, through an index,
// and never scans the file. The caller holds the file open around the body,
// so that the windows the body opens read on the same connection. A file on
// a server has none: the body runs, and no plan is read.
//
//   AcquireFile(MAIL);
//   const auto plans = readPlansWhile(MAIL, [&] { call(script, "BrowseLevels"); });
//   ReleaseFile(MAIL);
//   for (const auto& [sql, plan] : plans) EXPECT_NE(plan.find("X_LEVELS_KEYLEVEL"), std::string::npos) << sql;
#include <sqlite3.h>

#include <functional>
#include <map>
#include <string>

#include "platform/data/record_file.h"
#include "platform/data/sqlite/sqlite_engine.h"

namespace tolve::testing {

// Each SELECT the connection ran, by its text, with its plan's details ("; " between steps).
inline std::map<std::string, std::string> readPlansWhile(data::RecordFile& file, const std::function<void()>& body) {
  std::map<std::string, std::string> plans;
  sqlite3* db = data::sqlite::handle(file);
  if (!db) {
    // A file on a server: no SQLite plans to read (the body still runs).
    body();
    return plans;
  }
  sqlite3_trace_v2(
      db, SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
          if (std::string(sql).rfind("SELECT", 0) == 0)
            (*static_cast<std::map<std::string, std::string>*>(context))[sql];
        return 0;
      },
      &plans);
  body();
  sqlite3_trace_v2(db, 0, nullptr, nullptr);
  for (auto& [sql, plan] : plans) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &s, nullptr) != SQLITE_OK) {
      plan = sqlite3_errmsg(db);
      continue;
    }
    while (sqlite3_step(s) == SQLITE_ROW)
      plan += reinterpret_cast<const char*>(sqlite3_column_text(s, 3)) + std::string("; ");
    sqlite3_finalize(s);
  }
  return plans;
}

}  // namespace tolve::testing
