// Orders: the invoice list over 100,000 and 1,000,000 orders, 1,000 of them
// unprinted (opening, paging down, locating by first names, the
// unprinted tab) beside plain SQLite queries of the same page on the same
// file; and 1,000 new invoices saved through the form into 1,000,000 orders
// beside plain inserts, a transaction each. The files are built once under
// bench::dataRoot().
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "names/names.h"
#include "orders/orders.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "windows/InvoiceBrowse.h"
#include "windows/UpdateOrders.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;
using bench::Lcg;
using bench::word;
namespace ctl = win::InvoiceBrowse;

constexpr int kSteps = 20;        // pages down
constexpr int kRows = 12;         // a page of the list
constexpr int kUnprintedTab = 5;  // the sheet's fifth tab
constexpr int kSaved = 1000;      // invoices saved
// First names' beginnings typed into the locator, one after another.
const char* const kLocated[] = {"Mor", "Bel", "Stawil", "An", "Ka", "Rosven", "Ed", "Tur", "Jo", "Yor"};

// The folder with `n` orders, 1,000 of them unprinted, spread evenly.
void ordersFolder(int64_t n) {
  bench::useBenchFolder("orders", std::to_string(n) + "-1000");
  bench::fillRecords(ORDERS, n, [n](Lcg& r, int64_t i) {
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
    ORDERS.ItemNo1 = "A" + std::to_string(r.next() % 500);
    ORDERS.Disc1 = word(r, 3);
    ORDERS.Q1 = static_cast<int32_t>(1 + r.next() % 9);
    ORDERS.P1.setNumber(Decimal::fromUnits(100 + r.next() % 9900, 2));
    ORDERS.T1.setNumber(ORDERS.P1.number() * Decimal(ORDERS.Q1.value()));
    ORDERS.SubTotal.setNumber(ORDERS.T1.number());
    ORDERS.Total.setNumber(ORDERS.T1.number());
    ORDERS.Balance = r.next() % 4 == 0 ? ORDERS.Total.number().toString() : "0";
    ORDERS.Printed = i % (n / 1000) == 0 ? "" : "Y";
  });
  ORDERS.close();
}

double runList(const std::function<void(ui::headless::WindowScript&)>& steps) {
  return bench::timeWindow("InvoiceBrowse", RegisterOrdersProcedures, steps);
}

void invoiceListOpenOurs(benchmark::State& state, bench::Opening opening) {
  ordersFolder(state.range(0));
  bench::timeOpenings(state, opening, "InvoiceBrowse", RegisterOrdersProcedures);
}
void BM_InvoiceListOpenCold_Ours(benchmark::State& state) { invoiceListOpenOurs(state, bench::Opening::Cold); }
void BM_InvoiceListOpenWarm_Ours(benchmark::State& state) { invoiceListOpenOurs(state, bench::Opening::Warm); }

void BM_InvoiceListPageDown20_Ours(benchmark::State& state) {
  ordersFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kSteps; ++i) s.scroll(ctl::List, ui::Event::PageDown);
    }));
  state.counters["goal"] = 3;
}

// 20 first names typed into the locator entry, each locating its page.
void BM_InvoiceListLocate20_Ours(benchmark::State& state) {
  ordersFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) {
      for (int i = 0; i < kSteps; ++i) s.type(ctl::ORD_FirstName, kLocated[i % 10]);
    }));
  state.counters["goal"] = 3;
}

void BM_InvoiceListUnprintedTab_Ours(benchmark::State& state) {
  ordersFolder(state.range(0));
  for (auto _ : state)
    state.SetIterationTime(runList([](ui::headless::WindowScript& s) { s.selectTab(ctl::Sheet, kUnprintedTab); }));
  state.counters["goal"] = 3;
}

// The same pages by plain SQLite, in first-name order on the program's connection.
bench::PlainList plainList(int64_t n) {
  ordersFolder(n);
  return bench::PlainList(
      ORDERS, {&ORDERS.FirstName, &ORDERS.LastName, &ORDERS.Company, &ORDERS.OrderDate, &ORDERS.Total, &ORDERS.Balance},
      kRows);
}

