// Paging the names file (the dictionary's own layout) through the driver beside the same rows read by a plain
// SQLite query on the same connection, on 10,000 and 1,000,000 records.
// The files are built once under bench::dataRoot() (a few minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/support/bench_data.h"
#include "platform/data/record_file.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/data/view.h"
#include "shell/dictionary/data_files.h"

namespace {

using namespace tolve;
using namespace tolve::data;

using bench::Lcg;
using bench::word;

void fill(MailFile& f, Lcg& r, int64_t i) {
  f.clear();
  f.FirstName = word(r, 2);
  f.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
  f.CompanyName = word(r, 3).append(" Inc");
  f.Address = std::to_string(r.next() % 9999).append(" ").append(word(r, 2)).append(" Street");
  f.City = word(r, 2);
  f.State = "TX";
  f.Zip = std::to_string(10000 + r.next() % 89999);
  f.HomePhone = std::string("555-").append(std::to_string(1000 + r.next() % 8999));
  f.EMail = word(r, 2).append("@example.com");
  f.Amount = Decimal::fromUnits(r.next() % 100000, 2);
  f.Date = 70000 + static_cast<int64_t>(r.next() % 3000);
  f.IDNumber = (i % 3) ? std::to_string(i) : "";
}

// The names file of n records kept under tolve-<name>-bench/<n>, each record
// set by `fill` when the file is built. Its folder is the data folder from
// here on; a file of another size or name stays open on its own.
MailFile& keptFile(const std::string& name, int64_t n, const std::function<void(MailFile&, Lcg&, int64_t)>& fill) {
  static std::map<std::pair<std::string, int64_t>, std::unique_ptr<MailFile>> files;
  const std::string root = bench::dataRoot() + "/tolve-" + name + "-bench/";
  bench::useFolders(root + std::to_string(n), root + "settings");
  auto& slot = files[{name, n}];
  if (slot) return *slot;
  slot = std::make_unique<MailFile>();
  MailFile& f = *slot;
  bench::fillRecords(f, n, [&](Lcg& r, int64_t i) { fill(f, r, i); });
  return f;
}

MailFile& namesFile(int64_t n) { return keptFile("data", n, fill); }

// The names file of n records where min(n / 2, 100,000) of them, spread
// through the file, share one state ("TX") and the others are in states
// before and after it: a long run of equal values in the state key.
MailFile& runFile(int64_t n) {
  const int64_t every = n / std::min<int64_t>(n / 2, 100000);
  return keptFile("run", n, [every](MailFile& f, Lcg& r, int64_t i) {
    fill(f, r, i);
    std::string state = {static_cast<char>('A' + r.next() % 26), static_cast<char>('A' + r.next() % 26)};
    if (state == "TX") state = "TY";
    f.State = i % every ? state : "TX";
  });
}

// The pointer of the run's first, middle or last record.
enum class InRun { Start, Middle, End };
int64_t runRecord(MailFile& f, InRun at) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(data::sqlite::handle(f), "SELECT min(rec), max(rec), count(*) FROM rec WHERE F_STATE = 'TX'", -1,
                     &s, nullptr);
  sqlite3_step(s);
  const int64_t first = sqlite3_column_int64(s, 0), last = sqlite3_column_int64(s, 1),
                count = sqlite3_column_int64(s, 2);
  sqlite3_finalize(s);
  if (at != InRun::Middle) return at == InRun::Start ? first : last;
  sqlite3_prepare_v2(data::sqlite::handle(f), "SELECT rec FROM rec WHERE F_STATE = 'TX' ORDER BY rec LIMIT 1 OFFSET ?1",
                     -1, &s, nullptr);
  sqlite3_bind_int64(s, 1, count / 2);
  sqlite3_step(s);
  const int64_t middle = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return middle;
}

