// Every read of a view walks an index from its anchor: no sort, no scan of the
// whole table, so a page costs the same on any size of file.
#include <libpq-fe.h>

#include <limits>
#include <set>

#include <sqlite3.h>

#include "fixture.h"
#include "platform/data/server/server_connection.h"
#include "platform/data/sqlite/sqlite_engine.h"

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
  sqlite3_trace_v2(data::sqlite::handle(f), SQLITE_TRACE_STMT, collect, &seen);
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
  sqlite3_trace_v2(data::sqlite::handle(f), 0, nullptr, nullptr);
  ASSERT_GT(seen.size(), 20u);
  for (const std::string& sql : seen) {
    if (sql.find("count(") != std::string::npos) continue;
    const std::string plan = planOf(data::sqlite::handle(f), sql);
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    // Record order walks the table itself, which is in pointer order.
    const bool indexed = plan.find("USING INDEX") != std::string::npos ||
                         plan.find("USING INTEGER PRIMARY KEY") != std::string::npos ||
                         (plan == "SCAN rec; " && sql.find("ORDER BY rec") != std::string::npos);
    EXPECT_TRUE(indexed) << sql << "\n" << plan;
  }
}

// On the server: the plans of the session's prepared pages read in a run,
// with the anchor's values in it.
std::string serverPlans(RecordFile& f, std::set<std::string>& seen, const std::string& anchor) {
  PGconn* c = server::serverConnection(f.impl()).session();
  PGresult* r = PQexec(c, "SELECT name FROM pg_prepared_statements WHERE statement ~ 'rec\\)?[<>]'");
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  std::string plans;
  for (int i = 0; i < PQntuples(r); ++i) {
    if (!seen.insert(PQgetvalue(r, i, 0)).second) continue;
    PGresult* plan = PQexec(c, ("EXPLAIN EXECUTE " + std::string(PQgetvalue(r, i, 0)) + "(" + anchor + ")").c_str());
    EXPECT_EQ(PQresultStatus(plan), PGRES_TUPLES_OK) << PQerrorMessage(c);
    for (int row = 0; row < PQntuples(plan); ++row) plans += PQgetvalue(plan, row, 0) + std::string("\n");
    plans += "--\n";
    PQclear(plan);
  }
  PQclear(r);
  return plans;
}

// A page inside a long run of equal values seeks to its anchor on the whole
// key, its record pointer included, in every order (descending and optional
// components too): its cost does not grow with its place in the run.
TEST_F(PlanTest, APageInsideARunOfEqualValuesSeeksOnTheWholeKey) {
  People f;
  createOpen(f);
  addPerson(f, "Aaron", "Acre", 9, "", "9.00");
  for (int i = 0; i < 120; ++i) addPerson(f, "Same", "Town", 5, "", "1.00");
  addPerson(f, "Zoe", "Zeal", 1, "", "0.50");
  std::set<std::string> seen;
  if (data::sqlite::handle(f)) sqlite3_trace_v2(data::sqlite::handle(f), SQLITE_TRACE_STMT, collect, &seen);
  const struct {
    Key* key;
    std::string anchor;  // the run's values as the server's parameters
  } orders[] = {{&f.ByName, "'Same'"}, {&f.ByDayDesc, "5,'Same'"}, {&f.ByCityAmount, "'Town',100"}};
  for (const auto& [key, anchor] : orders) {
    SCOPED_TRACE(key->label());
    View v(f);
    v.setOrder(key);
    ASSERT_EQ(v.open(), 0);
    ASSERT_EQ(v.setStart(), 0);
    for (int i = 0; i < 61; ++i) ASSERT_EQ(v.next(), 0);
    const int64_t middle = f.recordPointer();
    const std::string position = v.position();
    ASSERT_EQ(v.next(), 0);
    EXPECT_EQ(f.recordPointer(), middle + 1);
    ASSERT_EQ(v.reset(position), 0);
    ASSERT_EQ(v.previous(), 0);
    EXPECT_EQ(f.recordPointer(), middle);
    ASSERT_EQ(v.previous(), 0);
    EXPECT_EQ(f.recordPointer(), middle - 1);
    if (data::sqlite::handle(f)) continue;
    const std::string plans = serverPlans(f, seen, anchor + "," + std::to_string(middle));
    EXPECT_NE(plans.find("--"), std::string::npos);
    EXPECT_EQ(plans.find("Sort"), std::string::npos) << plans;
    EXPECT_EQ(plans.find("Seq Scan"), std::string::npos) << plans;
    EXPECT_EQ(plans.find("Filter"), std::string::npos) << plans;
    // The pointer in the index's condition: its own range's, or the row value's.
    EXPECT_TRUE(plans.find("AND (rec > ") != std::string::npos || plans.find("AND (rec < ") != std::string::npos ||
                plans.find(", rec) > ROW(") != std::string::npos || plans.find(", rec) < ROW(") != std::string::npos)
        << plans;
  }
  if (!data::sqlite::handle(f)) return;
  sqlite3_trace_v2(data::sqlite::handle(f), 0, nullptr, nullptr);
  size_t pages = 0;
  for (const std::string& sql : seen) {
    if (sql.find("UNION ALL") == std::string::npos) continue;
    ++pages;
    const std::string plan = planOf(data::sqlite::handle(f), sql);
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
    EXPECT_EQ(plan.find("SCAN rec"), std::string::npos) << sql << "\n" << plan;
    EXPECT_TRUE(plan.find("AND rec>?)") != std::string::npos || plan.find("AND rec<?)") != std::string::npos)
        << sql << "\n"
        << plan;
  }
  EXPECT_GE(pages, 3u);
}

