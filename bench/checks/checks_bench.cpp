// Checks: 1,000 tagged checks, and 1,000 tagged drafts, printed to a PDF
// file (pages per second); the write-back of 1,000 printed checks beside
// plain SQLite updates of the same rows; the list of checks to print over
// 1,000,000 checks of which 1,000 are unprinted (opening, paging down, the
// total), and the drafts list over 1,000,000 checks of which 10,000 are
// drafts (opening, paging down), beside plain SQLite queries on the same
// file. The files are built once under bench::dataRoot().
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_print.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "checks/checks.h"
#include "checks/post_checks.h"
#include "checks/print_tagged_checks.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/os/secret.h"
#include "platform/report/fake_printer.h"
#include "platform/report/micr/micr_glyphs.h"
#include "platform/report/printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "windows/MonthlyDrafts.h"
#include "windows/PostChecks.h"
#include "windows/PrintedChecks.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::word;

constexpr int kPrinted = 1000;
constexpr int kList = win::PostChecks::List;
constexpr int kSteps = 20;

void fillCheck(Lcg& r, int64_t i) {
  CHECKS.FirstName = word(r, 2);
  CHECKS.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
  CHECKS.CompanyName = word(r, 3).append(" Inc");
  CHECKS.CheckName = std::string(CHECKS.FirstName.value()) + " " + std::string(CHECKS.LastName.value());
  CHECKS.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
  CHECKS.City = word(r, 2);
  CHECKS.State = "IL";
  CHECKS.Zip = std::to_string(10000 + r.next() % 89999);
  CHECKS.BankName = word(r, 2) + " Bank";
  CHECKS.CheckNumber = std::to_string(1000 + i);
  CHECKS.Amount.setNumber(Decimal::fromUnits(100 + r.next() % 900000, 2));
  CHECKS.Transit = "071000013";
  CHECKS.AccountNumber = std::to_string(100000 + r.next() % 899999);
  CHECKS.CheckID.setNumber(Decimal(i + 1));
  CHECKS.DraftsLeft = "3";
}

// A column read as a count above zero, as the lists' conditions read a
// draft day and the drafts left.
std::string aboveZero(const std::string& column) {
  return "(CAST(" + column + " AS INTEGER) > 0 AND ltrim(" + column + ", ' ') GLOB '[0-9]*')";
}

// The checks the posting list shows: not marked printed, and no draft.
std::string unprintedSql() {
  return CHECKS.column(CHECKS.Done) + " <> 'Y' AND NOT " + aboveZero(CHECKS.column(CHECKS.DraftDay));
}

// ---- Printing and posting 1,000 checks ----

// The folder with 1,000 unprinted checks with drafts left, every one tagged
// to print as a check and as a draft.
void printFolder() {
  bench::useBenchFolder("checks", "print");
  static bool ready = false;
  if (ready) return;
  bench::fillRecords(CHECKS, kPrinted, fillCheck);
  CHECKS.close();
  ClearTaggingData();
  for (int64_t p = 1; p <= kPrinted; ++p) {
    SetTag_(ChecksToPrintTagTable, p, "X");
    SetTag_(DraftsTagTable, p, "X");
  }
  ready = true;
}

// Every check unprinted again, by plain SQL (outside the timings); as
// monthly drafts (a draft day set, never drawn: a draft drawn this month
// would ask before it is drawn again), which print only through the drafts
// path, or as checks.
void unprintAll(bool drafts = false) {
  CHECKS.open();
  std::string sql = "UPDATE rec SET " + CHECKS.column(CHECKS.Done) + " = '', " + CHECKS.column(CHECKS.DraftsLeft) +
                    " = '3', " + CHECKS.column(CHECKS.DraftDay) + " = '" + (drafts ? "15" : "") + "'";
  if (drafts) sql += ", " + CHECKS.column(CHECKS.CheckDate) + " = 0";
  sqlite3_exec(data::sqlite::handle(CHECKS), sql.c_str(), nullptr, nullptr, nullptr);
  CHECKS.close();
}

