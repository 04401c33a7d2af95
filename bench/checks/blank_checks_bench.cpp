// Blank checks: numbering 100,000 of them from the last number used beside a
// plain SQLite update of the same rows in the same order; and 1,000 of them,
// each with its picture, printed three to a page to a PDF file (pages per
// second). The files are built once under bench::dataRoot().
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_print.h"
#include "checks/checks.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/picture_files.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::word;

constexpr int64_t kNumbered = 100000;
constexpr int64_t kPrinted = 1000;

// Each call fills the whole record, numbered "0", so a caller that needs other values overwrites
// them afterwards. The modulo ranges fix the lengths: a non-negative draw gives a Zip from 10000
// to 99998 and an account number from 100000 to 999998.
void fillBlank(Lcg& r, int64_t i) {
  BLANK.FirstName = word(r, 2);
  BLANK.LastName = word(r, 2);
  BLANK.CompanyName = word(r, 3).append(" Inc");
  BLANK.CheckName = std::string(BLANK.FirstName.value()) + " " + std::string(BLANK.LastName.value());
  BLANK.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
  BLANK.City = word(r, 2);
  BLANK.State = "IL";
  BLANK.Zip = std::to_string(10000 + r.next() % 89999);
  BLANK.BankName = word(r, 2) + " Bank";
  BLANK.CheckNumber = "0";
  BLANK.Transit = "071000013";
  BLANK.AccountNumber = std::to_string(100000 + r.next() % 899999);
  BLANK.CkSign = "C";
  BLANK.ANSign = "A";
  BLANK.Funds = "Payable In U.S. Funds";
  // One above the index, so index 0 still gets a nonzero ID.
  BLANK.CheckID.setNumber(Decimal(i + 1));
}

// ---- Numbering ----

void numberFolder() {
  // Fills the file once per process. Later calls return before useFolders, so they count on the
  // number folder still being the current one; both numbering benchmarks are registered ahead of
  // the printing one, which switches folders.
  static bool ready = false;
  if (ready) return;
  bench::useFolders(bench::dataRoot() + "/tolve-blank-bench/number", bench::dataRoot() + "/tolve-blank-bench/settings");
  bench::fillRecords(BLANK, kNumbered, fillBlank);
  BLANK.close();
  ready = true;
}

// Every number "0" again, by plain SQL (outside the timings).
void zeroAll() {
  // Opens and closes the file itself, so a caller that needs it open afterwards must open it
  // again.
  BLANK.open();
  const std::string sql = "UPDATE rec SET " + BLANK.column(BLANK.CheckNumber) + " = '0'";
  sqlite3_exec(data::sqlite::handle(BLANK), sql.c_str(), nullptr, nullptr, nullptr);
  BLANK.close();
}

void BM_NumberBlankChecks100000_Ours(benchmark::State& state) {
  numberFolder();
  ui::Registry registry;
  RegisterChecksProcedures(registry);
  ui::installRegistry(&registry);
  for (auto _ : state) {
    state.PauseTiming();
    zeroAll();
    // Set again for each pass, since a pass uses numbers up; the plain twin starts from the same
    // 1000.
    globals().LastCheckNumber = "1000";
    ui::headless::Script script;
    state.ResumeTiming();
    auto outcome = ui::headless::run(script, [] { CallProcedure("NumberBlankChecks"); });
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
  }
  // The registry is a local installed by its address, so it is uninstalled before it goes out of
  // scope.
  ui::installRegistry(nullptr);
  state.counters["goal"] = 5;
}