// A page read often while another file was empty keeps a plan that the
// server made from that emptiness. After a write of the other file's whole
// set the page's marks are read by its index, not by a walk of every record
// it now holds.
TEST_F(PlanTest, MarksAfterAWriteOfAWholeSetAreReadByTheIndex) {
  if (!tolve::testing::serverRun()) GTEST_SKIP() << "the server's plans";
  People f;
  createOpen(f);
  for (int i = 0; i < 3000; ++i) addPerson(f, "N" + std::to_string(10000 + i), "Town");
  // Marks of the people by their pointers, as tags are.
  class Marks : public RecordFile {
   public:
    Marks() : RecordFile("MARKS", "MRK") {
      field("PTR", Ptr);
      field("VAL", Val);
    }
    LongVariable Ptr;
    StringVariable Val{15};
    Key& ByPtr = key("BYPTR", {Ptr}, Dup);
  } marks;
  ASSERT_EQ(marks.create(), 0) << errorText();
  ASSERT_EQ(marks.open(), 0) << errorText();
  PGconn* c = server::serverConnection(f.impl()).session();
  const std::string table = server::tableOf(marks);
  PQclear(PQexec(c, ("ANALYZE " + table).c_str()));  // known empty
  View v(f);
  v.setOrder(&f.ByName);
  v.setMarks(&marks, &marks.Ptr);
  ASSERT_EQ(v.open(), 0);
  ASSERT_EQ(v.setStart(), 0);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(v.next(), 0);  // the same statement past its first uses
  ASSERT_EQ(marks.attach(f), 0);
  int64_t added = 0;
  ASSERT_EQ(marks.copyFrom({.pointer = &marks.Ptr, .copied = &marks.Val, .from = &f.Name, .updates = false}, 0,
                           std::numeric_limits<int64_t>::max(), added),
            0)
      << errorText();
  marks.detach();
  EXPECT_EQ(added, 3000);
  {
    // The statements let go in the exchange that begins a read of one snapshot.
    ReadTransaction reading({&f, &marks});
    ASSERT_EQ(v.next(), 0) << errorText();
    EXPECT_EQ(v.mark(), View::Mark::Yes);
    marks.Ptr = f.recordPointer();
    EXPECT_EQ(marks.get(marks.ByPtr), 0) << errorText();
  }
  c = server::serverConnection(f.impl()).session();
  PGresult* r = PQexec(c, ("SELECT name FROM pg_prepared_statements WHERE statement LIKE 'SELECT%FROM " + table +
                           "%$2%' AND statement NOT LIKE '%$3%'")
                              .c_str());
  ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  ASSERT_GT(PQntuples(r), 0);
  for (int i = 0; i < PQntuples(r); ++i) {
    PGresult* plan = PQexec(c, ("EXPLAIN EXECUTE " + std::string(PQgetvalue(r, i, 0)) + "('N11000',1001)").c_str());
    std::string text;
    for (int row = 0; row < PQntuples(plan); ++row) text += PQgetvalue(plan, row, 0) + std::string("\n");
    PQclear(plan);
    EXPECT_EQ(text.find("Seq Scan"), std::string::npos) << text;
  }
  PQclear(r);
}

}  // namespace
}  // namespace tolve::data::testing
