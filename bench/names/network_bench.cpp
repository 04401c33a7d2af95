// The distributor network over 10,000 and 1,000,000 distributors: marking an
// upline from 12 levels down, the upline view opening on its 12 marked names,
// the levels browse opening, paging and locating, and the genealogy report of
// 200 tagged names recorded; beside each, plain SQLite reading or writing the
// same rows on the same file.
//
// The network is a binary tree: distributor i (from 1) is "D<i>", sponsored by
// "D<i/2>", at level floor(log2 i) + 1; every tenth has no level (a customer).
// The files are built once under bench::dataRoot() and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "names/names.h"
#include "names/network.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/report/fake_printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/window.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "windows/BrowseLevels.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::word;
namespace levels = win::BrowseLevels;

constexpr int kSteps = 20;           // pages or locates per iteration
constexpr int64_t kMarkFrom = 5000;  // 12 sponsors above it: 2500, 1250, ... 1
constexpr int kTagged = 200;         // names in the genealogy set

std::string id(int64_t i) { return "D" + std::to_string(i); }
int levelOf(int64_t i) { return i % 10 == 0 ? 0 : static_cast<int>(std::bit_width(static_cast<uint64_t>(i))); }
std::string col(const Variable& v) { return MAIL.column(v); }

// The data folder holding the network of `n` distributors (record i is rec i).
void networkFolder(int64_t n) {
  static int64_t ready = 0;
  if (ready == n) return;
  bench::useFolders(bench::dataRoot() + "/tolve-network-bench/" + std::to_string(n),
                    bench::dataRoot() + "/tolve-network-bench/settings");
  PLF.create();
  bench::fillRecords(MAIL, n, [](Lcg& r, int64_t i0) {
    const int64_t i = i0 + 1;
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
    MAIL.CompanyName = word(r, 3).append(" Inc");
    MAIL.City = word(r, 2);
    MAIL.State = "IL";
    MAIL.Zip = std::to_string(10000 + r.next() % 89999);
    MAIL.HomePhone = std::to_string(3125550000 + r.next() % 9999);
    MAIL.IDNumber = id(i);
    if (i > 1) MAIL.SponsorID = id(i / 2);
    MAIL.Sponsor = "Sponsor " + id(i / 2);
    MAIL.Level = static_cast<int16_t>(levelOf(i));
    MAIL.Date = static_cast<int32_t>(80000 + r.next() % 5000);
    MAIL.Tab4 = "Networking Co";
  });
  MAIL.close();
  ready = n;
}

// The names the upline walk from kMarkFrom reaches.
std::vector<int64_t> uplineOfStart() {
  std::vector<int64_t> up;
  for (int64_t i = kMarkFrom / 2; i >= 1 && up.size() < 12; i /= 2) up.push_back(i);
  return up;
}

// Sets or clears the upline mark on the 12 sponsors above kMarkFrom by record
// pointer (the walk skips names already marked, so each run starts clean).
void setMarks(const char* mark) {
  sqlite3* db = data::sqlite::handle(MAIL);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("UPDATE rec SET " + col(MAIL.FromWhat) + " = ? WHERE rec = ?").c_str(), -1, &st, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int64_t r : uplineOfStart()) {
    sqlite3_bind_text(st, 1, mark, -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, r);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(st);
}

// ---- Marking the upline ----

void markOurs(benchmark::State& state, int64_t n) {
  networkFolder(n);
  MAIL.open();
  for (auto _ : state) {
    state.PauseTiming();
    setMarks("");
    MAIL.IDNumber = id(kMarkFrom);
    MAIL.get(MAIL.KeyIDNumber);
    state.ResumeTiming();
    if (MarkUpline() != 12) state.SkipWithError("the walk did not mark 12 sponsors");
  }
  setMarks("");
  MAIL.close();
}

