// Query by example: the tests of one criterion, and a search form scanning
// 50,000 names on the headless backend, as the program runs it (a pause for
// the progress window every 100 records): a criterion that matches nothing
// reads the whole file; a keyed "Begins with" reads only its range (a fifth of the file).
// The file is built once under bench::dataRoot() and kept.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/bench_data.h"
#include "platform/data/record_file.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/qbe/qbe.h"
#include "shell/registry/procedure_registry.h"
#include "shell/search/search_form.h"
#include "shell/tagging/tagging.h"
#include "windows/TestSearch.h"

namespace {

using namespace tolve;

constexpr int kNames = 50000;
std::string folder() { return bench::dataRoot() + "/tolve-search-bench"; }

// The test search form's window (tests/resources/windows/TestSearch.win).
class BenchSearch : public SearchForm {
 public:
  BenchSearch() : SearchForm("TestSearch", MAIL, Variant::HandsOver) {
    setButtons(17, 18, 15, 16);
    criterion(2, SearchFieldKind::String);
    criterion(8, SearchFieldKind::Picture);
    searchPriority(2, MAIL.KeyFirstName);
    setTagging(NamesTagTable, MAIL.FirstName);
  }
};

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  bench::useFolders(folder(), folder() + "/settings");
  bench::fillRecords(MAIL, kNames, [](bench::Lcg&, int64_t i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "First%06d", static_cast<int>((i * 7919) % kNames));
    MAIL.FirstName = buf;
    std::snprintf(buf, sizeof buf, "Last%06d", static_cast<int>(i));
    MAIL.LastName = buf;
    MAIL.Level = static_cast<int>(i % 5);
  });
  AcquireFile(MAIL);  // kept open by the procedures' use count
  static ui::Registry registry;
  registerProcedure<BenchSearch>(registry, "TestSearch");
  ui::installRegistry(&registry);
}

// One search with the action Edit: `criterion` typed into `control` (0: none)
// beside a level that no name has, so the scan reads all it may.
void runSearch(benchmark::State& state, int control, const char* criterion) {
  prepare();
  for (auto _ : state) {
    ui::headless::Script script;
    auto& form = script.on("TestSearch");
    if (control) form.type(control, criterion);
    form.type(win::TestSearch::MAI_Level, "7")
        .press(win::TestSearch::BeginSearch)
        .answerMessage(ui::ButtonOk)
        .press(win::TestSearch::Cancel);
    script.on("S_QBE_RSC/P14$WINDOW").press("&Edit");
    globals().ProcedureRequest = Request::Search;
    auto outcome = ui::headless::run(
        script, [] { CallProcedure("TestSearch"); }, false);
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
  }
}

void BM_SearchWholeFileNoMatch(benchmark::State& state) {
  runSearch(state, 0, "");
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_SearchWholeFileNoMatch)->Unit(benchmark::kMillisecond);

void BM_SearchKeyedRange(benchmark::State& state) {
  // "First04" begins 10,000 of the names; the scan reads those and stops.
  runSearch(state, 2, "First04");
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SearchKeyedRange)->Unit(benchmark::kMillisecond);

void BM_MatchTextBeginsWith(benchmark::State& state) {
  const std::string record = "Christopher    ";
  for (auto _ : state) benchmark::DoNotOptimize(MatchText(MatchBeginsWith, record, "CHRIS", ""));
}
BENCHMARK(BM_MatchTextBeginsWith);

void BM_MatchTextContains(benchmark::State& state) {
  const std::string record = "1234 North Springfield Avenue, Suite 500        ";
  for (auto _ : state) benchmark::DoNotOptimize(MatchText(MatchContains, record, "SUITE", ""));
}
BENCHMARK(BM_MatchTextContains);

void BM_MatchNumberBeginsWith(benchmark::State& state) {
  const Decimal r = Decimal::fromUnits(129950, 2), s(1200), t(100);
  for (auto _ : state) benchmark::DoNotOptimize(MatchNumber(MatchBeginsWith, r, s, t));
}
BENCHMARK(BM_MatchNumberBeginsWith);

}  // namespace

BENCHMARK_MAIN();
