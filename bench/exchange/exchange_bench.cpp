// The comma-separated export and import of 100,000 names through the
// procedures (the field chooser and the column assignment on the headless
// backend, the runs on their timers), each beside the sqlite3 program doing
// the same in the same run:
//   ExportNames: seven fields of every name with a heading line, beside
//   sqlite3 -csv -header writing the same columns of the same file, synced
//   and renamed into place as ours is;
//   ExportNamesProcess: the same export as a whole process
//   (tolve_exchange_names) beside the sqlite3 program's whole process writing
//   the same bytes through .output (every field quoted, as ours), its file
//   then synced and renamed into place as ours is;
//   ImportNames: that file back through "Au&to" into an empty names file (one
//   transaction, every key kept), beside sqlite3's .import of it into a table
//   of the same layout and indexes, copied into it with one INSERT;
//   ImportNamesProcess: the same import as a whole process beside the
//   sqlite3 program's whole process doing the same;
//   ImportVEKFormNames: 100,000 records of the order-form file copied into an
//   empty names file by the order-form names import (card numbers sealed),
//   beside sqlite3's .import of the same file into a table of its 50 columns,
//   copied into the names file's twin with one INSERT of the same 20 fields.
// The names file and the order-form file are built once under
// bench::dataRoot() and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/exchange/exchange_scripts.h"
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
constexpr int kColumns = bench::kExportColumns;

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
  return bench::timeProcedure("Export", RegisterExchangeProcedures, bench::exportScript(exportPath()));
}

void BM_ExportNames100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 3;
  namesFile();
  for (auto _ : state) state.SetIterationTime(exportNames());
  state.counters["bytes"] = static_cast<double>(fs::file_size(exportPath()));
}

// Puts `part` in the place of `path` as ours puts an export in place: its
// lines on the disk first, then renamed over the earlier file. The seconds it took.
double replaceDurably(const std::string& part, const std::string& path) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(part.c_str(), O_WRONLY);
  const bool synced = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!synced || std::rename(part.c_str(), path.c_str()) != 0) throw std::runtime_error("not replaced: " + path);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// sqlite3 -csv -header writing the same columns, its file then put in place as ours is.
void BM_ExportNames100000_Plain(benchmark::State& state) {
  namesFile();
  const std::string out = folder() + "/plain.csv", part = out + ".part";
  for (auto _ : state)
    state.SetIterationTime(timed("sqlite3 -csv -header '" + folder() + "/data/MAIL.TPS' 'SELECT " + columns() +
                                 " FROM rec' > '" + part + "'") +
                           replaceDurably(part, out));
}

