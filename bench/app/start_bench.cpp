// The program's start: a whole process from its start until its main window
// is shown and closed again (tolve_start: the splash clicked away at once),
// beside a bare Qt window's process doing the same (tolve_bare_window). The
// start may cost twice the bare window's.
//
// The data folder holds the product file with its record and 10,000 names;
// the settings name the business, so that nothing is asked. One start
// before the timing makes what a first start makes (the other files, the
// chime beside the settings).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/bench_data.h"
#include "platform/values/ini.h"
#include "shell/dictionary/dictionary.h"

namespace {

using namespace tolve;

constexpr int64_t kNames = 10000;

// The data folder; `settings` gets the settings folder.
std::string startFolder(std::string& settings) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::string data = bench::useBenchFolder("start", "data");
  settings = bench::dataRoot() + "/tolve-start-bench/settings";
  if (PLF.open() != data::kNoError) {
    PLF.create();
    PLF.open();
  }
  if (PLF.records() == 0) {
    PLF.clear();
    PLF.ProductName = "Tolve";
    PLF.add();
  }
  PLF.close();
  bench::fillNames(kNames);
  MAIL.close();
  ini::put("tolve.INI", "Settings", "BusinessName", "Prairie Goods Co");
  return data;
}

void BM_Start_Ours(benchmark::State& state) {
  state.counters["goal"] = 2;
  std::string settings;
  const std::string data = startFolder(settings);
  bench::timedProcess({TOLVE_START, data, settings});  // the first start
  for (auto _ : state) state.SetIterationTime(bench::timedProcess({TOLVE_START, data, settings}));
}

void BM_Start_Plain(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  bench::timedProcess({TOLVE_BARE_WINDOW});
  for (auto _ : state) state.SetIterationTime(bench::timedProcess({TOLVE_BARE_WINDOW}));
}

}  // namespace

BENCHMARK(BM_Start_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Start_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
