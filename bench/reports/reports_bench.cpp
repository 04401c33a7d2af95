// The list-report skeleton over a names file: records read, tested against
// their tags and printed per second (destination print, to the fake printer),
// and the preview's page numbering.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/bench_data.h"
#include "platform/report/fake_printer.h"
#include "platform/report/page.h"
#include "platform/ui/headless/headless.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/reports/list_report.h"
#include "shell/reports/print_preview.h"
#include "shell/tagging/tagging.h"

using namespace tolve;

namespace {

class NamesReport : public ListReport {
 public:
  explicit NamesReport(RecordTest test) : ListReport("TestListReport", MAIL) {
    setOrder(&MAIL.KeyLastName);
    setRecordTest(test, NamesTagTable);
  }

 protected:
  report::ReportBindings ReportBindings() override {
    return {.inOrder = {&MAIL.FirstName, &MAIL.LastName, &MAIL.City, &MAIL.State}, .byLabel = {}};
  }
};

// Gives a benchmark its own data and settings folders for as long as it is in scope. Declare it
// first, so that it is destroyed after the objects that use the files.
struct Folder {
  std::filesystem::path dir;
  Folder() {
    // The process number keeps two runs at the same time out of each other's files.
    dir = std::filesystem::temp_directory_path() / ("tolve-reports-bench-" + std::to_string(::getpid()));
    bench::useFolders((dir / "data").string(), (dir / "settings").string());
  }
  // Open files are closed first, then the data folder is reset, and only then is the directory
  // deleted, so no record file is still open on a deleted path.
  ~Folder() {
    for (data::RecordFile* f : dictionary().recordFiles())
      if (f->isOpen()) f->close();
    data::setDataFolder({});
    std::filesystem::remove_all(dir);
  }
};

// Names, every `tagEvery`-th one tagged.
void makeNames(int count, int tagEvery) {
  MAIL.create();
  MAIL.open();
  for (int i = 0; i < count; ++i) {
    MAIL.clear();
    // Stores the names out of last-name order, so the report's order differs from the order of
    // adding. With 2000 names the numbers run 0, 1919, 1838 and so on, without repeats because
    // 7919 is prime and does not divide the count. The product must fit an int, which limits count
    // to about 271,000.
    MAIL.LastName = "Last" + std::to_string((i * 7919) % count);
    MAIL.FirstName = "First";
    MAIL.City = "City";
    MAIL.State = "NY";
    MAIL.add();
    // Tagged after the add, when the record has its pointer. With 2000 names and every tenth
    // tagged, that makes 200 tags; a tagEvery of 0 tags none and never reaches the division.
    if (tagEvery > 0 && i % tagEvery == 0) SetTag_(NamesTagTable, MAIL.recordPointer(), "X");
  }
  MAIL.close();
}

void ListReportRun(benchmark::State& state, ListReport::RecordTest test, int tagEvery) {
  Folder folder;
  ClearGlobals();
  // Cleared before makeNames, which sets the tags this run needs; clearing later would lose them.
  ClearTaggingData();
  const int count = static_cast<int>(state.range(0));
  makeNames(count, tagEvery);
  auto printer = report::FakePrinter::install();
  for (auto _ : state) {
    ui::headless::Script script;
    script.on("ReportDestination").press("Print Report").press("OK");
    script.on("").answerPrinter(ui::PrinterChoice{});
    auto outcome = ui::headless::run(script, [&] {
      NamesReport r(test);
      r.run();
    });
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
    // The fake printer is shared by all the iterations, so its jobs are dropped to keep them from
    // piling up.
    printer->jobs.clear();
  }
  // Counts records read, not printed: the tagged run also reports 2000 an iteration, though only
  // 200 carry a tag.
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ListReportAll(benchmark::State& state) { ListReportRun(state, ListReport::RecordTest::All, 0); }
void BM_ListReportTenthTagged(benchmark::State& state) { ListReportRun(state, ListReport::RecordTest::Tagged, 10); }

void BM_NumberPages(benchmark::State& state) {
  Folder folder;
  std::vector<std::string> files;
  for (int i = 0; i < state.range(0); ++i) {
    report::Page page;
    for (int line = 0; line < 40; ++line)
      page.items.push_back(report::TextRun{500, 500 + line * 200, 6000, 200, "A line of the report", {}, 0, {}});
    // The placeholder line for the page numbers, placed below the last of the 40 lines, which
    // stands at 500 + 39 * 200 = 8300.
    page.items.push_back(report::TextRun{500, 10300, 3000, 200, "Page xxxxx of xxxxx", {}, 0, {}});
    files.push_back((folder.dir / (std::to_string(i) + ".page")).string());
    page.save(files.back());
  }
  for (auto _ : state) NumberPages(files);  // the first pass numbers, the rest find nothing to do
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ListReportAll)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListReportTenthTagged)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberPages)->Arg(200)->Unit(benchmark::kMillisecond);
