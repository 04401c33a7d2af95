// The browse skeleton on names files of 10,000 and 1,000,000 records: opening
// a browse, a page down (and back), locating a typed name and a thumb drag,
// each beside plain SQLite reading the same visible rows and columns;
// show-tagged-only with 100 tags reads only the tagged records. Tag all over
// 100,000 names beside one plain INSERT ... SELECT of the same tag rows.
// The files are built once under bench::dataRoot() (some minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_browse.h"
#include "bench/support/bench_data.h"
#include "bench/support/plain_tags.h"
#include "platform/data/sqlite/collation/collation.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/ui/headless/headless.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/tagging/tagging.h"

namespace {

using namespace tolve;

// The data folder of a names file of n records, built when missing.
std::string namesFolder(int64_t n) { return bench::browseNames(n); }

// Runs `body` with the browse open on the names file of n records.
void inBrowse(int64_t n, const std::function<void(BrowseList&)>& body) {
  namesFolder(n);
  bench::inBrowse(body);
}

// ---- The compared pairs: the browse beside plain SQLite reading the same
// visible rows and columns (the pointer, the three columns shown and the tag
// column: the page's tags by one query on the tag file) ----

// Plain keyset queries of a page in first-name order on the browse's own connection.
struct PlainPage {
  sqlite3_stmt* firstSt = nullptr;   // the first page
  sqlite3_stmt* afterSt = nullptr;   // the page after a row
  sqlite3_stmt* beforeSt = nullptr;  // the page before a row
  sqlite3_stmt* fromSt = nullptr;    // the page from a typed value
  std::string name;
  int64_t rec = 0;
  int rows;
  bench::PlainTags tags;
  explicit PlainPage(int rowsShown) : rows(rowsShown), tags(NamesTagTable, rowsShown) {
    const std::string f = MAIL.column(MAIL.FirstName);
    const std::string cols =
        "SELECT rec," + f + "," + MAIL.column(MAIL.LastName) + "," + MAIL.column(MAIL.CompanyName) + " FROM rec ";
    const std::string limit = " LIMIT " + std::to_string(rows);
    auto prepareSql = [&](const std::string& sql, sqlite3_stmt*& st) {
      if (sqlite3_prepare_v2(data::sqlite::handle(MAIL), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(data::sqlite::handle(MAIL)));
    };
    auto prepare = [&](const std::string& tail, sqlite3_stmt*& st) { prepareSql(cols + tail + limit, st); };
    // Past the anchor: the pointers of the rows of its name past its pointer,
    // then of those past its name, each range seeking on the whole of its
    // key; the columns shown by a join on the pointers, in their order.
    const std::string shown =
        "SELECT rec," + f + "," + MAIL.column(MAIL.LastName) + "," + MAIL.column(MAIL.CompanyName);
    auto keyset = [&](const std::string& op, const std::string& order, sqlite3_stmt*& st) {
      prepareSql(shown + " FROM (SELECT rec AS at FROM (SELECT rec FROM rec WHERE " + f + "=?1 AND rec" + op +
                     "?2 ORDER BY " + order + limit + ") UNION ALL SELECT rec FROM (SELECT rec FROM rec WHERE " + f +
                     op + "?1 ORDER BY " + order + limit + ")" + limit + ") AS k CROSS JOIN rec ON rec.rec = k.at",
                 st);
    };
    prepare("ORDER BY " + f + ",rec", firstSt);
    keyset(">", f + ",rec", afterSt);
    keyset("<", f + " DESC,rec DESC", beforeSt);
    prepare("WHERE " + f + ">=?1 ORDER BY " + f + ",rec", fromSt);
  }
  ~PlainPage() {
    for (sqlite3_stmt* st : {firstSt, afterSt, beforeSt, fromSt}) sqlite3_finalize(st);
  }
  // Reads the rows; the anchor becomes the last row read.
  int read(sqlite3_stmt* st) {
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      rec = sqlite3_column_int64(st, 0);
      name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 2));
      benchmark::DoNotOptimize(sqlite3_column_text(st, 3));
      tags.add(rec);
      ++n;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(tags.ask());
    return n;
  }
  int page(sqlite3_stmt* st) {
    sqlite3_bind_text(st, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, rec);
    return read(st);
  }
  int first() { return read(firstSt); }
  int after() { return page(afterSt); }
  int before() { return page(beforeSt); }
  int from(const std::string& value) {
    sqlite3_bind_text(fromSt, 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return read(fromSt);
  }
};

void BM_BrowseOpen_Ours(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) { bench::timeOpen(state, l); });
}

void BM_BrowseOpen_Plain(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    PlainPage p(l.entries());
    bench::timePlainOpen(state, p);
  });
}

void BM_BrowsePageDownAndUp_Ours(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) { bench::timePageDownAndUp(state, l); });
}

