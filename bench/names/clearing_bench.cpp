// The names list's clearing processes and contact report, each beside plain
// SQLite doing the same work on the same file in the same run:
//   ClearOldContacts and ClearUpline over 100,000 names of which 1,000 match,
//   beside the same rows read whole and written back one by one, a quarter
//   second of writes to a transaction, as the processes do (the rows are set
//   back before each run, outside the timing);
//   PrintContactReport recorded for the preview (not printed) with 500
//   contacts among 100,000 and among 1,000,000 names, beside a SELECT of the
//   same 500 rows.
// The files are built once under bench::dataRoot() and kept; the pairs join
// bench/compare's table (names_bench holds this file beside names_bench.cpp).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "names/names.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/report/fake_printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/values/date.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;

constexpr int64_t kClearNames = 100000, kClearMatches = 1000, kReportContacts = 500;

// A names file of `n` names in a folder of its own, left closed.
void namesFolder(const std::string& kind, int64_t n) {
  bench::useBenchFolder("names-clearing", kind + "-" + std::to_string(n));
  PLF.create();
  bench::fillNames(n);
  MAIL.close();
}

// Runs SQL on the program's connection to MAIL (its collation in place).
void exec(const std::string& sql, int64_t value = 0) {
  MAIL.open();
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(data::sqlite::handle(MAIL), sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(data::sqlite::handle(MAIL)));
  if (sqlite3_bind_parameter_count(s) > 0) sqlite3_bind_int64(s, 1, value);
  while (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  MAIL.close();
}

std::string col(const Variable& v) { return MAIL.column(v); }

// Every (n / matches)-th name gets a past contact or the upline mark again.
void setPastContacts(int64_t n, int64_t matches) {
  exec("UPDATE rec SET " + col(MAIL.ContDay) + " = ?, " + col(MAIL.FollowUp) + " = 'Call', " + col(MAIL.ContDate) +
           " = 'A', " + col(MAIL.ContactNotes) + " = 'notes', " + col(MAIL.ContactLetter) + " = 'letter' WHERE rec % " +
           std::to_string(n / matches) + " = 0",
       date::today() - 10);
}
void setMarks(int64_t n, int64_t matches) {
  exec("UPDATE rec SET " + col(MAIL.FromWhat) + " = 'X' WHERE rec % " + std::to_string(n / matches) + " = 0");
}

// Calls a procedure under a script; the seconds it took.
double runProcedure(const char* name, const std::function<void(ui::headless::Script&)>& answers = {}) {
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  RegisterNamesProcedures(registry);
  ui::headless::Script script;
  if (answers) answers(script);
  const Clock::time_point start = Clock::now();
  auto outcome = ui::headless::run(script, [name] { CallProcedure(name); });
  const Clock::time_point end = Clock::now();
  ui::installRegistry(nullptr);
  if (!outcome.ok) std::fprintf(stderr, "%s failed: %s\n", name, outcome.failure.c_str());
  return std::chrono::duration<double>(end - start).count();
}

double timedExec(const std::string& sql, int64_t value = 0) {
  MAIL.open();
  const Clock::time_point start = Clock::now();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(data::sqlite::handle(MAIL), sql.c_str(), -1, &s, nullptr);
  if (sqlite3_bind_parameter_count(s) > 0) sqlite3_bind_int64(s, 1, value);
  while (sqlite3_step(s) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
  sqlite3_finalize(s);
  const Clock::time_point end = Clock::now();
  MAIL.close();
  return std::chrono::duration<double>(end - start).count();
}

// The plain twin of a clearing process: the rows `select` finds read whole
// (as the process reads each record it writes back), then each written back
// by `update` (its record pointer bound), the writes sharing a transaction for
// at most a quarter second of work at a time, as the process's slices do.
// Seconds from the first read to the last commit.
double plainClearing(const std::string& select, int64_t value, const std::string& update,
                     const std::string& count = {}) {
  MAIL.open();
  sqlite3* db = data::sqlite::handle(MAIL);
  const Clock::time_point start = Clock::now();
  if (!count.empty()) {
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare_v2(db, count.c_str(), -1, &c, nullptr);
    while (sqlite3_step(c) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int64(c, 0));
    sqlite3_finalize(c);
  }
  std::vector<int64_t> rows;
  sqlite3_stmt *s = nullptr, *u = nullptr;
  if (sqlite3_prepare_v2(db, select.c_str(), -1, &s, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, update.c_str(), -1, &u, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  if (sqlite3_bind_parameter_count(s) > 0) sqlite3_bind_int64(s, 1, value);
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int c = 1; c < sqlite3_column_count(s); ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
    rows.push_back(sqlite3_column_int64(s, 0));
  }
  sqlite3_finalize(s);
  bool framed = false;
  Clock::time_point framedAt;
  for (int64_t rec : rows) {
    if (!framed) {
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      framed = true;
      framedAt = Clock::now();
    }
    sqlite3_bind_int64(u, 1, rec);
    if (sqlite3_step(u) != SQLITE_DONE) std::fprintf(stderr, "update: %s\n", sqlite3_errmsg(db));
    sqlite3_reset(u);
    if (Clock::now() - framedAt >= std::chrono::milliseconds(250)) {
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      framed = false;
    }
  }
  if (framed) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(u);
  const Clock::time_point end = Clock::now();
  MAIL.close();
  return std::chrono::duration<double>(end - start).count();
}

void BM_ClearOldContacts100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 5;
  namesFolder("clear", kClearNames);
  for (auto _ : state) {
    setPastContacts(kClearNames, kClearMatches);
    state.SetIterationTime(runProcedure("ClearOldContacts"));
  }
}

void BM_ClearOldContacts100000_Plain(benchmark::State& state) {
  namesFolder("clear", kClearNames);
  const std::string day = col(MAIL.ContDay);
  for (auto _ : state) {
    setPastContacts(kClearNames, kClearMatches);
    state.SetIterationTime(plainClearing(
        "SELECT rec, * FROM rec WHERE " + day + " > 0 AND " + day + " < ? ORDER BY " + col(MAIL.ContDate) + ", " + day +
            ", " + col(MAIL.FirstName) + ", " + col(MAIL.FollowUp) + ", rec",
        date::today(),
        "UPDATE rec SET " + col(MAIL.FollowUp) + " = '', " + col(MAIL.ContactNotes) + " = '', " + col(MAIL.ContDate) +
            " = '', " + col(MAIL.ContactLetter) + " = '', " + day + " = 0, ver = ver + 1 WHERE rec = ?"));
  }
}

void BM_ClearUpline100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 5;
  namesFolder("clear", kClearNames);
  for (auto _ : state) {
    setMarks(kClearNames, kClearMatches);
    state.SetIterationTime(runProcedure("ClearUpline"));
  }
}

void BM_ClearUpline100000_Plain(benchmark::State& state) {
  namesFolder("clear", kClearNames);
  const std::string mark = col(MAIL.FromWhat);
  for (auto _ : state) {
    setMarks(kClearNames, kClearMatches);
    state.SetIterationTime(plainClearing("SELECT rec, * FROM rec WHERE " + mark + " <> '' ORDER BY rec", 0,
                                         "UPDATE rec SET " + mark + " = '', ver = ver + 1 WHERE rec = ?",
                                         "SELECT count(*) FROM rec WHERE " + mark + " <> ''"));
  }
}

// The contact report made page by page for the preview, which is left at once.
void contactReport(benchmark::State& state, int64_t n) {
  namesFolder("report", n);
  setPastContacts(n, kReportContacts);
  auto printer = report::FakePrinter::install();
  for (auto _ : state)
    state.SetIterationTime(runProcedure("PrintContactReport", [](ui::headless::Script& s) {
      s.on("ReportDestination").press("OK");
      s.on("PrintPreview").press("Exit");
    }));
  if (!printer->jobs.empty()) state.SkipWithError("the report was printed");
}

void contactRows(benchmark::State& state, int64_t n) {
  namesFolder("report", n);
  setPastContacts(n, kReportContacts);
  const std::string day = col(MAIL.ContDay);
  for (auto _ : state)
    state.SetIterationTime(timedExec("SELECT * FROM rec WHERE " + day + " > ? ORDER BY " + col(MAIL.ContDate) + ", " +
                                     day + ", " + col(MAIL.FirstName) + ", " + col(MAIL.FollowUp) + ", rec"));
}

void BM_ContactReport100000_Ours(benchmark::State& state) { contactReport(state, 100000); }
void BM_ContactReport100000_Plain(benchmark::State& state) { contactRows(state, 100000); }
void BM_ContactReport1000000_Ours(benchmark::State& state) { contactReport(state, 1000000); }
void BM_ContactReport1000000_Plain(benchmark::State& state) { contactRows(state, 1000000); }
// The same 500 contacts among ten times the names: at most 1.5 times the time.
void BM_ContactReportTenfoldNames_Ours(benchmark::State& state) {
  state.counters["goal"] = 1.5;
  contactReport(state, 1000000);
}
void BM_ContactReportTenfoldNames_Plain(benchmark::State& state) { contactReport(state, 100000); }

}  // namespace

BENCHMARK(BM_ClearOldContacts100000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearOldContacts100000_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearUpline100000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearUpline100000_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReport100000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReport100000_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReport1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReport1000000_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReportTenfoldNames_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContactReportTenfoldNames_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