// Runs a report by its script; the pages the fake printer took are counted.
void runReport(benchmark::State& state, ui::headless::Script& script, const std::string& procedure,
               report::FakePrinter& printer, int64_t& pages) {
  auto outcome = ui::headless::run(script, [&procedure] { CallProcedure(procedure); });
  if (!outcome.ok) {
    std::fprintf(stderr, "%s: %s\n", procedure.c_str(), outcome.failure.c_str());
    state.SkipWithError(outcome.failure.c_str());
  }
  for (const auto& job : printer.jobs) pages += static_cast<int64_t>(job.pages.size());
}

// Prints the 1,000 checks again and again to a PDF file through `procedure`,
// on check stock of the given label height; the pages per second.
void checksToPdf(benchmark::State& state, const char* procedure, const char* labelHeight, bool drafts = false) {
  printFolder();
  report::registerMicrFaces();
  auto printer = report::FakePrinter::install();
  ui::Registry registry;
  RegisterChecksProcedures(registry);
  bench::registerDefinition(registry, {"8.25", labelHeight, "0.25", "0.125"});
  ui::installRegistry(&registry);
  globals().CheckPayeeName = "Prairie Goods Co";
  const std::string pdf = bench::dataRoot() + "/tolve-checks-bench/" + procedure + ".pdf";
  int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    unprintAll(drafts);
    printer->jobs.clear();
    globals().LastCheckNumber = "1001";
    ui::headless::Script script;
    bench::printToFileScript(script, pdf);
    state.ResumeTiming();
    runReport(state, script, procedure, *printer, pages);
    if (state.error_occurred()) break;
  }
  ui::installRegistry(nullptr);
  report::PrinterTarget::instance().reset();
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

void BM_ChecksToPdf1000_Ours(benchmark::State& state) { checksToPdf(state, "PrintTaggedChecks", "10.427"); }
void BM_DraftsToPdf1000_Ours(benchmark::State& state) { checksToPdf(state, "PrintTaggedDrafts", "10.427", true); }

// The posting's write-back as the report calls it, one printed check at a time.
class WriteBack : public PrintTaggedChecks {
 public:
  using PrintTaggedChecks::WriteBackPrinted;
};

void BM_ChecksWriteBack1000_Ours(benchmark::State& state) {
  printFolder();
  for (auto _ : state) {
    unprintAll();
    AcquireFile(CHECKS);
    WriteBack r;
    const auto t0 = Clock::now();
    for (int64_t p = 1; p <= kPrinted; ++p)
      if (CHECKS.getByPointer(p) == 0) r.WriteBackPrinted();
    const auto t1 = Clock::now();
    ReleaseFile(CHECKS);
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["goal"] = 3;
}

// The same rows by plain SQLite: each re-read and updated on its own.
void BM_ChecksWriteBack1000_Plain(benchmark::State& state) {
  printFolder();
  for (auto _ : state) {
    unprintAll();
    CHECKS.open();
    sqlite3* db = data::sqlite::handle(CHECKS);
    const std::string done = CHECKS.column(CHECKS.Done), left = CHECKS.column(CHECKS.DraftsLeft);
    sqlite3_stmt *read = nullptr, *write = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM rec WHERE rec = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, ("UPDATE rec SET " + done + " = 'Y', " + left + " = ? WHERE rec = ?").c_str(), -1, &write,
                       nullptr);
    const auto t0 = Clock::now();
    for (int64_t p = 1; p <= kPrinted; ++p) {
      sqlite3_bind_int64(read, 1, p);
      std::string x2;
      if (sqlite3_step(read) == SQLITE_ROW) x2 = "2";
      sqlite3_reset(read);
      sqlite3_bind_text(write, 1, x2.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(write, 2, p);
      sqlite3_step(write);
      sqlite3_reset(write);
    }
    const auto t1 = Clock::now();
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    CHECKS.close();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

// ---- The list of checks to print over a large file ----

// The folder with `n` checks, one in a thousand unprinted.
void listFolder(int64_t n) {
  bench::useBenchFolder("checks", std::to_string(n));
  PLF.create();
  bench::fillRecords(CHECKS, n, [](Lcg& r, int64_t i) {
    fillCheck(r, i);
    CHECKS.Done = i % 1000 == 0 ? "" : "Y";
  });
  CHECKS.close();
}

double runList(const std::function<void(ui::headless::WindowScript&)>& steps, const char* window = "PostChecks") {
  return bench::timeWindow(window, RegisterChecksProcedures, steps);
}

// Opening: the first page and the total, cold and warm.
void checksListOpenOurs(benchmark::State& state, bench::Opening opening) {
  listFolder(state.range(0));
  bench::timeOpenings(state, opening, "PostChecks", RegisterChecksProcedures);
}
void BM_ChecksListOpenCold_Ours(benchmark::State& state) { checksListOpenOurs(state, bench::Opening::Cold); }
void BM_ChecksListOpenWarm_Ours(benchmark::State& state) { checksListOpenOurs(state, bench::Opening::Warm); }

void BM_ChecksListPageDown20_Ours(benchmark::State& state) {
  listFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kSteps; ++i) s.scroll(kList, ui::Event::PageDown);
    }));
  state.counters["goal"] = 3;
}