// Whether two files hold the same bytes.
bool sameBytes(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

// ---- The export as a whole process beside the sqlite3 program's ----

// The program beside this one's.
std::string besideMe(const std::string& name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Our export: a process that starts, exports the seven columns of every
// name with a heading line through the Export procedure, and ends.
void BM_ExportNamesProcess100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 1;
  namesFile();
  const std::vector<std::string> argv = {besideMe("tolve_exchange_names"), "export", folder() + "/data",
                                         folder() + "/settings", folder() + "/process.csv"};
  for (auto _ : state) state.SetIterationTime(bench::timedProcess(argv));
  state.counters["bytes"] = static_cast<double>(fs::file_size(folder() + "/process.csv"));
}

// The lines ours writes, as the sqlite3 program selects them: each of the
// seven fields quoted (its quotes doubled) under the heading line of their
// names in the field chooser.
std::string quotedLines() {
  static const std::string kHeading =
      R"("MAI:FirstName","MAI:LastName","MAI:CompanyName","MAI:Address","MAI:City","MAI:State","MAI:Zip")";
  std::string format;
  for (int i = 0; i < kColumns; ++i) format += i ? ",\"%w\"" : "\"%w\"";
  return "SELECT printf('" + format + "'," + columns() + ") AS '" + kHeading + "' FROM rec";
}

// The sqlite3 program writing the lines ours writes, byte for byte, through
// .output; then its file put in place as ours is, on the disk before it
// replaces the earlier one.
void BM_ExportNamesProcess100000_Plain(benchmark::State& state) {
  namesFile();
  const std::string path = folder() + "/process-plain.csv", part = path + ".part";
  const std::vector<std::string> argv = {"sqlite3",
                                         "-list",
                                         "-header",
                                         "-newline",
                                         "\r\n",
                                         "-cmd",
                                         ".output '" + part + "'",
                                         folder() + "/data/MAIL.TPS",
                                         quotedLines()};
  for (auto _ : state) state.SetIterationTime(bench::timedProcess(argv) + replaceDurably(part, path));
  state.counters["bytes"] = static_cast<double>(fs::file_size(path));
  // The same durable work only if the same bytes: checked against ours where it ran.
  const std::string ours = folder() + "/process.csv";
  if (fs::exists(ours) && !sameBytes(ours, path)) state.SkipWithError("the twin's file differs from ours");
}

void BM_ImportNames100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 3;
  namesFile();
  if (!fs::exists(exportPath())) exportNames();
  for (auto _ : state) {
    AcquireFile(MAIL);
    MAIL.empty();
    ReleaseFile(MAIL);
    state.SetIterationTime(
        bench::timeProcedure("Import", RegisterExchangeProcedures, bench::importScript(exportPath())));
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

// The sqlite3 program's commands: the file read into a table, copied into the names' twin.
std::vector<std::string> plainImport(const std::string& db) {
  return {"sqlite3", db, ".import --csv '" + exportPath() + "' t", "INSERT INTO rec(" + columns() + ") SELECT * FROM t",
          "DROP TABLE t"};
}

void BM_ImportNames100000_Plain(benchmark::State& state) {
  namesFile();
  if (!fs::exists(exportPath())) exportNames();
  const std::string db = folder() + "/plain.db";
  for (auto _ : state) {
    emptyTwin(db);
    state.SetIterationTime(bench::timedProcess(plainImport(db)));
  }
}

// ---- The import as a whole process beside the sqlite3 program's ----

// Our import: a process that starts, imports the file into the emptied
// names file through the Import procedure, and ends.
void BM_ImportNamesProcess100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 1;
  namesFile();
  if (!fs::exists(exportPath())) exportNames();
  const std::vector<std::string> argv = {besideMe("tolve_exchange_names"), "import", folder() + "/data",
                                         folder() + "/settings", exportPath()};
  for (auto _ : state) {
    AcquireFile(MAIL);
    MAIL.empty();
    ReleaseFile(MAIL);
    data::closeKeptConnections();  // the other process writes the file
    state.SetIterationTime(bench::timedProcess(argv));
    AcquireFile(MAIL);
    if (MAIL.records() != kNames) throw std::runtime_error("names lost");
    ReleaseFile(MAIL);
  }
}

// The sqlite3 program's whole process doing the same into an empty twin:
// ImportNames's twin, which is a whole process already.
void BM_ImportNamesProcess100000_Plain(benchmark::State& state) { BM_ImportNames100000_Plain(state); }

// ---- The order-form names import ----

constexpr int64_t kOrderForms = 100000;

std::string orderFormFolder() { return folder() + "/orderforms"; }
std::string orderFormPath() { return orderFormFolder() + "/VEKFORM"; }

// The order-form file as the cart writes it: 50 quoted fields a line.
void orderFormFile() {
  bench::useFolders(orderFormFolder(), folder() + "/settings");
  if (fs::exists(orderFormPath())) return;
  bench::Lcg r;
  std::FILE* out = std::fopen(orderFormPath().c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + orderFormPath());
  for (int64_t i = 0; i < kOrderForms; ++i) {
    const std::string fields[50] = {
        bench::word(r, 2),
        bench::word(r, 3),
        bench::word(r, 2) + ", Inc",
        std::to_string(r.next() % 9999) + " " + bench::word(r, 2) + " Street",
        bench::word(r, 2),
        "IL",
        std::to_string(60000 + r.next() % 9999) + "-" + std::to_string(1000 + r.next() % 8999),
        "312-555-0100",
        "312-555-0101",
        "USA",
        bench::word(r, 2) + "@example.com",
        i % 2 ? "Visa" : "Check",
        bench::word(r, 3),
        i % 2 ? "4111111111111111" : "",
        i % 2 ? "12/29" : "",
        "Tolve Shop",
        bench::word(r, 3),
        "First Bank",
        "1 Main St",
        "Chicago",
        "IL",
        "60601",
        std::to_string(1000 + i % 9000),
        "071000013",
        i % 2 ? "" : std::to_string(100000000 + i),
        bench::word(r, 2),
        std::to_string(1 + r.next() % 9),
        "19.95",
        "39.90",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "Y",
        "2.50",
        "42.40",
        std::to_string(1 + r.next() % 12) + "/" + std::to_string(1 + r.next() % 28) + "/2024",
        "Leave at the door"};
    std::string line;
    for (const std::string& f : fields) line += (line.empty() ? "\"" : ",\"") + f + "\"";
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  std::fclose(out);
}

void BM_ImportVEKFormNames100000_Ours(benchmark::State& state) {
  state.counters["goal"] = 3;
  orderFormFile();
  for (auto _ : state) {
    AcquireFile(MAIL);
    MAIL.empty();
    ReleaseFile(MAIL);
    state.SetIterationTime(bench::timeProcedure("ImportVEKFormNames", RegisterExchangeProcedures, [](auto& s) {
      s.on("").answerMessage(ui::ButtonOk, "records were added");
    }));
    AcquireFile(MAIL);
    if (MAIL.records() != kOrderForms) throw std::runtime_error("names lost");
    ReleaseFile(MAIL);
  }
}

void BM_ImportVEKFormNames100000_Plain(benchmark::State& state) {
  orderFormFile();
  namesFile();  // the layout of the twin
  const std::string db = orderFormFolder() + "/plain.db";
  std::string table = "CREATE TABLE t(";
  for (int c = 1; c <= 50; ++c) table += (c > 1 ? ",c" : "c") + std::to_string(c);
  table += ")";
  // The names import's copies: target column, source column, width.
  const std::pair<const Variable*, int> copies[] = {{&MAIL.FirstName, 1},
                                                    {&MAIL.LastName, 2},
                                                    {&MAIL.CompanyName, 3},
                                                    {&MAIL.Address, 4},
                                                    {&MAIL.City, 5},
                                                    {&MAIL.State, 6},
                                                    {&MAIL.Zip, 7},
                                                    {&MAIL.HomePhone, 8},
                                                    {&MAIL.Fax, 9},
                                                    {&MAIL.EMail, 11},
                                                    {&MAIL.PayTo, 16},
                                                    {&MAIL.BankName, 18},
                                                    {&MAIL.BankAddress, 19},
                                                    {&MAIL.BankCityStateZip, 20},
                                                    {&MAIL.CheckNumber, 23},
                                                    {&MAIL.Transit, 24},
                                                    {&MAIL.AccountNumber, 25},
                                                    {&MAIL.Date, 49},
                                                    {&MAIL.CardExpiry, 15},
                                                    {&MAIL.CardNumber, 14}};
  std::string into, from;
  for (const auto& [field, column] : copies) {
    into += (into.empty() ? "" : ",") + MAIL.column(*field);
    from += (from.empty() ? "substr(c" : ",substr(c") + std::to_string(column) + ",1," + std::to_string(field->size()) +
            ")";
  }
  for (auto _ : state) {
    emptyTwin(db);
    state.SetIterationTime(timed("sqlite3 '" + db + "' '" + table + "' \".import --csv '" + orderFormPath() +
                                 "' t\" 'INSERT INTO rec(" + into + ") SELECT " + from + " FROM t' 'DROP TABLE t'"));
  }
}

BENCHMARK(BM_ExportNames100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExportNames100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExportNamesProcess100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ExportNamesProcess100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportNames100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportNames100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportNamesProcess100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportNamesProcess100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportVEKFormNames100000_Ours)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportVEKFormNames100000_Plain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