// The same rows numbered by plain SQLite: read in the key's order, each
// updated, in one transaction.
void BM_NumberBlankChecks100000_Plain(benchmark::State& state) {
  numberFolder();
  for (auto _ : state) {
    state.PauseTiming();
    zeroAll();
    BLANK.open();
    sqlite3* db = data::sqlite::handle(BLANK);
    const std::string number = BLANK.column(BLANK.CheckNumber);
    sqlite3_stmt *read = nullptr, *write = nullptr;
    // After zeroAll every number ties at '0', so the rows come in rec order.
    sqlite3_prepare_v2(db, ("SELECT rec FROM rec WHERE " + number + " <> '' ORDER BY " + number + " DESC, rec").c_str(),
                       -1, &read, nullptr);
    sqlite3_prepare_v2(db, ("UPDATE rec SET " + number + " = ? WHERE rec = ?").c_str(), -1, &write, nullptr);
    state.ResumeTiming();
    // The pointers are all collected before the first update, because the updates change the very
    // column the query filters and sorts by. Reading to the end also finishes the read before the
    // transaction begins.
    std::vector<int64_t> order;
    while (sqlite3_step(read) == SQLITE_ROW) order.push_back(sqlite3_column_int64(read, 0));
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int64_t last = 1000;
    for (int64_t rec : order) {
      // Counted up before use: the first row gets 1001 and the 100,000th gets 101000.
      const std::string text = std::to_string(++last);
      sqlite3_bind_text(write, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(write, 2, rec);
      sqlite3_step(write);
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(write);
    }
    // The commit stays inside the timing, so the cost of writing the changes out is measured too.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    // Both statements belong to the file's connection, so they are finalized before it is closed.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    BLANK.close();
    state.ResumeTiming();
  }
}

// ---- Printing three to a page ----

void printFolder() {
  static bool ready = false;
  if (ready) return;
  bench::useFolders(bench::dataRoot() + "/tolve-blank-bench/print", bench::dataRoot() + "/tolve-blank-bench/settings");
  // Pictures of the four kinds, one per check in turn.
  const std::vector<std::string> pictures = {testing::MakePictureFile(testing::PictureKind::Jpeg, 120, 120),
                                             testing::MakePictureFile(testing::PictureKind::Gif, 60, 60),
                                             testing::MakePictureFile(testing::PictureKind::Bmp, 80, 80),
                                             testing::MakePictureFile(testing::PictureKind::Pcx, 100, 100)};
  bench::fillRecords(BLANK, kPrinted, [&](Lcg& r, int64_t i) {
    fillBlank(r, i);
    // Replaces the "0" from fillBlank, giving numbers 5000 to 5999.
    BLANK.CheckNumber = std::to_string(5000 + i);
    // The index modulo four picks the picture: check 0 gets the Jpeg, check 5 the Gif.
    BLANK.Photograph.setText(pictures[static_cast<size_t>(i) % pictures.size()]);
  });
  BLANK.close();
  ready = true;
}

void BM_BlankChecks3UpToPdf1000_Ours(benchmark::State& state) {
  printFolder();
  report::registerMicrFaces();
  auto printer = report::FakePrinter::install();
  ui::Registry registry;
  RegisterChecksProcedures(registry);
  // The second value is the label height: three labels of 3.5 inches take 10.5 of a letter sheet's
  // 11.
  bench::registerDefinition(registry, {"8.25", "3.5", "0.25", "0.125"});
  ui::installRegistry(&registry);
  const std::string pdf = bench::dataRoot() + "/tolve-blank-bench/blank.pdf";
  int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied for each pass, or the sum below would count earlier passes' pages again.
    printer->jobs.clear();
    ui::headless::Script script;
    bench::printToFileScript(script, pdf);
    state.ResumeTiming();
    auto outcome = ui::headless::run(script, [] { CallProcedure("PrintBlankChecks3Up"); });
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
    for (const auto& job : printer->jobs) pages += static_cast<int64_t>(job.pages.size());
  }
  ui::installRegistry(nullptr);
  report::PrinterTarget::instance().reset();
  // A rate counter is divided by the measured time, here wall-clock time without the paused setup.
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_NumberBlankChecks100000_Ours)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumberBlankChecks100000_Plain)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlankChecks3UpToPdf1000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