// The total as the list computes it.
void BM_ChecksListTotal_Ours(benchmark::State& state) {
  listFolder(state.range(0));
  AcquireFile(CHECKS);
  for (auto _ : state) {
    data::View all(CHECKS);
    all.setFilter(PostChecks::UnprintedFilter());
    Decimal sum;
    all.sum(CHECKS.Amount, sum);
    benchmark::DoNotOptimize(sum);
  }
  ReleaseFile(CHECKS);
  state.counters["goal"] = 3;
}

// The unprinted checks' rows in first-name order, their seven columns shown,
// by the condition the list's SQL has.
bench::PlainList plainList(int64_t n) {
  listFolder(n);
  return bench::PlainList(CHECKS,
                          {&CHECKS.FirstName, &CHECKS.LastName, &CHECKS.CompanyName, &CHECKS.Amount,
                           &CHECKS.CheckNumber, &CHECKS.State, &CHECKS.Zip},
                          12, unprintedSql());
}

// The check register's rows (printed checks) in first-name order: the nine
// columns it shows and the check's identity it keeps, each page's tags asked
// after it.
std::unique_ptr<bench::PlainList> plainRegister(int64_t n) {
  listFolder(n);
  auto p = std::make_unique<bench::PlainList>(
      CHECKS,
      std::vector<const Variable*>{&CHECKS.FirstName, &CHECKS.LastName, &CHECKS.CheckDate, &CHECKS.CheckNumber,
                                   &CHECKS.Amount, &CHECKS.CompanyName, &CHECKS.City, &CHECKS.State, &CHECKS.Zip,
                                   &CHECKS.CheckID},
      12, CHECKS.column(CHECKS.Done) + " = 'Y'");
  p->showTags(PrintedChecksTagTable);
  return p;
}

// Their total.
std::string plainTotalSql() {
  return "SELECT sum(" + CHECKS.column(CHECKS.Amount) + ") FROM rec WHERE " + unprintedSql();
}
sqlite3_stmt* plainTotal(bench::PlainList& list) { return list.prepare(plainTotalSql()); }

// The first page, its tags and the total.
void checksListOpenPlain(benchmark::State& state, bench::Opening opening) {
  const auto reads = bench::openingReadsOf(plainList(state.range(0)), ChecksToPrintTagTable, {plainTotalSql()});
  bench::timePlainOpenings(state, opening, reads);
}
void BM_ChecksListOpenCold_Plain(benchmark::State& state) { checksListOpenPlain(state, bench::Opening::Cold); }
void BM_ChecksListOpenWarm_Plain(benchmark::State& state) { checksListOpenPlain(state, bench::Opening::Warm); }