// The position of the record in the middle of the last-name order.
std::string middlePosition(MailFile& f, int64_t n) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(data::sqlite::handle(f), "SELECT rec FROM rec ORDER BY F_LASTNAME, rec LIMIT 1 OFFSET ?1", -1, &s,
                     nullptr);
  sqlite3_bind_int64(s, 1, n / 2);
  sqlite3_step(s);
  const int64_t rec = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  f.getByPointer(rec);
  return f.position(f.KeyLastName);
}

// Reads every column of the plain query's rows, as the driver does.
int64_t consume(sqlite3_stmt* s) {
  int64_t rows = 0;
  std::string keep;
  while (sqlite3_step(s) == SQLITE_ROW) {
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
      if (sqlite3_column_type(s, c) == SQLITE_INTEGER) {
        benchmark::DoNotOptimize(sqlite3_column_int64(s, c));
      } else {
        const void* p = sqlite3_column_blob(s, c);
        keep.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(sqlite3_column_bytes(s, c)));
        benchmark::DoNotOptimize(keep);
      }
    }
    ++rows;
  }
  sqlite3_reset(s);
  return rows;
}

sqlite3_stmt* prepare(MailFile& f, const char* tail) {
  std::string cols = "rec,ver";
  for (const Field& field : f.fields()) cols.append(",").append(f.column(*field.variable));
  const std::string sql = "SELECT " + cols + " FROM rec " + tail;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(data::sqlite::handle(f), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::exit(3);
  return s;
}

constexpr int kPage = 20;

// A page past (or before) the anchor (?1, ?2) in the order of a column and
// the pointer: the pointers of the rows equal to the anchor's value past its
// pointer, then of those past its value, each range seeking on the whole of
// its key; the rows' columns by a join on the pointers, in their order.
sqlite3_stmt* keysetPage(MailFile& f, const std::string& column, bool down) {
  std::string cols = "rec,ver";
  for (const Field& field : f.fields()) cols.append(",").append(f.column(*field.variable));
  const std::string op = down ? ">" : "<";
  const std::string order = " ORDER BY " + column + (down ? ", rec" : " DESC, rec DESC") + " LIMIT 20";
  const std::string sql = "SELECT " + cols + " FROM (SELECT rec AS at FROM (SELECT rec FROM rec WHERE " + column +
                          " = ?1 AND rec " + op + " ?2" + order +
                          ") UNION ALL SELECT rec FROM (SELECT rec FROM rec WHERE " + column + " " + op + " ?1" +
                          order + ") LIMIT 20) AS k CROSS JOIN rec ON rec.rec = k.at";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(data::sqlite::handle(f), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::exit(3);
  return s;
}

void BM_FirstPage_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  View v(f);
  v.setOrder(&f.KeyLastName);
  v.open();
  for (auto _ : state) {
    f.send("QUICKSCAN=on");
    v.setStart();
    for (int i = 0; i < kPage; ++i)
      if (v.next()) state.SkipWithError("read failed");
    f.send("QUICKSCAN=off");
  }
}

void BM_FirstPage_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  sqlite3_stmt* s = prepare(f, "ORDER BY F_LASTNAME, rec LIMIT 20");
  for (auto _ : state)
    if (consume(s) != kPage) state.SkipWithError("read failed");
  sqlite3_finalize(s);
}

// A page down or up from a position in a key, as a browse pages: reset to
// the page's edge, read it again, then a page.
void pageOurs(benchmark::State& state, MailFile& f, Key& key, const std::string& position, bool down) {
  View v(f);
  v.setOrder(&key);
  v.open();
  for (auto _ : state) {
    f.send("QUICKSCAN=on");
    v.reset(position);
    down ? v.next() : v.previous();
    for (int i = 0; i < kPage; ++i)
      if (down ? v.next() : v.previous()) state.SkipWithError("read failed");
    f.send("QUICKSCAN=off");
  }
}

