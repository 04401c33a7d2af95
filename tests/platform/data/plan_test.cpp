// Every read of a view walks an index from its anchor: no sort, no scan of the
// whole table, so a page costs the same on any size of file.
#include <set>

#include <sqlite3.h>

#include "fixture.h"

namespace tolve::data::testing {
namespace {

int collect(unsigned, void* context, void* statement, void*) {
  auto* seen = static_cast<std::set<std::string>*>(context);
  if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
    if (std::string(sql).rfind("SELECT", 0) == 0) seen->insert(sql);
  return 0;
}

std::string planOf(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
  std::string plan;
  while (s && sqlite3_step(s) == SQLITE_ROW)
    plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))) + "; ";
  sqlite3_finalize(s);
  return plan;
}

using PlanTest = DataTest;

TEST_F(PlanTest, PagesAndLocatesUseTheKeysIndexes) {
  TOLVE_SQLITE_ONLY("query plans");
  People f;
  createOpen(f);
  for (int i = 0; i < 30; ++i)
    addPerson(f, std::to_string(i % 7), std::string(1, static_cast<char>('a' + i % 3)), i % 4, "", "1.00");
  std::set<std::string> seen;
  sqlite3_trace_v2(f.handle(), SQLITE_TRACE_STMT, collect, &seen);
  for (Key* key : {static_cast<Key*>(nullptr), &f.ByName, &f.ByDayDesc, &f.ByCode, &f.ByCityAmount}) {
    View v(f);
    v.setOrder(key);
    ASSERT_EQ(v.open(), 0);
    for (bool quick : {false, true}) {
      f.send(quick ? "QUICKSCAN=on" : "QUICKSCAN=off");
      ASSERT_EQ(v.setStart(), 0);
      v.next();
      v.next();
      const std::string position = v.position();
      v.previous();
      v.reset(position);
      v.next();
      v.reset(position);
      v.previous();
      v.setAt();
      v.next();
      v.setAt();
      v.previous();
    }
    if (key) {
      f.get(*key);
    }
  }
  sqlite3_trace_v2(f.handle(), 0, nullptr, nullptr);
  ASSERT_GT(seen.size(), 20u);
  for (const std::string& sql : seen) {
    if (sql.find("count(") != std::string::npos) continue;
    const std::string plan = planOf(f.handle(), sql);
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    // Record order walks the table itself, which is in pointer order.
    const bool indexed = plan.find("USING INDEX") != std::string::npos ||
                         plan.find("USING INTEGER PRIMARY KEY") != std::string::npos ||
                         (plan == "SCAN rec; " && sql.find("ORDER BY rec") != std::string::npos);
    EXPECT_TRUE(indexed) << sql << "\n" << plan;
  }
}

}  // namespace
}  // namespace tolve::data::testing
