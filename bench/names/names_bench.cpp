// The names list (BrowseMAIL, run through the headless backend) over
// 1,000,000 names: opening the window, paging down, and locating a typed first
// name; beside them the same rows read by plain SQLite queries on the same
// file (a first page, keyset pages, a page from a located key value).
// The file is built once under bench::dataRoot() (some minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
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
  bench::useBenchFolder("names", std::to_string(kNames));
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
}

double runBrowse(const std::function<void(ui::headless::WindowScript&)>& steps) {
  return bench::timeWindow("BrowseMAIL", RegisterNamesProcedures, steps);
}

// The window opened on the first page and closed again, cold and warm.
void namesListOpenOurs(benchmark::State& state, bench::Opening opening) {
  namesFolder();
  bench::timeOpenings(state, opening, "BrowseMAIL", RegisterNamesProcedures);
}
void BM_NamesListOpenCold1000000_Ours(benchmark::State& state) { namesListOpenOurs(state, bench::Opening::Cold); }
void BM_NamesListOpenWarm1000000_Ours(benchmark::State& state) { namesListOpenOurs(state, bench::Opening::Warm); }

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

constexpr int kRowsPerPage = 12;  // what the list shows in the headless run

// The list's columns in first-name order, with its hot fields and its icon's fields.
bench::PlainList plainList() {
  namesFolder();
  return bench::PlainList(MAIL,
                          {&MAIL.FirstName, &MAIL.LastName, &MAIL.CompanyName, &MAIL.City, &MAIL.State, &MAIL.Zip,
                           &MAIL.Address, &MAIL.HomePhone, &MAIL.EMail, &MAIL.Phone1, &MAIL.Phone2, &MAIL.Phone3,
                           &MAIL.WorkPhone, &MAIL.Fax, &MAIL.ContDay, &MAIL.AppointmentDate},
                          kRowsPerPage);
}

void namesListOpenPlain(benchmark::State& state, bench::Opening opening) {
  const auto reads = bench::openingReadsOf(plainList(), NamesTagTable);
  bench::timePlainOpenings(state, opening, reads);
}
void BM_NamesListOpenCold1000000_Plain(benchmark::State& state) { namesListOpenPlain(state, bench::Opening::Cold); }
void BM_NamesListOpenWarm1000000_Plain(benchmark::State& state) { namesListOpenPlain(state, bench::Opening::Warm); }

void BM_NamesListPageDown20x1000000_Plain(benchmark::State& state) {
  bench::PlainList p = plainList();
  for (auto _ : state) p.pagesDown(kSteps);
}

void BM_NamesListLocate20x1000000_Plain(benchmark::State& state) {
  bench::PlainList p = plainList();
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) p.locate(kLocated[i % 10]);
}

}  // namespace

BENCHMARK(BM_NamesListOpenCold1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListOpenWarm1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListPageDown20x1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListLocate20x1000000_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NamesListOpenCold1000000_Plain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesListOpenWarm1000000_Plain)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesListPageDown20x1000000_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesListLocate20x1000000_Plain)->Unit(benchmark::kMicrosecond);