void invoiceListOpenPlain(benchmark::State& state, bench::Opening opening) {
  const auto reads = bench::openingReadsOf(plainList(state.range(0)), InvoicesTagTable);
  bench::timePlainOpenings(state, opening, reads);
}
void BM_InvoiceListOpenCold_Plain(benchmark::State& state) { invoiceListOpenPlain(state, bench::Opening::Cold); }
void BM_InvoiceListOpenWarm_Plain(benchmark::State& state) { invoiceListOpenPlain(state, bench::Opening::Warm); }

void BM_InvoiceListPageDown20_Plain(benchmark::State& state) {
  bench::PlainList p = plainList(state.range(0));
  for (auto _ : state) p.pagesDown(kSteps);
}

void BM_InvoiceListLocate20_Plain(benchmark::State& state) {
  bench::PlainList p = plainList(state.range(0));
  for (auto _ : state)
    for (int i = 0; i < kSteps; ++i) p.locate(kLocated[i % 10]);
}

// A change of tab reads the highlighted record again whole (a fresh list's
// first row in first-name order), then the new tab's page and that page's tags.
void BM_InvoiceListUnprintedTab_Plain(benchmark::State& state) {
  bench::PlainList p = plainList(state.range(0));
  p.showTags(InvoicesTagTable);
  sqlite3_stmt* unprinted = p.page(ORDERS.column(ORDERS.Printed) + " = ''");
  sqlite3_stmt* highlighted = p.prepare("SELECT * FROM rec WHERE rec = ?");
  sqlite3_stmt* top = p.prepare("SELECT rec FROM rec ORDER BY " + ORDERS.column(ORDERS.FirstName) + ", rec LIMIT 1");
  if (sqlite3_step(top) != SQLITE_ROW) state.SkipWithError("no orders");
  sqlite3_bind_int64(highlighted, 1, sqlite3_column_int64(top, 0));
  sqlite3_reset(top);
  for (auto _ : state) {
    p.read(highlighted);
    p.read(unprinted);
  }
}

// ---- Saving 1,000 new invoices ----

// The orders added by a run taken away again (outside the timings), on the
// file's open connection when it is held.
void dropAdded(int64_t n) {
  const bool opened = !ORDERS.isOpen() && ORDERS.open() == 0;
  const std::string sql = "DELETE FROM rec WHERE rec > " + std::to_string(n);
  sqlite3_exec(data::sqlite::handle(ORDERS), sql.c_str(), nullptr, nullptr, nullptr);
  if (opened) ORDERS.close();
}