// The same walk by hand: the sponsor found through the identity's index, its
// mark written in a transaction of its own, twelve times.
void markPlain(benchmark::State& state, int64_t n) {
  networkFolder(n);
  MAIL.open();
  sqlite3* db = data::sqlite::handle(MAIL);
  sqlite3_stmt *find = nullptr, *mark = nullptr, *start = nullptr;
  const std::string inIndex = col(MAIL.IDNumber) + " <> ''";
  // The whole record, as the walk reads it to write it back.
  const std::string cols = "rec, " + col(MAIL.SponsorID) + ", " + col(MAIL.FromWhat) + ", *";
  sqlite3_prepare_v2(db,
                     ("SELECT " + cols + " FROM rec WHERE " + inIndex + " AND " + col(MAIL.IDNumber) +
                      " = ? ORDER BY " + col(MAIL.IDNumber) + ", rec LIMIT 1")
                         .c_str(),
                     -1, &find, nullptr);
  sqlite3_prepare_v2(db, ("UPDATE rec SET " + col(MAIL.FromWhat) + " = 'X', ver = ver + 1 WHERE rec = ?").c_str(), -1,
                     &mark, nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM rec WHERE rec = ?", -1, &start, nullptr);
  if (!find || !mark || !start) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  for (auto _ : state) {
    state.PauseTiming();
    setMarks("");
    state.ResumeTiming();
    std::string sponsor = id(kMarkFrom / 2);
    for (int level = 0; level < 12 && !sponsor.empty(); ++level) {
      sqlite3_bind_text(find, 1, sponsor.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(find) != SQLITE_ROW) break;
      const int64_t rec = sqlite3_column_int64(find, 0);
      sponsor = reinterpret_cast<const char*>(sqlite3_column_text(find, 1));
      for (int c = 3; c < sqlite3_column_count(find); ++c) benchmark::DoNotOptimize(sqlite3_column_text(find, c));
      sqlite3_reset(find);
      sqlite3_bind_int64(mark, 1, rec);
      sqlite3_step(mark);
      sqlite3_reset(mark);
    }
    sqlite3_bind_int64(start, 1, kMarkFrom);  // the starting record read again
    sqlite3_step(start);
    sqlite3_reset(start);
  }
  sqlite3_finalize(find);
  sqlite3_finalize(mark);
  sqlite3_finalize(start);
  setMarks("");
  MAIL.close();
}

// ---- The windows ----

int visibleRows = 0;  // what a list shows in the headless run

void measureRows(const char* window) {
  visibleRows = 0;
  bench::timeWindow(window, RegisterNamesProcedures, [](ui::headless::WindowScript& s) {
    s.check([](ui::Window& w) { visibleRows = static_cast<int>(w.propertyInt(w.find("?List"), ui::PropVisibleRows)); });
  });
}

// The window's steps timed, or with none its opening, cold or warm.
void windowOurs(benchmark::State& state, int64_t n, const char* window,
                const std::function<void(ui::headless::WindowScript&)>& steps, bool marked,
                bench::Opening opening = bench::Opening::Warm) {
  networkFolder(n);
  if (marked) {
    MAIL.open();
    setMarks("X");
    MAIL.close();
  }
  if (steps) {
    for (auto _ : state) state.SetIterationTime(bench::timeWindow(window, RegisterNamesProcedures, steps));
    state.counters["goal"] = 3;
  } else {
    bench::timeOpenings(state, opening, window, RegisterNamesProcedures);
  }
  if (marked) {
    MAIL.open();
    setMarks("");
    MAIL.close();
  }
}

void pageDown(ui::headless::WindowScript& s) {
  for (int i = 0; i < kSteps; ++i) s.scroll(levels::List, ui::Event::PageDown);
}

void locateLevels(ui::headless::WindowScript& s) {
  for (int i = 0; i < kSteps; ++i) s.type(levels::MAI_Level, std::to_string(1 + (i * 7) % 17));
}

// Pages of a list in key order read by keyset queries: the first page, the
// pages after it, a page from a typed level.
struct PlainList {
  std::string firstSql;  // the first page's query
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* after = nullptr;
  sqlite3_stmt* from = nullptr;
  int64_t lastLevel = 0, lastDate = 0, lastRec = 0;
  std::string lastSponsor;
  std::vector<int64_t> shown;  // the pointers of the last page read

  // `where`: the list's condition; the KEYLEVEL index holds the names with
  // any key field set, which the condition states so the index serves it.
  PlainList(const std::string& where, const std::vector<const Variable*>& shown) {
    MAIL.open();
    sqlite3* db = data::sqlite::handle(MAIL);
    std::string cols = col(MAIL.Level) + ", " + col(MAIL.Sponsor) + ", " + col(MAIL.Date) + ", rec";
    for (const Variable* v : shown) cols += ", " + col(*v);
    const std::string key = col(MAIL.Level) + ", " + col(MAIL.Sponsor) + ", " + col(MAIL.Date);
    const std::string inIndex =
        "(" + col(MAIL.Level) + "<>0 OR " + col(MAIL.Sponsor) + "<>'' OR " + col(MAIL.Date) + "<>0) AND " + where;
    const std::string tail = " ORDER BY " + key + ", rec LIMIT " + std::to_string(visibleRows);
    const std::string base = "SELECT " + cols + " FROM rec WHERE " + inIndex;
    firstSql = base + tail;
    sqlite3_prepare_v2(db, firstSql.c_str(), -1, &first, nullptr);
    sqlite3_prepare_v2(db, (base + " AND (" + key + ", rec) > (?, ?, ?, ?)" + tail).c_str(), -1, &after, nullptr);
    sqlite3_prepare_v2(db, (base + " AND " + col(MAIL.Level) + " >= ?" + tail).c_str(), -1, &from, nullptr);
    if (!first || !after || !from) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  }
  ~PlainList() {
    sqlite3_finalize(first);
    sqlite3_finalize(after);
    sqlite3_finalize(from);
    MAIL.close();
  }
  void read(sqlite3_stmt* st) {
    const int columns = sqlite3_column_count(st);
    shown.clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
      shown.push_back(sqlite3_column_int64(st, 3));
      lastLevel = sqlite3_column_int64(st, 0);
      lastSponsor = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      lastDate = sqlite3_column_int64(st, 2);
      lastRec = sqlite3_column_int64(st, 3);
      for (int c = 4; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    }
    sqlite3_reset(st);
  }
  void pages(int count) {
    read(first);
    for (int i = 0; i < count; ++i) {
      sqlite3_bind_int64(after, 1, lastLevel);
      sqlite3_bind_text(after, 2, lastSponsor.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(after, 3, lastDate);
      sqlite3_bind_int64(after, 4, lastRec);
      read(after);
    }
  }
  void locates(int count) {
    for (int i = 0; i < count; ++i) {
      sqlite3_bind_int64(from, 1, 1 + (i * 7) % 17);
      read(from);
    }
  }
};

const std::vector<const Variable*>& levelsColumns() {
  // The columns shown and the fields the list keeps for the highlighted row
  // (its company and downline counts), read from every row as ours reads them.
  static const std::vector<const Variable*> shown = {
      &MAIL.FirstName,   &MAIL.LastName,    &MAIL.CompanyName, &MAIL.City,        &MAIL.State,
      &MAIL.Zip,         &MAIL.HomePhone,   &MAIL.WorkPhone,   &MAIL.Tab4,        &MAIL.LevelCount1,
      &MAIL.LevelCount2, &MAIL.LevelCount3, &MAIL.LevelCount4, &MAIL.LevelCount5, &MAIL.LevelCount6,
      &MAIL.LevelCount7, &MAIL.LevelCount8, &MAIL.LevelCount9, &MAIL.LevelCount10};
  return shown;
}

enum class Steps { Pages, Locates };

void levelsPlain(benchmark::State& state, int64_t n, Steps steps) {
  networkFolder(n);
  if (visibleRows == 0) measureRows("BrowseLevels");
  PlainList p(col(MAIL.Level) + " <> 0", levelsColumns());
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    if (steps == Steps::Locates)
      p.locates(kSteps);
    else
      p.pages(kSteps);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

// The first page, cold or warm, and on the tag file what the window asks as
// it opens: whether the genealogy set has a tag to empty (its first), and the
// first page's tags for the tag column.
void levelsOpenPlain(benchmark::State& state, int64_t n, bench::Opening opening) {
  networkFolder(n);
  if (visibleRows == 0) measureRows("BrowseLevels");
  std::vector<bench::PlainReads> reads;
  {
    PlainList list(col(MAIL.Level) + " <> 0", levelsColumns());
    list.read(list.first);
    const bench::PlainTags tags(GenealogyTagTable, visibleRows);
    const std::string firstOfSet = "SELECT * FROM rec WHERE " + TagFile_.column(TagFile_.Tbl) + "=" +
                                   std::to_string(GenealogyTagTable) + " ORDER BY " + TagFile_.column(TagFile_.Ptr) +
                                   " LIMIT 1";
    reads = {{MAIL.path(), {list.firstSql}}, {TagFile_.path(), {firstOfSet, tags.sqlFor(list.shown)}}};
  }
  bench::timePlainOpenings(state, opening, reads);
}

void uplinePlain(benchmark::State& state, int64_t n, bench::Opening opening) {
  networkFolder(n);
  MAIL.open();
  setMarks("X");
  MAIL.close();
  if (visibleRows == 0) measureRows("ViewP2Upline");
  const std::string first =
      PlainList(col(MAIL.FromWhat) + " = 'X'", {&MAIL.FirstName, &MAIL.LastName, &MAIL.IDNumber}).firstSql;
  bench::timePlainOpenings(state, opening, {{MAIL.path(), {first}}});
  MAIL.open();
  setMarks("");
  MAIL.close();
}

// ---- The genealogy of 200 tagged names ----

void tagGenealogy() {
  ClearTaggingData();
  for (int k = 0; k < kTagged; ++k) SetTag_(GenealogyTagTable, 1 + k * 37, "X");
}

void genealogyOurs(benchmark::State& state, int64_t n) {
  networkFolder(n);
  auto printer = report::FakePrinter::install();
  for (auto _ : state) {
    state.PauseTiming();
    ClearGlobals();
    ClearAllRecordBuffers();
    tagGenealogy();
    ui::Registry registry;
    ui::installRegistry(&registry);
    RegisterNamesProcedures(registry);
    ui::headless::Script script;
    script.on("ReportDestination").press("Print Report").press("OK");
    script.on("").answerPrinter(ui::PrinterChoice{});
    state.ResumeTiming();
    auto outcome = ui::headless::run(script, [] { CallProcedure("PrintGenealogy"); });
    state.PauseTiming();
    ui::installRegistry(nullptr);
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
    if (printer->jobs.empty()) state.SkipWithError("nothing was printed");
    printer->jobs.clear();
    state.ResumeTiming();
  }
  ClearTaggingData();
}

// The tagged names' rows in the report's order.
void genealogyPlain(benchmark::State& state, int64_t n) {
  networkFolder(n);
  MAIL.open();
  sqlite3* db = data::sqlite::handle(MAIL);
  std::string in;
  for (int k = 0; k < kTagged; ++k) in += (k ? "," : "") + std::to_string(1 + k * 37);
  const std::string sql = "SELECT * FROM rec WHERE rec IN (" + in + ") ORDER BY " + col(MAIL.Level) + ", " +
                          col(MAIL.Sponsor) + ", " + col(MAIL.Date) + ", rec";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  for (auto _ : state) {
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  MAIL.close();
}

#define TOLVE_OPENINGS(n, Form)                                                                                      \
  void BM_ViewP2UplineOpen##Form##_##n##_Ours(benchmark::State& s) {                                                 \
    windowOurs(s, n, "ViewP2Upline", {}, true, bench::Opening::Form);                                                \
  }                                                                                                                  \
  void BM_ViewP2UplineOpen##Form##_##n##_Plain(benchmark::State& s) { uplinePlain(s, n, bench::Opening::Form); }     \
  void BM_BrowseLevelsOpen##Form##_##n##_Ours(benchmark::State& s) {                                                 \
    windowOurs(s, n, "BrowseLevels", {}, false, bench::Opening::Form);                                               \
  }                                                                                                                  \
  void BM_BrowseLevelsOpen##Form##_##n##_Plain(benchmark::State& s) { levelsOpenPlain(s, n, bench::Opening::Form); } \
  BENCHMARK(BM_ViewP2UplineOpen##Form##_##n##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);                 \
  BENCHMARK(BM_ViewP2UplineOpen##Form##_##n##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);                \
  BENCHMARK(BM_BrowseLevelsOpen##Form##_##n##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);                 \
  BENCHMARK(BM_BrowseLevelsOpen##Form##_##n##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

#define TOLVE_NETWORK_PAIRS(n)                                                                          \
  void BM_NetworkMarkUpline12_##n##_Ours(benchmark::State& s) { markOurs(s, n); }                       \
  void BM_NetworkMarkUpline12_##n##_Plain(benchmark::State& s) { markPlain(s, n); }                     \
  TOLVE_OPENINGS(n, Cold)                                                                               \
  TOLVE_OPENINGS(n, Warm)                                                                               \
  void BM_BrowseLevelsPageDown20x_##n##_Ours(benchmark::State& s) {                                     \
    windowOurs(s, n, "BrowseLevels", pageDown, false);                                                  \
  }                                                                                                     \
  void BM_BrowseLevelsPageDown20x_##n##_Plain(benchmark::State& s) { levelsPlain(s, n, Steps::Pages); } \
  void BM_BrowseLevelsLocate20x_##n##_Ours(benchmark::State& s) {                                       \
    windowOurs(s, n, "BrowseLevels", locateLevels, false);                                              \
  }                                                                                                     \
  void BM_BrowseLevelsLocate20x_##n##_Plain(benchmark::State& s) { levelsPlain(s, n, Steps::Locates); } \
  void BM_PrintGenealogy200Tagged_##n##_Ours(benchmark::State& s) { genealogyOurs(s, n); }              \
  void BM_PrintGenealogy200Tagged_##n##_Plain(benchmark::State& s) { genealogyPlain(s, n); }            \
  BENCHMARK(BM_NetworkMarkUpline12_##n##_Ours)->Unit(benchmark::kMillisecond);                          \
  BENCHMARK(BM_NetworkMarkUpline12_##n##_Plain)->Unit(benchmark::kMillisecond);                         \
  BENCHMARK(BM_BrowseLevelsPageDown20x_##n##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);     \
  BENCHMARK(BM_BrowseLevelsPageDown20x_##n##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);    \
  BENCHMARK(BM_BrowseLevelsLocate20x_##n##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);       \
  BENCHMARK(BM_BrowseLevelsLocate20x_##n##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);      \
  BENCHMARK(BM_PrintGenealogy200Tagged_##n##_Ours)->Unit(benchmark::kMillisecond);                      \
  BENCHMARK(BM_PrintGenealogy200Tagged_##n##_Plain)->Unit(benchmark::kMillisecond);

TOLVE_NETWORK_PAIRS(10000)
TOLVE_NETWORK_PAIRS(1000000)

// The same steps among a hundred times the names (ours at 1,000,000 beside
// ours at 10,000): a page costs what it shows, within half again the time.
void BM_ViewP2UplineOpenHundredfoldNames_Ours(benchmark::State& s) {
  windowOurs(s, 1000000, "ViewP2Upline", {}, true);
  s.counters["goal"] = 1.5;
}
void BM_ViewP2UplineOpenHundredfoldNames_Plain(benchmark::State& s) { windowOurs(s, 10000, "ViewP2Upline", {}, true); }
void BM_BrowseLevelsOpenHundredfoldNames_Ours(benchmark::State& s) {
  windowOurs(s, 1000000, "BrowseLevels", {}, false);
  s.counters["goal"] = 1.5;
}
void BM_BrowseLevelsOpenHundredfoldNames_Plain(benchmark::State& s) { windowOurs(s, 10000, "BrowseLevels", {}, false); }
void BM_BrowseLevelsPageDown20xHundredfoldNames_Ours(benchmark::State& s) {
  windowOurs(s, 1000000, "BrowseLevels", pageDown, false);
  s.counters["goal"] = 1.5;
}
void BM_BrowseLevelsPageDown20xHundredfoldNames_Plain(benchmark::State& s) {
  windowOurs(s, 10000, "BrowseLevels", pageDown, false);
}
BENCHMARK(BM_ViewP2UplineOpenHundredfoldNames_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewP2UplineOpenHundredfoldNames_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseLevelsOpenHundredfoldNames_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseLevelsOpenHundredfoldNames_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseLevelsPageDown20xHundredfoldNames_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BrowseLevelsPageDown20xHundredfoldNames_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