// The same page by plain SQLite from the record the buffer holds, its value in `column`.
void pagePlain(benchmark::State& state, MailFile& f, const std::string& column, const std::string& value, bool down) {
  const int64_t rec = f.recordPointer();
  sqlite3_stmt* s = keysetPage(f, column, down);
  for (auto _ : state) {
    sqlite3_bind_text(s, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, rec);
    if (consume(s) != kPage) state.SkipWithError("read failed");
  }
  sqlite3_finalize(s);
}

void BM_PageDownFromMiddle_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  pageOurs(state, f, f.KeyLastName, middlePosition(f, state.range(0)), true);
}

void BM_PageDownFromMiddle_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  middlePosition(f, state.range(0));
  pagePlain(state, f, "F_LASTNAME", std::string(f.LastName.trimmed()), true);
}

void BM_PreviousPage_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  pageOurs(state, f, f.KeyLastName, middlePosition(f, state.range(0)), false);
}

void BM_PreviousPage_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  middlePosition(f, state.range(0));
  pagePlain(state, f, "F_LASTNAME", std::string(f.LastName.trimmed()), false);
}

// A locator: the first record at or after a typed value.
void BM_LocateByKey_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  const char* values[] = {"Cor", "Korstapet", "Mor", "Quian", "Wilyor"};
  size_t i = 0;
  for (auto _ : state) {
    f.LastName = values[i++ % 5];
    f.setKeyOrderAt(f.KeyLastName);
    if (f.next()) state.SkipWithError("read failed");
  }
}

void BM_LocateByKey_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  const char* values[] = {"Cor", "Korstapet", "Mor", "Quian", "Wilyor"};
  sqlite3_stmt* s = prepare(f, "WHERE F_LASTNAME >= ?1 ORDER BY F_LASTNAME, rec LIMIT 1");
  size_t i = 0;
  for (auto _ : state) {
    sqlite3_bind_text(s, 1, values[i++ % 5], -1, SQLITE_STATIC);
    if (consume(s) != 1) state.SkipWithError("read failed");
  }
  sqlite3_finalize(s);
}

// A page down or up in the state key from the start, middle or end of the
// run of equal states: every page in it should cost the same.
void runPageOurs(benchmark::State& state, InRun at, bool down) {
  MailFile& f = runFile(state.range(0));
  f.getByPointer(runRecord(f, at));
  pageOurs(state, f, f.KeyState, f.position(f.KeyState), down);
  state.counters["spread goal"] = 1.2;  // every page of the run, at every size, costs the same
}

void runPagePlain(benchmark::State& state, InRun at, bool down) {
  MailFile& f = runFile(state.range(0));
  f.getByPointer(runRecord(f, at));
  pagePlain(state, f, "F_STATE", "TX", down);
}

void BM_RunStartPageDown_Ours(benchmark::State& state) { runPageOurs(state, InRun::Start, true); }
void BM_RunStartPageDown_Plain(benchmark::State& state) { runPagePlain(state, InRun::Start, true); }
void BM_RunStartPageUp_Ours(benchmark::State& state) { runPageOurs(state, InRun::Start, false); }
void BM_RunStartPageUp_Plain(benchmark::State& state) { runPagePlain(state, InRun::Start, false); }
void BM_RunMiddlePageDown_Ours(benchmark::State& state) { runPageOurs(state, InRun::Middle, true); }
void BM_RunMiddlePageDown_Plain(benchmark::State& state) { runPagePlain(state, InRun::Middle, true); }
void BM_RunMiddlePageUp_Ours(benchmark::State& state) { runPageOurs(state, InRun::Middle, false); }
void BM_RunMiddlePageUp_Plain(benchmark::State& state) { runPagePlain(state, InRun::Middle, false); }
void BM_RunEndPageDown_Ours(benchmark::State& state) { runPageOurs(state, InRun::End, true); }
void BM_RunEndPageDown_Plain(benchmark::State& state) { runPagePlain(state, InRun::End, true); }
void BM_RunEndPageUp_Ours(benchmark::State& state) { runPageOurs(state, InRun::End, false); }
void BM_RunEndPageUp_Plain(benchmark::State& state) { runPagePlain(state, InRun::End, false); }

