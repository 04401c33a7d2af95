// Invoices on paper: 1,000 unprinted orders printed to a PDF file through
// PrintUnprintedInvoices beside the same rows read by plain SQLite and the
// same pages drawn by QPdfWriter; the write-back of those 1,000 printed marks
// beside plain UPDATEs of the rows; and PrintTaggedInvoices with 100 orders
// tagged among 100,000 and 1,000,000 beside a plain query of the tagged rows
// (the figure that counts there is how far apart the two sizes are).
// The files are built once under bench::dataRoot().
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/bench_data.h"
#include "bench/support/bench_print.h"
#include "bench/support/plain_list.h"
#include "bench/support/plain_pdf.h"
#include "orders/orders.h"
#include "orders/print_invoices.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "platform/report/report_loader.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/labels/label_definition.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::word;

constexpr int64_t kPrinted = 1000;  // invoices printed
constexpr int kTagged = 100;        // orders tagged in the large files

void fillOrder(Lcg& r, int64_t i) {
  ORDERS.InvoiceNumber = static_cast<int32_t>(i + 1);
  ORDERS.FirstName = word(r, 2);
  ORDERS.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
  ORDERS.Company = word(r, 3).append(" Inc");
  ORDERS.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
  ORDERS.City = word(r, 2);
  ORDERS.State = "IL";
  ORDERS.Zip = std::to_string(10000 + r.next() % 89999);
  ORDERS.OrderDate = static_cast<int32_t>(75000 + r.next() % 5000);
  ORDERS.Taxable = "N";
  ORDERS.PaymentType = "Visa";
  ORDERS.ShippingType = "UPS";
  ORDERS.Speed = "Ground";
  ORDERS.ItemNo1 = "A" + std::to_string(r.next() % 500);
  ORDERS.Disc1 = word(r, 3);
  ORDERS.Q1 = static_cast<int32_t>(1 + r.next() % 9);
  ORDERS.P1.setNumber(Decimal::fromUnits(100 + r.next() % 9900, 2));
  ORDERS.T1.setNumber(ORDERS.P1.number() * Decimal(ORDERS.Q1.value()));
  ORDERS.SubTotal.setNumber(ORDERS.T1.number());
  ORDERS.Total.setNumber(ORDERS.T1.number());
  ORDERS.Paid = ORDERS.Total.number().toString();
  ORDERS.Balance = "0";
  ORDERS.Memo = "Leave at the side door. " + word(r, 3) + " will sign.";
  ORDERS.Printed = "";
}

// The folder with 1,000 unprinted orders.
void printFolder() {
  static bool ready = false;
  if (ready) return;
  bench::useFolders(bench::dataRoot() + "/tolve-invoices-bench/print",
                    bench::dataRoot() + "/tolve-invoices-bench/settings");
  bench::fillRecords(ORDERS, kPrinted, fillOrder);
  ORDERS.close();
  ready = true;
}

// Every order unprinted again, by plain SQL (outside the timings).
void unprintAll() {
  ORDERS.open();
  const std::string sql = "UPDATE rec SET " + ORDERS.column(ORDERS.Printed) + " = ''";
  sqlite3_exec(data::sqlite::handle(ORDERS), sql.c_str(), nullptr, nullptr, nullptr);
  ORDERS.close();
}

// One invoice to a letter page.
constexpr bench::LetterLabel kInvoicePage{"7.49", "8.063", "0.5", "1.5"};

void setSender() {
  Globals& g = globals();
  g.ReturnCompanyName = "Acme Supply";
  g.ReturnAddress = "1 Main St";
  g.ReturnCityStateZip = "Peoria IL 61602";
  g.ReturnPhone = "3095551234";
  g.ReturnFax = "3095550000";
}

