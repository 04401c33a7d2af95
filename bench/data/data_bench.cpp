// Paging the names file (the dictionary's own layout) through the driver beside the same rows read by a plain
// SQLite query on the same connection, on 10,000 and 1,000,000 records.
// The files are built once under bench::dataRoot() (a few minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "bench/support/bench_data.h"
#include "platform/data/record_file.h"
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

// The names file of n records, built when missing. Its folder is the data
// folder from here on; a file of another size stays open on its own.
MailFile& namesFile(int64_t n) {
  static std::map<int64_t, std::unique_ptr<MailFile>> files;
  bench::useFolders(bench::dataRoot() + "/tolve-data-bench/" + std::to_string(n),
                    bench::dataRoot() + "/tolve-data-bench/settings");
  auto& slot = files[n];
  if (slot) return *slot;
  slot = std::make_unique<MailFile>();
  MailFile& f = *slot;
  bench::fillRecords(f, n, [&f](Lcg& r, int64_t i) { fill(f, r, i); });
  return f;
}

// The position of the record in the middle of the last-name order.
std::string middlePosition(MailFile& f, int64_t n) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.handle(), "SELECT rec FROM rec ORDER BY F_LASTNAME, rec LIMIT 1 OFFSET ?1", -1, &s, nullptr);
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
  if (sqlite3_prepare_v2(f.handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK) std::exit(3);
  return s;
}

constexpr int kPage = 20;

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

// As a browse pages down: reset to the page's last entry, read it again, then a page.
void BM_PageDownFromMiddle_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  const std::string position = middlePosition(f, state.range(0));
  View v(f);
  v.setOrder(&f.KeyLastName);
  v.open();
  for (auto _ : state) {
    f.send("QUICKSCAN=on");
    v.reset(position);
    v.next();
    for (int i = 0; i < kPage; ++i)
      if (v.next()) state.SkipWithError("read failed");
    f.send("QUICKSCAN=off");
  }
}

void BM_PageDownFromMiddle_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  middlePosition(f, state.range(0));
  const std::string last(f.LastName.trimmed());
  const int64_t rec = f.recordPointer();
  sqlite3_stmt* s = prepare(f, "WHERE (F_LASTNAME, rec) > (?1, ?2) ORDER BY F_LASTNAME, rec LIMIT 20");
  for (auto _ : state) {
    sqlite3_bind_text(s, 1, last.data(), static_cast<int>(last.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, rec);
    if (consume(s) != kPage) state.SkipWithError("read failed");
  }
  sqlite3_finalize(s);
}

void BM_PreviousPage_Ours(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  const std::string position = middlePosition(f, state.range(0));
  View v(f);
  v.setOrder(&f.KeyLastName);
  v.open();
  for (auto _ : state) {
    f.send("QUICKSCAN=on");
    v.reset(position);
    v.previous();
    for (int i = 0; i < kPage; ++i)
      if (v.previous()) state.SkipWithError("read failed");
    f.send("QUICKSCAN=off");
  }
}

void BM_PreviousPage_Plain(benchmark::State& state) {
  MailFile& f = namesFile(state.range(0));
  middlePosition(f, state.range(0));
  const std::string last(f.LastName.trimmed());
  const int64_t rec = f.recordPointer();
  sqlite3_stmt* s = prepare(f, "WHERE (F_LASTNAME, rec) < (?1, ?2) ORDER BY F_LASTNAME DESC, rec DESC LIMIT 20");
  for (auto _ : state) {
    sqlite3_bind_text(s, 1, last.data(), static_cast<int>(last.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, rec);
    if (consume(s) != kPage) state.SkipWithError("read failed");
  }
  sqlite3_finalize(s);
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

// Adding 10,000 records in one transaction; they are taken out again untimed.
void dropAdded(MailFile& f, int64_t n) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(f.handle(), "DELETE FROM rec WHERE rec > (SELECT min(rec) - 1 + ?1 FROM rec)", -1, &s, nullptr);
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
  sqlite3_prepare_v2(f.handle(), ("INSERT INTO rec(" + cols + ") VALUES(" + params + ")").c_str(), -1, &s, nullptr);
  Lcg r;
  for (auto _ : state) {
    sqlite3_exec(f.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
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
    sqlite3_exec(f.handle(), "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    dropAdded(f, state.range(0));
    state.ResumeTiming();
  }
  sqlite3_finalize(s);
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
BENCHMARK(BM_Add10000_Ours) SIZES->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add10000_Plain) SIZES->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
