// The comma-separated export and import of 100,000 names through the
// procedures (the field chooser and the column assignment on the headless
// backend, the runs on their timers), each beside the sqlite3 program doing
// the same in the same run:
//   ExportNames: seven fields of every name with a heading line, beside
//   sqlite3 -csv -header writing the same columns of the same file;
//   ImportNames: that file back through "A&uto" into an empty names file (one
//   transaction, every key kept), beside sqlite3's .import of it into a table
//   of the same layout and indexes, copied into it with one INSERT.
// The names file is built once under bench::dataRoot() and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "exchange/exchange.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/keys.h"
#include "shell/dictionary/dictionary.h"
#include "shell/files/open_data_file.h"
#include "windows/Export.h"

namespace {

using namespace tolve;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int64_t kNames = 100000;
constexpr int kColumns = 7;  // first name to zip

std::string folder() { return bench::dataRoot() + "/tolve-exchange-bench"; }
std::string exportPath() { return folder() + "/names.csv"; }

// The names file, left closed.
void namesFile() {
  bench::useFolders(folder() + "/data", folder() + "/settings");
  bench::fillRecords(MAIL, kNames, [](bench::Lcg& r, int64_t i) {
    MAIL.FirstName = bench::word(r, 2);
    MAIL.LastName = i % 9 == 0 ? "O\"Neil, Jr" : bench::word(r, 3);
    MAIL.CompanyName = bench::word(r, 2) + ", Inc";
    MAIL.Address = std::to_string(r.next() % 9999) + " " + bench::word(r, 2) + " Street";
    MAIL.City = i % 7 == 0 ? "M\xFCnchen" : bench::word(r, 2);
    MAIL.State = "IL";
    MAIL.Zip = std::to_string(60000 + r.next() % 9999);
  });
  MAIL.close();
}

// The columns of the seven fields in the names file.
std::string columns() {
  std::string out;
  const Variable* fields[kColumns] = {&MAIL.FirstName, &MAIL.LastName, &MAIL.CompanyName, &MAIL.Address,
                                      &MAIL.City,      &MAIL.State,    &MAIL.Zip};
  for (const Variable* v : fields) out += (out.empty() ? "" : ",") + MAIL.column(*v);
  return out;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

double timed(const std::string& command) {
  const Clock::time_point start = Clock::now();
  run(command);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double exportNames() {
  return bench::timeProcedure("Export", RegisterExchangeProcedures, [](ui::headless::Script& s) {
    auto& w = s.on("Export").selectRow(win::Export::AllFields, 1);
    for (int i = 1; i < kColumns; ++i) w.key(win::Export::AllFields, ui::KeyShift | ui::KeyDown);
    w.press("&Add ->").press(win::Export::LOC_Heading).press("&OK").answerFile(exportPath());
  });
}

void BM_ExportNames100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 3;
  namesFile();
  for (auto _ : state) state.SetIterationTime(exportNames());
  state.counters["bytes"] = static_cast<double>(fs::file_size(exportPath()));
}

void BM_ExportNames100000_Plain(benchmark::State& state) {
  namesFile();
  const std::string out = folder() + "/plain.csv";
  for (auto _ : state)
    state.SetIterationTime(timed("sqlite3 -csv -header '" + folder() + "/data/MAIL.TPS' 'SELECT " + columns() +
                                 " FROM rec' > '" + out + "'"));
}

void BM_ImportNames100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 3;
  namesFile();
  if (!fs::exists(exportPath())) exportNames();
  for (auto _ : state) {
    AcquireFile(MAIL);
    MAIL.empty();
    ReleaseFile(MAIL);
    state.SetIterationTime(bench::timeProcedure("Import", RegisterExchangeProcedures, [](ui::headless::Script& s) {
      s.on("Import").press("A&uto").press("&OK");
      s.on("").answerFile(exportPath());
    }));
    AcquireFile(MAIL);
    if (MAIL.records() != kNames) throw std::runtime_error("names lost");
    ReleaseFile(MAIL);
  }
}

// An empty file of the names file's layout and indexes (its collation made
// the built-in case-blind one, which the sqlite3 program knows).
void emptyTwin(const std::string& path) {
  fs::remove(path);
  sqlite3 *from = nullptr, *to = nullptr;
  sqlite3_open((folder() + "/data/MAIL.TPS").c_str(), &from);
  sqlite3_open(path.c_str(), &to);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(from, "SELECT sql FROM sqlite_master WHERE tbl_name = 'rec' AND sql IS NOT NULL", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    for (size_t at; (at = sql.find("COLLATE TOLVE")) != std::string::npos;) sql.replace(at, 13, "COLLATE NOCASE");
    sqlite3_exec(to, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(s);
  sqlite3_exec(to, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_close(from);
  sqlite3_close(to);
}

void BM_ImportNames100000_Plain(benchmark::State& state) {
  namesFile();
  if (!fs::exists(exportPath())) exportNames();
  const std::string db = folder() + "/plain.db";
  for (auto _ : state) {
    emptyTwin(db);
    state.SetIterationTime(timed("sqlite3 '" + db + "' \".import --csv '" + exportPath() +
                                 "' t\" 'INSERT INTO rec(" + columns() + ") SELECT * FROM t' 'DROP TABLE t'"));
  }
}

BENCHMARK(BM_ExportNames100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExportNames100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportNames100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportNames100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
