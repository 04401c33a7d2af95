// The zip-code lookup over 40,000 zip codes: opening it, and locating by city,
// state and zip through each tab's entry, beside plain SQLite reading the same
// pages of the same columns in the same order. The file is built once under
// bench::dataRoot() and kept.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "reference/reference.h"
#include "shell/dictionary/dictionary.h"
#include "windows/ZipCode.h"

namespace {

using namespace tolve;
using bench::Lcg;
using bench::word;
namespace ctl = win::ZipCode;

constexpr int kRows = 12;   // a page of the list
// The loops index a tab's values up to this count without checking, so kCities, kStateTyped and
// kZips must each hold at least this many entries.
constexpr int kSteps = 10;  // values located, one after another
const char* const kStates[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DE", "FL", "GA", "IA", "ID", "IL",
                               "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC",
                               "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "RI", "SC",
                               "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
const char* const kCities[] = {"Mor", "Bel", "Stawil", "An", "Ka", "Rosven", "Ed", "Tur", "Jo", "Yor"};
const char* const kStateTyped[] = {"NY", "IL", "C", "TX", "M", "W", "OR", "AK", "G", "N"};
const char* const kZips[] = {"61", "021", "9", "30303", "55", "7", "10001", "48", "8", "2"};

void zipFolder(int64_t n) {
  bench::useBenchFolder("reference", std::to_string(n));
  bench::fillRecords(ZIP, n, [](Lcg& r, int64_t i) {
    ZIP.City = word(r, 2 + static_cast<int>(r.next() % 2));
    // Dividing the two sizes gives the number of states, so a state added to the array is drawn
    // without a change here.
    ZIP.State = kStates[r.next() % (sizeof kStates / sizeof *kStates)];
    // Multiplying by 99991, which shares no factor with 100000, gives a different zip to each i
    // below 100000, in scattered order: 1 gives 99991 and 2 gives 99982. Adding 100000 and
    // dropping the first character keeps leading zeros, so 7 becomes "00007".
    ZIP.Zip = std::to_string(100000 + (i * 99991) % 100000).substr(1);
    ZIP.Population = static_cast<int32_t>(r.next() % 100000);
  });
  ZIP.close();
}

double runLookup(const std::function<void(ui::headless::WindowScript&)>& steps) {
  return bench::timeWindow("ZipCode", RegisterReferenceProcedures, steps);
}

void zipLookupOpenOurs(benchmark::State& state, bench::Opening opening) {
  zipFolder(state.range(0));
  bench::timeOpenings(state, opening, "ZipCode", RegisterReferenceProcedures);
}
void BM_ZipLookupOpenCold_Ours(benchmark::State& state) { zipLookupOpenOurs(state, bench::Opening::Cold); }
void BM_ZipLookupOpenWarm_Ours(benchmark::State& state) { zipLookupOpenOurs(state, bench::Opening::Warm); }

void zipLookupOpenPlain(benchmark::State& state, bench::Opening opening) {
  zipFolder(state.range(0));
  // City leads the columns because the first one orders the page, as in the list's first tab.
  const auto reads = bench::openingReadsOf(bench::PlainList(ZIP, {&ZIP.City, &ZIP.State, &ZIP.Zip}, kRows));
  bench::timePlainOpenings(state, opening, reads);
}
void BM_ZipLookupOpenCold_Plain(benchmark::State& state) { zipLookupOpenPlain(state, bench::Opening::Cold); }
void BM_ZipLookupOpenWarm_Plain(benchmark::State& state) { zipLookupOpenPlain(state, bench::Opening::Warm); }

// Each tab: its order chosen, then ten values accepted in its entry.
struct Tab {
  // Counted from 1, as selectTab takes it, while the benchmark's second argument counts kTabs from
  // 0.
  int tab;
  int entry;
  // Must point to at least kSteps strings, since the array's length is lost here.
  const char* const* values;
};
const Tab kTabs[] = {{1, ctl::ZIP_City, kCities}, {2, ctl::ZIP_State, kStateTyped}, {3, ctl::ZIP_Zip, kZips}};

void BM_ZipLookupLocate_Ours(benchmark::State& state) {
  zipFolder(state.range(0));
  const Tab& t = kTabs[state.range(1)];
  for (auto _ : state)
    state.SetIterationTime(runLookup([&t](ui::headless::WindowScript& s) {
      // The tab is chosen before any typing, so that the entry typed into belongs to the order on
      // show. This also happens for the first tab.
      s.selectTab(ctl::Sheet, t.tab);
      for (int i = 0; i < kSteps; ++i) s.type(t.entry, t.values[i]);
    }));
  state.counters["goal"] = 3;
}

void BM_ZipLookupLocate_Plain(benchmark::State& state) {
  zipFolder(state.range(0));
  const Tab& t = kTabs[state.range(1)];
  std::vector<const Variable*> columns = {&ZIP.City, &ZIP.State, &ZIP.Zip};
  // The columns stand in the same order as kTabs, so one index serves both. Argument 2 turns City,
  // State, Zip into Zip, State, City; argument 0 swaps City with itself and changes nothing.
  // Reordering either list alone would make the plain query locate in another field than the
  // window does.
  std::swap(columns[0], columns[static_cast<size_t>(state.range(1))]);  // the tab's field orders the page
  bench::PlainList p(ZIP, columns, kRows);
  for (auto _ : state) {
    p.first();
    for (int i = 0; i < kSteps; ++i) p.locate(t.values[i]);
  }
}

}  // namespace

BENCHMARK(BM_ZipLookupOpenCold_Ours)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipLookupOpenCold_Plain)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipLookupOpenWarm_Ours)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipLookupOpenWarm_Plain)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);
// The second argument is an index into kTabs: 0 for city, 1 for state, 2 for zip. UseManualTime is
// needed for the time given to SetIterationTime to be the one reported.
BENCHMARK(BM_ZipLookupLocate_Ours)
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({40000, 2})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// No manual time here: the loop never sets one, so the library times its body, the first page and
// the ten locates, and leaves out filling the file and preparing the list.
BENCHMARK(BM_ZipLookupLocate_Plain)
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({40000, 2})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