// Each page's tags asked after it, as the tag column does, and the details
// panel of the row it highlights: the fields the list keeps for it, the bank
// numbers opened.
void BM_ChecksListPageDown20_Plain(benchmark::State& state) {
  bench::PlainList p = plainList(state.range(0));
  p.showTags(ChecksToPrintTagTable);
  p.showPanel({&CHECKS.CheckName, &CHECKS.CkAddress, &CHECKS.CkCityStateAddress, &CHECKS.BankName, &CHECKS.BankAddress,
               &CHECKS.BankCityStateZip, &CHECKS.CheckDate, &CHECKS.Transit, &CHECKS.AccountNumber, &CHECKS.PayTo,
               &CHECKS.CkSign, &CHECKS.ANSign, &CHECKS.City, &CHECKS.CheckID},
              os::secretKeyFile());
  for (auto _ : state) p.pagesDown(kSteps);
}

void BM_ChecksListTotal_Plain(benchmark::State& state) {
  bench::PlainList p = plainList(state.range(0));
  sqlite3_stmt* total = plainTotal(p);
  for (auto _ : state) p.read(total);
}

// ---- The check register over the same files (999 in 1,000 printed) ----

constexpr int kRegisterList = win::PrintedChecks::List;

void registerOpenOurs(benchmark::State& state, bench::Opening opening) {
  listFolder(state.range(0));
  bench::timeOpenings(state, opening, "PrintedChecks", RegisterChecksProcedures);
}
void BM_RegisterOpenCold_Ours(benchmark::State& state) { registerOpenOurs(state, bench::Opening::Cold); }
void BM_RegisterOpenWarm_Ours(benchmark::State& state) { registerOpenOurs(state, bench::Opening::Warm); }

void registerOpenPlain(benchmark::State& state, bench::Opening opening) {
  const std::vector<bench::PlainReads> reads = plainRegister(state.range(0))->openingReads();
  bench::timePlainOpenings(state, opening, reads);
}
void BM_RegisterOpenCold_Plain(benchmark::State& state) { registerOpenPlain(state, bench::Opening::Cold); }
void BM_RegisterOpenWarm_Plain(benchmark::State& state) { registerOpenPlain(state, bench::Opening::Warm); }

void BM_RegisterPageDown20_Ours(benchmark::State& state) {
  listFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList(
        [](ui::headless::WindowScript& s) {
          for (int i = 0; i < kSteps; ++i) s.scroll(kRegisterList, ui::Event::PageDown);
        },
        "PrintedChecks"));
  state.counters["goal"] = 3;
}

void BM_RegisterPageDown20_Plain(benchmark::State& state) {
  const auto list = plainRegister(state.range(0));
  bench::PlainList& p = *list;
  for (auto _ : state) p.pagesDown(kSteps);
}

// Twenty first-name prefixes typed into the register's locator entry.
const char* const kPrefixes[] = {"B", "Ko", "Ma", "Ti", "Ra", "Lo", "Se", "Du", "Fe", "Pi"};

void BM_RegisterLocate20_Ours(benchmark::State& state) {
  listFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList(
        [](ui::headless::WindowScript& s) {
          for (int i = 0; i < kSteps; ++i) s.type(win::PrintedChecks::CHE_FirstName, kPrefixes[i % 10]);
        },
        "PrintedChecks"));
  state.counters["goal"] = 3;
}

// The plain twin of a locate: the page of the columns shown from a key value, and its tags.
void BM_RegisterLocate20_Plain(benchmark::State& state) {
  const auto list = plainRegister(state.range(0));
  bench::PlainList& p = *list;
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) p.locate(kPrefixes[i % 10]);
}

// Twenty drags of the thumb across the list, each showing the page at its stop.
void BM_RegisterThumbDrag20_Ours(benchmark::State& state) {
  listFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList(
        [](ui::headless::WindowScript& s) {
          for (int i = 0; i < kSteps; ++i) s.dragThumb(kRegisterList, 3 + i * 5);
        },
        "PrintedChecks"));
  state.counters["goal"] = 3;
}