// Adding 10,000 records in one transaction; they are taken out again untimed.
void dropAdded(MailFile& f, int64_t n) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(data::sqlite::handle(f), "DELETE FROM rec WHERE rec > (SELECT min(rec) - 1 + ?1 FROM rec)", -1, &s,
                     nullptr);
  sqlite3_bind_int64(s, 1, n);
  sqlite3_step(s);
  sqlite3_finalize(s);
}

void BM_Add10000_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  Lcg r;
  for (auto _ : state) {
    logout(2, {&f});
    for (int i = 0; i < 10000; ++i) {
      fill(f, r, i);
      if (f.add()) state.SkipWithError("add failed");
    }
    commit();
    state.PauseTiming();
    dropAdded(f, state.range(0));
    state.ResumeTiming();
  }
}

void BM_Add10000_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  std::string cols, params;
  int n = 0;
  for (const Field& field : f.fields()) {
    cols.append(n ? "," : "").append(f.column(*field.variable));
    params.append(n ? ",?" : "?");
    ++n;
  }
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(data::sqlite::handle(f), ("INSERT INTO rec(" + cols + ") VALUES(" + params + ")").c_str(), -1, &s,
                     nullptr);
  Lcg r;
  for (auto _ : state) {
    sqlite3_exec(data::sqlite::handle(f), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < 10000; ++i) {
      fill(f, r, i);
      int c = 1;
      for (const Field& field : f.fields()) {
        const Variable& v = *field.variable;
        if (v.type() == ValueType::String || v.type() == ValueType::Memo) {
          std::string t = v.text();
          if (v.type() == ValueType::String) t.erase(t.find_last_not_of(' ') + 1);
          sqlite3_bind_text(s, c, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_int64(s, c, v.type() == ValueType::Decimal ? v.number().units() : v.number().toInt());
        }
        ++c;
      }
      if (sqlite3_step(s) != SQLITE_DONE) state.SkipWithError("insert failed");
      sqlite3_reset(s);
    }
    sqlite3_exec(data::sqlite::handle(f), "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    dropAdded(f, state.range(0));
    state.ResumeTiming();
  }
  sqlite3_finalize(s);
}

// ---- A file of the first format converted at its first opening ----

namespace fs = std::filesystem;

// The names file of n records as the first format kept it (the file says so,
// and one address in a hundred holds a Windows-1252 letter), made once beside
// the names files.
std::string firstFormatFile(int64_t n) {
  std::string kept = bench::dataRoot() + "/tolve-data-bench/format1-" + std::to_string(n) + ".TPS";
  if (fs::exists(kept)) return kept;
  MailFile& f = namesFile(n);
  f.close();
  closeKeptConnections();
  fs::copy_file(f.path(), kept + ".part", fs::copy_options::overwrite_existing);
  sqlite3* db = nullptr;
  sqlite3_open(std::string(kept + ".part").c_str(), &db);
  if (sqlite3_exec(db,
                   "UPDATE meta SET value = '1' WHERE name = 'format';"
                   "UPDATE rec SET F_ADDRESS = F_ADDRESS || CAST(X'E9' AS TEXT) WHERE rec % 100 = 0;"
                   "PRAGMA wal_checkpoint(TRUNCATE)",
                   nullptr, nullptr, nullptr) != SQLITE_OK)
    std::exit(4);
  sqlite3_close(db);
  fs::rename(kept + ".part", kept);
  f.open();
  return kept;
}

// A data folder holding a fresh copy of that file as MAIL.TPS (and the names
// folder's key); its path.
std::string freshFirstFormatFile(int64_t n) {
  const std::string kept = firstFormatFile(n);
  const std::string folder = bench::dataRoot() + "/tolve-convert-bench/" + std::to_string(n);
  closeKeptConnections();
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(bench::dataRoot() + "/tolve-data-bench/" + std::to_string(n)))
    if (entry.path().extension() == ".key") fs::copy_file(entry.path(), folder / entry.path().filename());
  fs::copy_file(kept, folder + "/MAIL.TPS");
  bench::useFolders(folder);
  return folder + "/MAIL.TPS";
}