// Each invoice through the form on the insert request, with the orders file
// held open as the invoice list beneath the form holds it.
void BM_SaveInvoices1000_Ours(benchmark::State& state) {
  const int64_t n = state.range(0);
  ordersFolder(n);
  ui::Registry registry;
  ui::installRegistry(&registry);
  RegisterNamesProcedures(registry);
  RegisterOrdersProcedures(registry);
  for (auto _ : state) {
    dropAdded(n);
    ClearGlobals();
    ClearAllRecordBuffers();
    AcquireFile(ORDERS);
    const auto t0 = Clock::now();
    for (int i = 0; i < kSaved; ++i) {
      ui::headless::Script script;
      script.on("UpdateOrders")
          .type(win::UpdateOrders::ORD_FirstName, "Saved" + std::to_string(i))
          .type(win::UpdateOrders::ORD_Q1, "2")
          .type(win::UpdateOrders::ORD_P1, "19.99")
          .press(win::UpdateOrders::OK);
      ORDERS.clear();
      const auto outcome = ui::headless::run(script, [] {
        globals().ProcedureRequest = Request::Insert;
        CallProcedure("UpdateOrders");
      });
      if (!outcome.ok) {
        state.SkipWithError(outcome.failure.c_str());
        break;
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    ReleaseFile(ORDERS);
  }
  dropAdded(n);
  ui::installRegistry(nullptr);
  state.counters["goal"] = 5;
}

// Whether a connection commits as the program's data files do: in WAL mode,
// each commit synced (synchronous FULL).
bool walSyncedFull(sqlite3* db) {
  auto ask = [db](const char* pragma) {
    sqlite3_stmt* s = nullptr;
    std::string value;
    if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return value;
  };
  return ask("PRAGMA journal_mode") == "wal" && ask("PRAGMA synchronous") == "2";
}

// The same orders by plain SQLite: the next invoice number read and the order
// inserted, a transaction each, each commit waiting for the disk as the
// program's files do (WAL, synchronous FULL). The connection is the
// program's, which knows the keys' collation.
void BM_SaveInvoices1000_Plain(benchmark::State& state) {
  const int64_t n = state.range(0);
  ordersFolder(n);
  for (auto _ : state) {
    dropAdded(n);
    ORDERS.open();
    sqlite3* db = data::sqlite::handle(ORDERS);
    if (!walSyncedFull(db)) state.SkipWithError("the plain connection does not sync as the program does");
    const std::string number = ORDERS.column(ORDERS.InvoiceNumber);
    sqlite3_stmt *next = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, ("SELECT max(" + number + ") FROM rec WHERE " + number + " <> 0").c_str(), -1, &next,
                       nullptr);
    std::string cols, marks;
    for (const Variable* v :
         {static_cast<const Variable*>(&ORDERS.InvoiceNumber), static_cast<const Variable*>(&ORDERS.FirstName),
          static_cast<const Variable*>(&ORDERS.OrderDate), static_cast<const Variable*>(&ORDERS.Taxable),
          static_cast<const Variable*>(&ORDERS.Q1), static_cast<const Variable*>(&ORDERS.P1),
          static_cast<const Variable*>(&ORDERS.T1), static_cast<const Variable*>(&ORDERS.SubTotal),
          static_cast<const Variable*>(&ORDERS.Total), static_cast<const Variable*>(&ORDERS.Balance)}) {
      cols += (cols.empty() ? "" : ", ") + ORDERS.column(*v);
      marks += marks.empty() ? "?" : ", ?";
    }
    if (sqlite3_prepare_v2(db, ("INSERT INTO rec (" + cols + ") VALUES (" + marks + ")").c_str(), -1, &insert,
                           nullptr) != SQLITE_OK)
      std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
    const auto t0 = Clock::now();
    for (int i = 0; i < kSaved; ++i) {
      sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      sqlite3_step(next);
      const int64_t invoice = sqlite3_column_int64(next, 0) + 1;
      sqlite3_reset(next);
      const std::string name = "Saved" + std::to_string(i);
      sqlite3_bind_int64(insert, 1, invoice);
      sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(insert, 3, 80000);
      sqlite3_bind_text(insert, 4, "N", -1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 5, 2);
      sqlite3_bind_int64(insert, 6, 1999);  // amounts are stored in cents
      sqlite3_bind_int64(insert, 7, 3998);
      sqlite3_bind_int64(insert, 8, 3998);
      sqlite3_bind_int64(insert, 9, 3998);
      sqlite3_bind_text(insert, 10, "39.98", -1, SQLITE_STATIC);  // the balance is its text
      if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(insert);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    sqlite3_finalize(next);
    sqlite3_finalize(insert);
    ORDERS.close();
  }
  dropAdded(n);
}

}  // namespace

// 100,000 beside 1,000,000: whether a figure grows with the file.
BENCHMARK(BM_InvoiceListOpenCold_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListOpenCold_Plain)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListOpenWarm_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListOpenWarm_Plain)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListPageDown20_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListPageDown20_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListLocate20_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListLocate20_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListUnprintedTab_Ours)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvoiceListUnprintedTab_Plain)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInvoices1000_Ours)->Arg(1000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInvoices1000_Plain)->Arg(1000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