// The same pages from the stops' values: the first and last names read from
// the key once, then a page from each of twenty values spread between them.
void BM_RegisterThumbDrag20_Plain(benchmark::State& state) {
  const auto list = plainRegister(state.range(0));
  bench::PlainList& p = *list;
  const std::string f = CHECKS.column(CHECKS.FirstName), done = CHECKS.column(CHECKS.Done);
  // The two ends read along the key, as the stops are built.
  sqlite3_stmt* edge = p.prepare("SELECT (SELECT " + f + " FROM rec WHERE " + done + " = 'Y' ORDER BY " + f +
                                 ", rec LIMIT 1), (SELECT " + f + " FROM rec WHERE " + done + " = 'Y' ORDER BY " + f +
                                 " DESC, rec DESC LIMIT 1)");
  for (auto _ : state) {
    sqlite3_step(edge);
    const std::string low = reinterpret_cast<const char*>(sqlite3_column_text(edge, 0));
    const std::string high = reinterpret_cast<const char*>(sqlite3_column_text(edge, 1));
    sqlite3_reset(edge);
    for (int i = 0; i < kSteps; ++i) {
      // A stop: the low value's first letter moved towards the high one's.
      std::string stop(1, static_cast<char>(low[0] + (high[0] - low[0]) * (3 + i * 5) / 100));
      p.locate(stop.c_str());
    }
  }
}

// ---- The check register report of 10,000 tagged checks to a PDF file ----

void BM_CheckRegister10000ToPdf_Ours(benchmark::State& state) {
  listFolder(10000);
  ClearTaggingData();
  {
    AcquireFile(TagFile_);
    TagWalk walk("SetTag_/ADD");
    for (int64_t p = 1; p <= 10000; ++p) SetTag_(PrintedChecksTagTable, p, "X");
    walk.finish();
    ReleaseFile(TagFile_);
  }
  auto printer = report::FakePrinter::install();
  ui::Registry registry;
  RegisterChecksProcedures(registry);
  ui::installRegistry(&registry);
  const std::string pdf = bench::dataRoot() + "/tolve-checks-bench/register.pdf";
  int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    printer->jobs.clear();
    ui::headless::Script script;
    ui::PrinterChoice file;
    file.toFile = true;
    file.fileName = pdf;
    script.on("ReportDestination").press("Print Report").press("OK");
    script.on("").answerPrinter(file);
    state.ResumeTiming();
    runReport(state, script, "PrintCheckRegister", *printer, pages);
  }
  ui::installRegistry(nullptr);
  report::PrinterTarget::instance().reset();
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}

// ---- Style 2: every unprinted check, three check parts to a page, to PDF ----

void BM_ChecksStyle2ToPdf1000_Ours(benchmark::State& state) { checksToPdf(state, "PrintChecksStyle2", "3.458"); }

// ---- The drafts list over 10,000 and 1,000,000 checks, one in a hundred a draft ----

// A draft has a draft day and drafts left; the other records are printed
// checks, some with drafts left from their client's card but no draft day.
void draftsFolder(int64_t n) {
  bench::useBenchFolder("checks", "monthly-drafts-" + std::to_string(n));
  PLF.create();
  bench::fillRecords(CHECKS, n, [](Lcg& r, int64_t i) {
    fillCheck(r, i);
    CHECKS.Done = "Y";
    CHECKS.DraftsLeft = i % 100 == 0 || i % 7 == 0 ? "3" : "";
    if (i % 100 == 0) CHECKS.DraftDay.setNumber(Decimal(1 + i % 28));
  });
  CHECKS.close();
}

// Five pages: the 10,000 checks hold 100 drafts, some seven pages.
constexpr int kDraftSteps = 5;

void draftsListOpenOurs(benchmark::State& state, bench::Opening opening) {
  draftsFolder(state.range(0));
  bench::timeOpenings(state, opening, "MonthlyDrafts", RegisterChecksProcedures);
}
void BM_DraftsListOpenCold_Ours(benchmark::State& state) { draftsListOpenOurs(state, bench::Opening::Cold); }
void BM_DraftsListOpenWarm_Ours(benchmark::State& state) { draftsListOpenOurs(state, bench::Opening::Warm); }

