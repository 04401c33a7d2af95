// The names list (BrowseMAIL, run through the headless backend) over
// 1,000,000 names: opening the window, paging down, and locating a typed first
// name; beside them the same rows read by plain SQLite queries on the same
// file (a first page, keyset pages, a page from a located key value), with the
// columns the list shows, its hot fields and its icon's fields, and the
// page's tags.
// The file is built once under bench::dataRoot() (some minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "bench/support/bench_data.h"
#include "bench/support/plain_tags.h"
#include "bench/support/bench_window.h"
#include "names/names.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "windows/BrowseMAIL.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;

constexpr int64_t kNames = 1000000;
namespace browse = win::BrowseMAIL;
constexpr int kSteps = 20;  // pages or locates per iteration
const char* kLocated[] = {"Gil", "Kalin", "Pet", "Ros", "Anbel", "Yor", "Mor", "Edfra", "Jo", "Stan"};

using bench::Lcg;
using bench::word;

// The data folder with the names file (and the product file) in place.
void namesFolder() {
  static bool ready = false;
  if (ready) return;
  bench::useFolders(bench::dataRoot() + "/tolve-names-bench/" + std::to_string(kNames),
                    bench::dataRoot() + "/tolve-names-bench/settings");
  PLF.create();
  const char* states[] = {"IL", "TX", "CA", "NY", "MA", "CO"};
  bench::fillRecords(MAIL, kNames, [&](Lcg& r, int64_t) {
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
    MAIL.CompanyName = word(r, 3).append(" Inc");
    MAIL.City = word(r, 2);
    MAIL.State = states[r.next() % 6];
    MAIL.Zip = std::to_string(10000 + r.next() % 89999);
    MAIL.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
    MAIL.HomePhone = "555-" + std::to_string(1000 + r.next() % 8999);
  });
  MAIL.close();
  ready = true;
}

double runBrowse(const std::function<void(ui::headless::WindowScript&)>& steps) {
  return bench::timeWindow("BrowseMAIL", RegisterNamesProcedures, steps);
}

// The window opened on the first page and closed again.
void BM_NamesListOpen1000000_Ours(benchmark::State& state) {
  namesFolder();
  for (auto _ : state) state.SetIterationTime(runBrowse({}));
}

// 20 pages down from the top.
void BM_NamesListPageDown20x1000000_Ours(benchmark::State& state) {
  namesFolder();
  for (auto _ : state)
    state.SetIterationTime(runBrowse([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kSteps; ++i) s.scroll(browse::List, ui::Event::PageDown);
    }));
  state.counters["goal"] = 3;
}

// 20 first names typed into the locator entry, each locating its page.
void BM_NamesListLocate20x1000000_Ours(benchmark::State& state) {
  namesFolder();
  for (auto _ : state)
    state.SetIterationTime(runBrowse([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kSteps; ++i) s.type(browse::MAI_FirstName, kLocated[i % 10]);
    }));
  state.counters["goal"] = 3;
}

// ---- The same rows by plain SQLite queries on the same file ----

struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* after = nullptr;
  sqlite3_stmt* from = nullptr;
  int rowsPerPage = 0;
  int columns = 9;  // selected: rec, the first name and the others read
  std::string lastName;
  int64_t lastRec = 0;
  std::optional<bench::PlainTags> tags;

  explicit Plain(int rows) : rowsPerPage(rows) {
    namesFolder();
    tags.emplace(NamesTagTable, rows);
    MAIL.open();  // the connection with the program's collation
    db = MAIL.handle();
    const std::string f = MAIL.column(MAIL.FirstName);
    std::string cols = "rec, " + f + ", " + MAIL.column(MAIL.LastName) + ", " + MAIL.column(MAIL.CompanyName) +
                             ", " + MAIL.column(MAIL.City) + ", " + MAIL.column(MAIL.State) + ", " +
                             MAIL.column(MAIL.Zip) + ", " + MAIL.column(MAIL.Address) + ", " +
                             MAIL.column(MAIL.HomePhone);
    // The list's hot fields and the fields of its icon's rule.
    for (const Variable* v : std::initializer_list<const Variable*>{&MAIL.EMail, &MAIL.Phone1, &MAIL.Phone2,
                                                                    &MAIL.Phone3, &MAIL.WorkPhone, &MAIL.Fax,
                                                                    &MAIL.ContDay, &MAIL.AppointmentDate}) {
      cols += ", " + MAIL.column(*v);
      ++columns;
    }
    const std::string order = " ORDER BY " + f + ", rec LIMIT " + std::to_string(rows);
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM rec" + order).c_str(), -1, &first, nullptr);
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM rec WHERE (" + f + ", rec) > (?, ?)" + order).c_str(), -1,
                       &after, nullptr);
    sqlite3_prepare_v2(db, ("SELECT " + cols + " FROM rec WHERE " + f + " >= ?" + order).c_str(), -1, &from,
                       nullptr);
    if (!first || !after || !from) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  }
  ~Plain() {
    sqlite3_finalize(first);
    sqlite3_finalize(after);
    sqlite3_finalize(from);
    MAIL.close();
  }
  int read(sqlite3_stmt* st) {
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      lastRec = sqlite3_column_int64(st, 0);
      lastName = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      for (int c = 2; c < columns; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      tags->add(lastRec);
      ++n;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(tags->ask());
    return n;
  }
};

constexpr int kRowsPerPage = 12;  // what the list shows in the headless run

void BM_NamesListOpen1000000_Plain(benchmark::State& state) {
  Plain p(kRowsPerPage);
  for (auto _ : state) benchmark::DoNotOptimize(p.read(p.first));
}

void BM_NamesListPageDown20x1000000_Plain(benchmark::State& state) {
  Plain p(kRowsPerPage);
  for (auto _ : state) {
    p.read(p.first);
    for (int i = 0; i < kSteps; ++i) {
      sqlite3_bind_text(p.after, 1, p.lastName.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(p.after, 2, p.lastRec);
      p.read(p.after);
    }
  }
}

void BM_NamesListLocate20x1000000_Plain(benchmark::State& state) {
  Plain p(kRowsPerPage);
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) {
      sqlite3_bind_text(p.from, 1, kLocated[i % 10], -1, SQLITE_STATIC);
      p.read(p.from);
    }
}

}  // namespace

BENCHMARK(BM_NamesListOpen1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListPageDown20x1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListLocate20x1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListOpen1000000_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesListPageDown20x1000000_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesListLocate20x1000000_Plain)->Unit(benchmark::kMicrosecond);
// The reports measure their texts through the fonts: a GUI application, offscreen.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
