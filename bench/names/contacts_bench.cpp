// The contacts and appointments lists (CheckContacts, CheckAppointments, run
// through the headless backend) with 1,000 items among 100,000 and among
// 1,000,000 names: opening the window on its first page, and twenty pages
// down; beside them the same pages read by plain SQLite keyset queries on the
// same file in the same run. The Tenfold rows set the lists over 1,000,000
// names against themselves over 100,000: a page costs what it shows.
// The files are built once under bench::dataRoot() and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_window.h"
#include "bench/support/plain_list.h"
#include "names/names.h"
#include "platform/data/sqlite/sqlite_engine.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "platform/ui/window.h"
#include "platform/values/date.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace {

using namespace tolve;
using Clock = std::chrono::steady_clock;

constexpr int64_t kItems = 1000;
constexpr int kSteps = 20;  // pages per iteration

std::string col(const Variable& v) { return MAIL.column(v); }

// A names file of `n` names of which every (n / kItems)-th has a contact and
// an appointment, spread over sixty days around today.
void namesFolder(int64_t n) {
  bench::useBenchFolder("contacts", std::to_string(n));
  PLF.create();
  bench::fillNames(n);
  static std::set<int64_t> dated;
  if (dated.insert(n).second) {
    const std::string step = std::to_string(n / kItems), today = std::to_string(date::today());
    const std::string day = today + " - 30 + (rec / " + step + ") % 60";
    const std::string sql = "UPDATE rec SET " + col(MAIL.ContDay) + " = CASE WHEN rec % " + step + " = 0 THEN " + day +
                            " ELSE 0 END, " + col(MAIL.FollowUp) + " = CASE WHEN rec % " + step +
                            " = 0 THEN 'Call Back' ELSE '' END, " + col(MAIL.AppointmentDate) + " = CASE WHEN rec % " +
                            step + " = 0 THEN CAST(" + day + " AS TEXT) ELSE '' END, " + col(MAIL.AppointmentTime) +
                            " = CASE WHEN rec % " + step + " = 0 THEN '10:00' ELSE '' END, " + col(MAIL.ContDate) +
                            " = '' WHERE rec % " + step + " = 0 OR " + col(MAIL.ContDay) + " <> 0 OR " +
                            col(MAIL.ContDate) + " <> '' OR " + col(MAIL.AppointmentDate) + " <> ''";
    char* error = nullptr;
    if (sqlite3_exec(data::sqlite::handle(MAIL), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
      std::fprintf(stderr, "dating: %s\n", error ? error : "?");
    sqlite3_free(error);
  }
  MAIL.close();
}

int visibleRows = 0;  // what the list shows in the headless run

// Runs a list under a script; `pages` PageDowns between two clock readings.
// Returns the seconds between them, or of the whole run without pages.
double runList(const char* name, int pages) {
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  RegisterNamesProcedures(registry);
  ui::headless::Script script;
  Clock::time_point t0, t1;
  auto& s = script.on(name);
  s.check([](ui::Window& w) { visibleRows = static_cast<int>(w.propertyInt(w.find("?List"), ui::PropVisibleRows)); });
  if (pages > 0) {
    s.check([&](ui::Window&) { t0 = Clock::now(); });
    for (int i = 0; i < pages; ++i) s.scroll("?List", ui::Event::PageDown);
    s.check([&](ui::Window&) { t1 = Clock::now(); });
  }
  s.close();
  const Clock::time_point start = Clock::now();
  auto outcome = ui::headless::run(script, [name] { CallProcedure(name); });
  const Clock::time_point end = Clock::now();
  ui::installRegistry(nullptr);
  if (!outcome.ok) std::fprintf(stderr, "%s failed: %s\n", name, outcome.failure.c_str());
  return std::chrono::duration<double>(pages > 0 ? t1 - t0 : end - start).count();
}

void ours(benchmark::State& state, const char* name, int64_t n, int pages, double goal) {
  namesFolder(n);
  for (auto _ : state) state.SetIterationTime(runList(name, pages));
  if (goal > 0) state.counters["goal"] = goal;
}

void oursOpening(benchmark::State& state, bench::Opening opening, const char* name, int64_t n, double goal) {
  namesFolder(n);
  bench::timeOpenings(state, opening, name, RegisterNamesProcedures);
  if (goal > 0) state.counters["goal"] = goal;
}

// ---- The same pages by plain SQLite keyset queries on the same file ----

struct Plain {
  sqlite3* db = nullptr;
  sqlite3_stmt* first = nullptr;
  sqlite3_stmt* after = nullptr;
  std::string firstSql;           // the first page's query
  std::vector<std::string> last;  // the key values of the page's last row
  int64_t lastRec = 0;
  size_t keys = 0;

  Plain(bool appointments, int64_t n) {
    namesFolder(n);
    if (visibleRows == 0) runList("CheckContacts", 0);
    MAIL.open();  // the connection with the program's collation
    db = data::sqlite::handle(MAIL);
    std::vector<const Variable*> key =
        appointments ? std::vector<const Variable*>{&MAIL.AppointmentDate, &MAIL.AppointmentTime, &MAIL.AM, &MAIL.PM}
                     : std::vector<const Variable*>{&MAIL.ContDate, &MAIL.ContDay, &MAIL.FirstName, &MAIL.FollowUp};
    keys = key.size();
    std::string cols, order;
    for (const Variable* v : key) {
      cols += col(*v) + ", ";
      order += col(*v) + ", ";
    }
    for (const Variable* v : {&MAIL.FirstName, &MAIL.LastName, &MAIL.CompanyName, &MAIL.Address, &MAIL.City,
                              &MAIL.State, &MAIL.Zip, &MAIL.AM, &MAIL.PM, &MAIL.FollowUp})
      cols += col(*v) + ", ";
    cols += "rec";
    // The key's index holds the names with any key field set: the query
    // says so to use it; the contacts start from ("", day 1) to seek past
    // the names without a contact.
    std::string inIndex;
    for (const Variable* v : key)
      inIndex += (inIndex.empty() ? "(" : " OR ") + col(*v) + (v == &MAIL.ContDay ? " <> 0" : " <> ''");
    inIndex += ") AND ";
    const std::string filter =
        inIndex + (appointments ? "CAST(" + col(MAIL.AppointmentDate) + " AS INTEGER) > 0"
                                : "(" + col(MAIL.ContDate) + ", " + col(MAIL.ContDay) + ", " + col(MAIL.FirstName) +
                                      ", " + col(MAIL.FollowUp) + ") >= ('', 1, '', '') AND CAST(" + col(MAIL.ContDay) +
                                      " AS INTEGER) > 0");
    const std::string tail = " ORDER BY " + order + "rec LIMIT " + std::to_string(visibleRows);
    const std::string base = "SELECT " + cols + " FROM rec WHERE " + filter;
    firstSql = base + tail;
    sqlite3_prepare_v2(db, firstSql.c_str(), -1, &first, nullptr);
    // Past the page's last row: the pointers from the ranges of its equal
    // leading values and the next column past its value, nearest first, each
    // seeking on the whole of its key; the columns by a join on the pointers,
    // in their order.
    std::vector<std::string> columns;
    columns.reserve(key.size() + 1);
    for (const Variable* v : key) columns.push_back(col(*v));
    columns.push_back("rec");
    std::string pointers;
    for (size_t last = columns.size(); last-- > 0;) {
      std::string range;
      for (size_t i = 0; i < last; ++i) range += " AND " + columns[i] + " = ?" + std::to_string(i + 1);
      range += " AND " + columns[last] + " > ?" + std::to_string(last + 1);
      pointers += std::string(pointers.empty() ? "SELECT rec AS at" : " UNION ALL SELECT rec") +
                  " FROM (SELECT rec FROM rec WHERE " + filter + range + tail + ")";
    }
    const std::string afterSql = "SELECT " + cols + " FROM (" + pointers + " LIMIT " + std::to_string(visibleRows) +
                                 ") AS k CROSS JOIN rec ON rec.rec = k.at";
    sqlite3_prepare_v2(db, afterSql.c_str(), -1, &after, nullptr);
    if (!first || !after) std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
  }
  ~Plain() {
    sqlite3_finalize(first);
    sqlite3_finalize(after);
    MAIL.close();
  }
  void read(sqlite3_stmt* st) {
    last.assign(keys, {});
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (size_t k = 0; k < keys; ++k) {
        const unsigned char* t = sqlite3_column_text(st, static_cast<int>(k));
        last[k] = t ? reinterpret_cast<const char*>(t) : "";
      }
      for (int c = static_cast<int>(keys); c < columns - 1; ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      lastRec = sqlite3_column_int64(st, columns - 1);
    }
    sqlite3_reset(st);
  }
  void pages(int count) {
    read(first);
    for (int i = 0; i < count; ++i) {
      for (size_t k = 0; k < keys; ++k)
        sqlite3_bind_text(after, static_cast<int>(k) + 1, last[k].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(after, static_cast<int>(keys) + 1, lastRec);
      read(after);
    }
  }
};

// Pages down on the open connection.
void plain(benchmark::State& state, bool appointments, int64_t n, int pages) {
  Plain p(appointments, n);
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    p.pages(pages);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}

// Opening (no pages): the first page, cold or warm.
void plainOpening(benchmark::State& state, bench::Opening opening, bool appointments, int64_t n) {
  const std::string first = Plain(appointments, n).firstSql;
  bench::timePlainOpenings(state, opening, {{MAIL.path(), {first}}});
}

#define TOLVE_LIST_PAIR(Op, name, appointments, n, pages)                                 \
  void BM_##Op##_Ours(benchmark::State& state) { ours(state, name, n, pages, 3); }        \
  void BM_##Op##_Plain(benchmark::State& state) { plain(state, appointments, n, pages); } \
  BENCHMARK(BM_##Op##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);              \
  BENCHMARK(BM_##Op##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

#define TOLVE_OPEN_PAIR(Op, Form, name, appointments, n)                                                          \
  void BM_##Op##Form##n##_Ours(benchmark::State& state) { oursOpening(state, bench::Opening::Form, name, n, 0); } \
  void BM_##Op##Form##n##_Plain(benchmark::State& state) {                                                        \
    plainOpening(state, bench::Opening::Form, appointments, n);                                                   \
  }                                                                                                               \
  BENCHMARK(BM_##Op##Form##n##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);                             \
  BENCHMARK(BM_##Op##Form##n##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

TOLVE_OPEN_PAIR(CheckContactsOpen, Cold, "CheckContacts", false, 100000)
TOLVE_OPEN_PAIR(CheckContactsOpen, Warm, "CheckContacts", false, 100000)
TOLVE_LIST_PAIR(CheckContactsPageDown20x100000, "CheckContacts", false, 100000, kSteps)
TOLVE_OPEN_PAIR(CheckContactsOpen, Cold, "CheckContacts", false, 1000000)
TOLVE_OPEN_PAIR(CheckContactsOpen, Warm, "CheckContacts", false, 1000000)
TOLVE_LIST_PAIR(CheckContactsPageDown20x1000000, "CheckContacts", false, 1000000, kSteps)
TOLVE_OPEN_PAIR(CheckAppointmentsOpen, Cold, "CheckAppointments", true, 100000)
TOLVE_OPEN_PAIR(CheckAppointmentsOpen, Warm, "CheckAppointments", true, 100000)
TOLVE_LIST_PAIR(CheckAppointmentsPageDown20x100000, "CheckAppointments", true, 100000, kSteps)
TOLVE_OPEN_PAIR(CheckAppointmentsOpen, Cold, "CheckAppointments", true, 1000000)
TOLVE_OPEN_PAIR(CheckAppointmentsOpen, Warm, "CheckAppointments", true, 1000000)
TOLVE_LIST_PAIR(CheckAppointmentsPageDown20x1000000, "CheckAppointments", true, 1000000, kSteps)

// The same 1,000 items among ten times the names: at most twice the time.
// The openings are warm on both sides (one before the timing).
#define TOLVE_TENFOLD(Op, name, pages)                                                   \
  void BM_##Op##_Ours(benchmark::State& state) { ours(state, name, 1000000, pages, 2); } \
  void BM_##Op##_Plain(benchmark::State& state) { ours(state, name, 100000, pages, 0); } \
  BENCHMARK(BM_##Op##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);             \
  BENCHMARK(BM_##Op##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

#define TOLVE_TENFOLD_OPEN(Op, name)                                                                           \
  void BM_##Op##_Ours(benchmark::State& state) { oursOpening(state, bench::Opening::Warm, name, 1000000, 2); } \
  void BM_##Op##_Plain(benchmark::State& state) { oursOpening(state, bench::Opening::Warm, name, 100000, 0); } \
  BENCHMARK(BM_##Op##_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);                                   \
  BENCHMARK(BM_##Op##_Plain)->UseManualTime()->Unit(benchmark::kMillisecond);

TOLVE_TENFOLD_OPEN(CheckContactsOpenTenfoldNames, "CheckContacts")
TOLVE_TENFOLD(CheckContactsPageDownTenfoldNames, "CheckContacts", kSteps)
TOLVE_TENFOLD_OPEN(CheckAppointmentsOpenTenfoldNames, "CheckAppointments")
TOLVE_TENFOLD(CheckAppointmentsPageDownTenfoldNames, "CheckAppointments", kSteps)

}  // namespace