// The conversion at the file's first opening, its copy kept beside, the
// file left open as any opening leaves it (closed outside the timing).
void BM_ConvertFirstFormat_Ours(benchmark::State& state) {
  state.counters["goal"] = 1;
  MailFile f;
  for (auto _ : state) {
    const std::string path = freshFirstFormatFile(state.range(0));
    const auto start = std::chrono::steady_clock::now();
    const int rc = f.open();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rc || !fs::exists(path + ".format1")) state.SkipWithError("the conversion failed");
    f.close();
    closeKeptConnections();
  }
}

// The sqlite3 program copying the same rows: the file kept beside by its
// .backup, then in one transaction the records holding a text beyond ASCII
// found and written again, the format raised.
void BM_ConvertFirstFormat_Plain(benchmark::State& state) {
  MailFile f;
  std::string beyondAscii;
  for (const Field& field : f.fields())
    if (field.variable->type() == ValueType::String || field.variable->type() == ValueType::Memo)
      beyondAscii += (beyondAscii.empty() ? "" : " OR ") + f.column(*field.variable) + " GLOB '*[^ -~]*'";
  for (auto _ : state) {
    const std::string path = freshFirstFormatFile(state.range(0));
    state.SetIterationTime(bench::timedProcess({"sqlite3", path, ".backup '" + path + ".format1'", "BEGIN IMMEDIATE",
                                                "UPDATE rec SET F_ADDRESS = F_ADDRESS || '' WHERE " + beyondAscii,
                                                "UPDATE meta SET value = '2' WHERE name = 'format'", "COMMIT"}));
  }
}

#define SIZES ->Arg(10000)->Arg(1000000)
BENCHMARK(BM_FirstPage_Ours) SIZES;
BENCHMARK(BM_FirstPage_Plain) SIZES;
BENCHMARK(BM_PageDownFromMiddle_Ours) SIZES;
BENCHMARK(BM_PageDownFromMiddle_Plain) SIZES;
BENCHMARK(BM_PreviousPage_Ours) SIZES;
BENCHMARK(BM_PreviousPage_Plain) SIZES;
BENCHMARK(BM_LocateByKey_Ours) SIZES;
BENCHMARK(BM_LocateByKey_Plain) SIZES;
BENCHMARK(BM_RunStartPageDown_Ours) SIZES;
BENCHMARK(BM_RunStartPageDown_Plain) SIZES;
BENCHMARK(BM_RunStartPageUp_Ours) SIZES;
BENCHMARK(BM_RunStartPageUp_Plain) SIZES;
BENCHMARK(BM_RunMiddlePageDown_Ours) SIZES;
BENCHMARK(BM_RunMiddlePageDown_Plain) SIZES;
BENCHMARK(BM_RunMiddlePageUp_Ours) SIZES;
BENCHMARK(BM_RunMiddlePageUp_Plain) SIZES;
BENCHMARK(BM_RunEndPageDown_Ours) SIZES;
BENCHMARK(BM_RunEndPageDown_Plain) SIZES;
BENCHMARK(BM_RunEndPageUp_Ours) SIZES;
BENCHMARK(BM_RunEndPageUp_Plain) SIZES;
// Three conversions a repetition, each of a fresh copy made outside its timing.
#define CONVERSIONS \
  ->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ConvertFirstFormat_Ours) CONVERSIONS;
BENCHMARK(BM_ConvertFirstFormat_Plain) CONVERSIONS;
BENCHMARK(BM_Add10000_Ours) SIZES->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add10000_Plain) SIZES->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