void BM_BrowsePageDownAndUp_Plain(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    PlainPage p(l.entries());
    bench::timePlainPageDownAndUp(state, p);
  });
}

void BM_BrowseLocate_Ours(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) { bench::timeLocate(state, l); });
}

void BM_BrowseLocate_Plain(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    PlainPage p(l.entries());
    bench::timePlainFrom(state, p, bench::typedNames());
  });
}

void BM_BrowseThumb_Ours(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) { bench::timeThumb(state, l); });
}

// The page at each thumb stop's value.
void BM_BrowseThumb_Plain(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    const std::vector<std::string> stops = bench::thumbStopValues(l);
    PlainPage p(l.entries());
    bench::timePlainFrom(state, p, stops);
  });
}

// Show-tagged-only with 100 tags spread over the file: opening and paging.
void BM_ShowTagged100(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    NewTag_(NamesTagTable);
    const int64_t n = state.range(0);
    for (int64_t i = 0; i < 100; ++i) SetTag_(NamesTagTable, 1 + i * (n / 100), "t");
    l.ToggleShowTagged();
    for (auto _ : state) {
      l.Open();
      l.ToggleShowTagged();
      l.Scroll(ui::Event::PageDown);
      l.Scroll(ui::Event::PageUp);
      if (l.entries() == 0) state.SkipWithError("empty list");
    }
    NewTag_(NamesTagTable);
  });
}

// Tag all over the names, from an empty tag set.
void BM_TagAll_Ours(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    for (auto _ : state) {
      state.PauseTiming();
      NewTag_(NamesTagTable);
      state.ResumeTiming();
      l.TagAllRecords();
    }
    state.counters["tags"] = static_cast<double>(CountTags(NamesTagTable));
    NewTag_(NamesTagTable);
  });
  state.counters["goal"] = 2;
}

// For comparison: the same walk through the view reading every record, tagging nothing.
void BM_WalkOnly(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList&) {
    data::View v(MAIL);
    v.setOrder(&MAIL.KeyFirstName);
    for (auto _ : state) {
      v.open();
      MAIL.send("QUICKSCAN=on");
      int64_t n = 0;
      while (v.next() == 0) ++n;
      MAIL.send("QUICKSCAN=off");
      v.close();
      state.counters["records"] = static_cast<double>(n);
    }
  });
}

// The same tag rows by one plain INSERT ... SELECT of the names' pointers and
// tag values into a table stored as the tag file stores its records (columns,
// their types and defaults, its two keys as partial indexes).
void BM_TagAll_Plain(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string path = namesFolder(n) + "/plain-tags.db";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, data::collateStoredText);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE tags(rec INTEGER PRIMARY KEY AUTOINCREMENT, ver INTEGER NOT NULL DEFAULT 1,"
                 " usr INTEGER NOT NULL DEFAULT 0, tbl INTEGER NOT NULL DEFAULT 0, ptr INTEGER NOT NULL DEFAULT 0,"
                 " val TEXT COLLATE TOLVE NOT NULL DEFAULT '');"
                 "CREATE UNIQUE INDEX ptrkey ON tags(usr, tbl, ptr) WHERE (usr <> 0 OR tbl <> 0 OR ptr <> 0);"
                 "CREATE INDEX valkey ON tags(usr, tbl, val, rec) WHERE (usr <> 0 OR tbl <> 0 OR val <> '');",
                 nullptr, nullptr, nullptr);
    const std::string mail = namesFolder(n) + "/MAIL.TPS";
    if (sqlite3_exec(db, ("ATTACH '" + mail + "' AS m").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("attach failed");
    state.ResumeTiming();
    if (sqlite3_exec(db, "INSERT INTO tags(usr, tbl, ptr, val) SELECT 0, 1, rec, substr(F_FIRSTNAME, 1, 10) FROM m.rec",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);  // its log copied into the file, as the tag file's is
    state.PauseTiming();
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    state.ResumeTiming();
  }
}

}  // namespace

#define SIZES ->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_BrowseOpen_Ours) SIZES;
BENCHMARK(BM_BrowseOpen_Plain) SIZES;
BENCHMARK(BM_BrowsePageDownAndUp_Ours) SIZES;
BENCHMARK(BM_BrowsePageDownAndUp_Plain) SIZES;
BENCHMARK(BM_BrowseLocate_Ours) SIZES;
BENCHMARK(BM_BrowseLocate_Plain) SIZES;
BENCHMARK(BM_BrowseThumb_Ours) SIZES;
BENCHMARK(BM_BrowseThumb_Plain) SIZES;
BENCHMARK(BM_ShowTagged100) SIZES;
BENCHMARK(BM_TagAll_Ours)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagAll_Plain)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnly)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