// Runs an invoice report to a PDF file; the pages made (kept in `kept` when
// given). A printer that does not record pages, as the program's does not,
// counts each finished job's invoices, one page each.
int64_t printToPdf(benchmark::State& state, const char* procedure, report::FakePrinter& printer,
                   std::vector<report::Page>* kept = nullptr) {
  ui::headless::Script script;
  bench::printToFileScript(script, bench::dataRoot() + "/tolve-invoices-bench/invoices.pdf");
  auto outcome = ui::headless::run(script, [procedure] { CallProcedure(procedure); });
  if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
  int64_t pages = 0;
  if (!printer.recordsPages) {
    pages = static_cast<int64_t>(printer.jobs.size()) * kPrinted;
    printer.jobs.clear();
    return pages;
  }
  for (const auto& job : printer.jobs) {
    pages += static_cast<int64_t>(job.pages.size());
    if (kept) kept->insert(kept->end(), job.pages.begin(), job.pages.end());
  }
  printer.jobs.clear();
  return pages;
}

struct ReportRun {
  std::shared_ptr<report::FakePrinter> printer = report::FakePrinter::install();
  ui::Registry registry;
  ReportRun() {
    RegisterOrdersProcedures(registry);
    bench::registerDefinition(registry, kInvoicePage);
    ui::installRegistry(&registry);
    setSender();
  }
  ~ReportRun() {
    ui::installRegistry(nullptr);
    report::PrinterTarget::instance().reset();
  }
};

void BM_InvoicesToPdf1000_Ours(benchmark::State& state) {
  printFolder();
  ReportRun run;
  run.printer->recordsPages = false;  // the program's printer keeps no copy of a file's pages
  int64_t pages = 0;
  double seconds = 0;
  for (auto _ : state) {
    unprintAll();
    const auto t0 = Clock::now();
    pages += printToPdf(state, "PrintUnprintedInvoices", *run.printer);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s;
    state.SetIterationTime(s);
  }
  state.counters["pages/s"] = seconds > 0 ? static_cast<double>(pages) / seconds : 0;
  state.counters["goal"] = 1.2;
}