// The drafts' rows in first-name order, by the condition the list's SQL has:
// a draft day and drafts left, each read as a number above 0.
bench::PlainList plainDrafts(int64_t n) {
  draftsFolder(n);
  return bench::PlainList(
      CHECKS,
      {&CHECKS.FirstName, &CHECKS.LastName, &CHECKS.DraftDay, &CHECKS.CheckDate, &CHECKS.CheckNumber, &CHECKS.Amount,
       &CHECKS.CompanyName, &CHECKS.City, &CHECKS.State, &CHECKS.Zip},
      12, aboveZero(CHECKS.column(CHECKS.DraftDay)) + " AND " + aboveZero(CHECKS.column(CHECKS.DraftsLeft)));
}

// The same steps among a hundred times the checks (ours at 1,000,000 beside
// ours at 10,000): a page costs what it shows, within half again the time.
void BM_DraftsListOpenHundredfoldChecks_Ours(benchmark::State& state) {
  draftsFolder(1000000);
  bench::timeOpenings(state, bench::Opening::Warm, "MonthlyDrafts", RegisterChecksProcedures);
  state.counters["goal"] = 1.5;
}
void BM_DraftsListOpenHundredfoldChecks_Plain(benchmark::State& state) {
  draftsFolder(10000);
  bench::timeOpenings(state, bench::Opening::Warm, "MonthlyDrafts", RegisterChecksProcedures);
}
void draftsPageDowns(benchmark::State& state, int64_t n) {
  draftsFolder(n);
  for (auto _ : state)
    state.SetIterationTime(runList(
        [](ui::headless::WindowScript& s) {
          for (int i = 0; i < kDraftSteps; ++i) s.scroll(win::MonthlyDrafts::List, ui::Event::PageDown);
        },
        "MonthlyDrafts"));
}
void BM_DraftsListPageDown5_Ours(benchmark::State& state) {
  draftsPageDowns(state, state.range(0));
  state.counters["goal"] = 3;
}
void BM_DraftsListPageDown5HundredfoldChecks_Ours(benchmark::State& state) {
  draftsPageDowns(state, 1000000);
  state.counters["goal"] = 1.5;
}
void BM_DraftsListPageDown5HundredfoldChecks_Plain(benchmark::State& state) { draftsPageDowns(state, 10000); }

void draftsListOpenPlain(benchmark::State& state, bench::Opening opening) {
  const auto reads = bench::openingReadsOf(plainDrafts(state.range(0)), DraftsTagTable);
  bench::timePlainOpenings(state, opening, reads);
}
void BM_DraftsListOpenCold_Plain(benchmark::State& state) { draftsListOpenPlain(state, bench::Opening::Cold); }
void BM_DraftsListOpenWarm_Plain(benchmark::State& state) { draftsListOpenPlain(state, bench::Opening::Warm); }

void BM_DraftsListPageDown5_Plain(benchmark::State& state) {
  bench::PlainList p = plainDrafts(state.range(0));
  for (auto _ : state) p.pagesDown(kDraftSteps);
}

}  // namespace

BENCHMARK(BM_ChecksStyle2ToPdf1000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RegisterOpenCold_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterOpenCold_Plain)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterOpenWarm_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterOpenWarm_Plain)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterPageDown20_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterPageDown20_Plain)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterLocate20_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterLocate20_Plain)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterThumbDrag20_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterThumbDrag20_Plain)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckRegister10000ToPdf_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ChecksToPdf1000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ChecksWriteBack1000_Ours)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksWriteBack1000_Plain)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
// 100,000 beside 1,000,000: whether a figure grows with the file.
BENCHMARK(BM_ChecksListOpenCold_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListOpenCold_Plain)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListOpenWarm_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListOpenWarm_Plain)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListPageDown20_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListPageDown20_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListTotal_Ours)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChecksListTotal_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsToPdf1000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
// 10,000 beside 1,000,000 checks, one in a hundred a draft: whether a figure grows with the file.
BENCHMARK(BM_DraftsListOpenCold_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListOpenCold_Plain)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListOpenWarm_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListOpenWarm_Plain)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListPageDown5_Ours)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListPageDown5_Plain)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListOpenHundredfoldChecks_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListOpenHundredfoldChecks_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListPageDown5HundredfoldChecks_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftsListPageDown5HundredfoldChecks_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);
