// A process that blanks one field (the upline mark) in 100,000 names, beside
// the same UPDATE in plain SQLite on the same file. The process runs as the
// program runs it: timer slices on the headless backend, each slice's writes
// in one transaction. Two slice sizes: one names record per tick (1000 bytes,
// as the upline clearing runs) and 25 records per tick.
// The file is built once under bench::dataRoot() and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "platform/data/record_file.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/data/view.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "shell/process/process.h"

namespace {

using namespace tolve;

constexpr int kNames = 100000;
std::string folder() { return bench::dataRoot() + "/tolve-form-bench"; }

class ClearMarks : public Process {
 public:
  explicit ClearMarks(bool bytes) : Process("ClearMarks", MAIL) {
    setText("Clearing Upline");
    if (bytes)
      setMeasure(Measure::Bytes, Total::FileBytes, 1000);
    else
      setMeasure(Measure::Records, Total::FileRecords, 25);
    setEveryRecordGets({{&MAIL.FromWhat, ""}});
  }
};

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::useFolders(folder(), folder() + "/settings");
  AcquireFile(MAIL);
  if (MAIL.records() == kNames) return;
  // One record through the driver, then copied 100,000 times in SQL with
  // names, last names and zips varied (building through the driver takes long).
  MAIL.empty();
  MAIL.clear();
  MAIL.City = "Springfield";
  MAIL.State = "IL";
  MAIL.FromWhat = "X";
  MAIL.add();
  sqlite3* db = data::sqlite::handle(MAIL);
  std::string columns, values;
  sqlite3_stmt* info = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('rec')", -1, &info, nullptr);
  const auto varied = [](const std::string& quoted) -> std::string {
    if (quoted == MAIL.column(MAIL.FirstName)) return "printf('First%06d', (i * 7919) % 100000)";
    if (quoted == MAIL.column(MAIL.LastName)) return "printf('Last%06d', (i * 104729) % 100000)";
    if (quoted == MAIL.column(MAIL.Zip)) return "printf('%05d', i % 99999)";
    return {};
  };
  while (sqlite3_step(info) == SQLITE_ROW) {
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
    if (name == "rec") continue;
    const std::string quoted = "\"" + name + "\"";
    const std::string v = varied(quoted);
    columns += (columns.empty() ? "" : ",") + quoted;
    values += (values.empty() ? "" : ",") + (v.empty() ? quoted : v);
  }
  sqlite3_finalize(info);
  const std::string sql = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " +
                          std::to_string(kNames - 1) + ") INSERT INTO rec(" + columns + ") SELECT " + values +
                          " FROM c, rec WHERE rec.rec = " + std::to_string(MAIL.recordPointer());
  sqlite3_exec(db, "PRAGMA cache_size=-500000", nullptr, nullptr, nullptr);
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
  sqlite3_exec(db, "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void markAll() {
  const std::string sql = "UPDATE rec SET " + MAIL.column(MAIL.FromWhat) + "='X'";
  sqlite3_exec(data::sqlite::handle(MAIL), sql.c_str(), nullptr, nullptr, nullptr);
}

void BM_ProcessClearsMarks(benchmark::State& state) {
  prepare();
  const bool bytes = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    bench::runProcess(state, [bytes] {
      ClearMarks p(bytes);
      p.run();
    });
  }
  state.SetLabel(bytes ? "one record per tick" : "25 records per tick");
}
BENCHMARK(BM_ProcessClearsMarks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same walk and writes without the window: what the record files cost.
void BM_DriverWalkAndPut(benchmark::State& state) {
  prepare();
  const bool write = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    data::View view(MAIL);
    MAIL.send("QUICKSCAN=on");
    view.open();
    data::logout(2, {&MAIL});
    int n = 0;
    while (view.next() == 0) {
      if (write) {
        MAIL.FromWhat = "";
        MAIL.put();
      }
      if (++n % 25 == 0) {
        data::commit();
        data::logout(2, {&MAIL});
      }
    }
    data::commit();
    MAIL.send("QUICKSCAN=off");
  }
  state.SetLabel(write ? "read and put, 25 per transaction" : "read only");
}
BENCHMARK(BM_DriverWalkAndPut)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor for a record-by-record walk: one row at a time, one column set,
// 25 rows per transaction, in plain SQLite (what a put that writes only the
// changed columns could approach).
void BM_PlainRowByRow(benchmark::State& state) {
  prepare();
  sqlite3* db = data::sqlite::handle(MAIL);
  const std::string update = "UPDATE rec SET " + MAIL.column(MAIL.FromWhat) + "='', ver=ver+1 WHERE rec=?1";
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM rec ORDER BY rec", -1, &rows, nullptr);
    sqlite3_prepare_v2(db, update.c_str(), -1, &put, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int n = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
      sqlite3_bind_int64(put, 1, sqlite3_column_int64(rows, 0));
      sqlite3_step(put);
      sqlite3_reset(put);
      if (++n % 25 == 0) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(rows);
    sqlite3_finalize(put);
  }
}
BENCHMARK(BM_PlainRowByRow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlainUpdate(benchmark::State& state) {
  prepare();
  const std::string sql = "UPDATE rec SET " + MAIL.column(MAIL.FromWhat) + "=''";
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    if (sqlite3_exec(data::sqlite::handle(MAIL), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("update failed");
  }
}
BENCHMARK(BM_PlainUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

// The compared pair: the process at 25 records per tick, beside plain SQLite
// changing the same field row by row in one transaction.
void BM_Process100000_Ours(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    bench::runProcess(state, [] {
      ClearMarks p(false);
      p.run();
    });
  }
  state.counters["goal"] = 3;
}
BENCHMARK(BM_Process100000_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Process100000_Plain(benchmark::State& state) {
  prepare();
  sqlite3* db = data::sqlite::handle(MAIL);
  const std::string update = "UPDATE rec SET " + MAIL.column(MAIL.FromWhat) + "='', ver=ver+1 WHERE rec=?1";
  for (auto _ : state) {
    state.PauseTiming();
    markAll();
    state.ResumeTiming();
    sqlite3_stmt* rows = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_prepare_v2(db, "SELECT rec FROM rec ORDER BY rec", -1, &rows, nullptr);
    sqlite3_prepare_v2(db, update.c_str(), -1, &put, nullptr);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      sqlite3_bind_int64(put, 1, sqlite3_column_int64(rows, 0));
      if (sqlite3_step(put) != SQLITE_DONE) state.SkipWithError("update failed");
      sqlite3_reset(put);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(rows);
    sqlite3_finalize(put);
  }
}
BENCHMARK(BM_Process100000_Plain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