// The printed marks by plain SQLite in one transaction: each of the 1,000
// orders re-read by its pointer and marked.
void markPrinted(sqlite3* db) {
  sqlite3_stmt *read = nullptr, *write = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM rec WHERE rec = ?", -1, &read, nullptr);
  sqlite3_prepare_v2(db, ("UPDATE rec SET " + ORDERS.column(ORDERS.Printed) + " = 'Y' WHERE rec = ?").c_str(), -1,
                     &write, nullptr);
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  for (int64_t p = 1; p <= kPrinted; ++p) {
    sqlite3_bind_int64(read, 1, p);
    sqlite3_step(read);
    sqlite3_reset(read);
    sqlite3_bind_int64(write, 1, p);
    sqlite3_step(write);
    sqlite3_reset(write);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(read);
  sqlite3_finalize(write);
}

// The plain twin does the run's whole work: on a connection opened and
// closed for the run, the orders' rows read in first-name order by a plain
// query, the same pages drawn by QPdfWriter into a file put in place as ours
// is (synced, renamed), then the printed marks written back (markPrinted).
// The pages are the program's, taken once outside the timing.
void BM_InvoicesToPdf1000_Plain(benchmark::State& state) {
  printFolder();
  std::vector<report::Page> pages;
  {
    ReportRun run;
    unprintAll();
    printToPdf(state, "PrintUnprintedInvoices", *run.printer, &pages);
  }
  if (pages.empty()) state.SkipWithError("the program made no pages");
  const std::string sql = "SELECT * FROM rec WHERE " + ORDERS.column(ORDERS.Printed) + " = '' ORDER BY " +
                          ORDERS.column(ORDERS.FirstName) + ", rec";
  const std::string pdf = bench::dataRoot() + "/tolve-invoices-bench/plain.pdf";
  int64_t written = 0;
  double seconds = 0;
  for (auto _ : state) {
    unprintAll();
    const auto t0 = Clock::now();
    sqlite3* db = bench::openPlain(ORDERS.path());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
    sqlite3_finalize(st);
    written += bench::PlainPdf::write(pages, pdf);
    markPrinted(db);
    sqlite3_close(db);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    seconds += s;
    state.SetIterationTime(s);
  }
  state.counters["pages/s"] = seconds > 0 ? static_cast<double>(written) / seconds : 0;
}

// The posting's write-back as the report runs it after the job: from the
// first printed order re-read and marked to the end of the run, the final
// commit included (and the report's closing after it, a fraction of that).
class TimedWriteBack : public PrintInvoices {
 public:
  TimedWriteBack() : PrintInvoices(Family::Unprinted) {}
  static inline Clock::time_point first;
  static inline int calls = 0;

 protected:
  bool WriteBackPrinted() override {
    if (calls++ == 0) first = Clock::now();
    return PrintInvoices::WriteBackPrinted();
  }
};

void BM_InvoiceWriteBack1000_Ours(benchmark::State& state) {
  printFolder();
  ReportRun run;
  run.registry.registerProcedure("PrintUnprintedInvoices", [] {
    TimedWriteBack r;
    r.run();
  });
  for (auto _ : state) {
    unprintAll();
    TimedWriteBack::calls = 0;
    printToPdf(state, "PrintUnprintedInvoices", *run.printer);
    const Clock::time_point end = Clock::now();
    if (TimedWriteBack::calls != kPrinted) state.SkipWithError("not every order was written back");
    state.SetIterationTime(std::chrono::duration<double>(end - TimedWriteBack::first).count());
  }
  state.counters["goal"] = 5;
}

// The same rows by plain SQLite in one transaction: each re-read and updated.
void BM_InvoiceWriteBack1000_Plain(benchmark::State& state) {
  printFolder();
  for (auto _ : state) {
    unprintAll();
    ORDERS.open();
    const auto t0 = Clock::now();
    markPrinted(data::sqlite::handle(ORDERS));
    const auto t1 = Clock::now();
    ORDERS.close();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}

// ---- 100 tagged orders among many ----

// The folder with `n` printed orders, 100 of them tagged, spread evenly.
void taggedFolder(int64_t n) {
  static int64_t ready = 0;
  if (ready == n) return;
  bench::useFolders(bench::dataRoot() + "/tolve-invoices-bench/" + std::to_string(n),
                    bench::dataRoot() + "/tolve-invoices-bench/settings");
  bench::fillRecords(ORDERS, n, [](Lcg& r, int64_t i) {
    fillOrder(r, i);
    ORDERS.Memo = "";
    ORDERS.Printed = "Y";
  });
  ORDERS.close();
  ClearTaggingData();
  for (int64_t i = 0; i < kTagged; ++i) SetTag_(InvoicesTagTable, 1 + i * (n / kTagged), "X");
  ready = n;
}

void BM_TaggedInvoices100_Ours(benchmark::State& state) {
  taggedFolder(state.range(0));
  ReportRun run;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    printToPdf(state, "PrintTaggedInvoices", *run.printer);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

// The tagged rows by plain SQLite, in first-name order.
void BM_TaggedInvoices100_Plain(benchmark::State& state) {
  taggedFolder(state.range(0));
  ORDERS.open();
  sqlite3* db = data::sqlite::handle(ORDERS);
  const std::string tags =
      bench::dataRoot() + "/tolve-invoices-bench/" + std::to_string(state.range(0)) + "/TagFile_.TPS";
  sqlite3_exec(db, ("ATTACH DATABASE '" + tags + "' AS tags").c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* read = nullptr;
  std::string sql = "SELECT * FROM rec WHERE rec IN (SELECT " + TagFile_.column(TagFile_.Ptr) +
                    " FROM tags.rec WHERE " + TagFile_.column(TagFile_.Tbl) + " = " + std::to_string(InvoicesTagTable) +
                    ") ORDER BY " + ORDERS.column(ORDERS.FirstName) + ", rec";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &read, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
  for (auto _ : state) {
    const auto t0 = Clock::now();
    int rows = 0;
    while (read && sqlite3_step(read) == SQLITE_ROW) ++rows;
    if (read) sqlite3_reset(read);
    benchmark::DoNotOptimize(rows);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  sqlite3_finalize(read);
  sqlite3_exec(db, "DETACH DATABASE tags", nullptr, nullptr, nullptr);
  ORDERS.close();
}

}  // namespace

BENCHMARK(BM_InvoicesToPdf1000_Ours)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoicesToPdf1000_Plain)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceWriteBack1000_Ours)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceWriteBack1000_Plain)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
// 100,000 beside 1,000,000: the run follows the tags, not the file.
BENCHMARK(BM_TaggedInvoices100_Ours)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TaggedInvoices100_Plain)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
