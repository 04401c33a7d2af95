// The browse skeleton on names files of 10,000 and 1,000,000 records: opening
// a browse, a page down (and back), locating a typed name and a thumb drag
// cost the same on both; show-tagged-only with 100 tags reads only the tagged
// records. Tag all over 100,000 names beside a plain SQLite insert of the same
// tag rows in one transaction.
// The files are built once under /tmp/tolve-browse-bench (some minutes) and kept.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/support/bench_data.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/browse/browse.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"
#include "platform/values/text.h"

namespace {

using namespace tolve;

using bench::Lcg;
using bench::word;

// The data folder of a names file of n records, built when missing.
std::string namesFolder(int64_t n) {
  const std::string folder = "/tmp/tolve-browse-bench/" + std::to_string(n);
  bench::useFolders(folder);
  bench::fillRecords(MAIL, n, [](Lcg& r, int64_t) {
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
    MAIL.CompanyName = word(r, 3).append(" Inc");
    MAIL.City = word(r, 2);
    MAIL.Zip = std::to_string(10000 + r.next() % 89999);
  });
  MAIL.close();
  return folder;
}

// The test browse's window (tests/resources/windows/TestBrowse.win): list 5, first
// names with thumb stops on tab 1, last names on tab 2, tagging.
class BenchBrowse : public Browse {
 public:
  static inline BrowseList* current = nullptr;
  BenchBrowse() : Browse("TestBrowse", MAIL, 5) {
    BrowseList& b = list();
    b.setSheet(1);
    b.addOrder(&MAIL.KeyFirstName, 1).stops = ThumbStops::Kind::Text;
    b.addOrder(&MAIL.KeyLastName, 2);
    b.addTagColumn();
    b.addColumn(MAIL.FirstName);
    b.addColumn(MAIL.LastName);
    b.addColumn(MAIL.CompanyName);
    b.setTagging(NamesTagTable, MAIL.FirstName);
    b.buttons.tagAll = 11;
    current = &b;
  }

 protected:
  ui::Bindings Bindings() override { return {.byLabel = {{"MAI:LastName", &MAIL.LastName}}}; }
};

// Runs `body` with the browse open on the names file of n records.
void inBrowse(int64_t n, const std::function<void(BrowseList&)>& body) {
  namesFolder(n);
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  registerProcedure<BenchBrowse>(registry, "TestBrowse");
  ui::headless::Script script;
  script.on("TestBrowse").check([&](ui::Window&) { body(*BenchBrowse::current); }).close();
  auto outcome = ui::headless::run(script, [] { CallProcedure("TestBrowse"); });
  ui::installRegistry(nullptr);
  if (!outcome.ok) std::fprintf(stderr, "browse failed: %s\n", outcome.failure.c_str());
}

// Opening: the first refresh of a fresh list (view, page, thumb stops).
void BM_OpenBrowse(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    for (auto _ : state) {
      l.Open();
      l.Refresh();
      if (l.entries() == 0) state.SkipWithError("empty list");
    }
  });
}

// A page down and back up, from the middle of the file.
void BM_PageDownAndUp(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    MAIL.FirstName = "Mor";
    l.locateMode = 2;
    l.LocateRecord();
    for (auto _ : state) {
      l.Scroll(ui::Event::PageDown);
      l.Scroll(ui::Event::PageUp);
    }
  });
}

// Locating what was typed (a locate of a key value).
void BM_Locate(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    const char* names[] = {"Gil", "Kalin", "Pet", "Ros", "Anbel", "Yor"};
    size_t i = 0;
    for (auto _ : state) {
      MAIL.FirstName = names[i++ % 6];
      l.locateMode = 2;
      l.LocateRecord();
    }
  });
}

void BM_ThumbDrag(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    long p = 2;
    for (auto _ : state) {
      ui::SetProperty(l.listControl(), ui::PropVScrollPos, p);
      l.HandleThumbDrag();
      p = p % 97 + 2;
    }
  });
}

// Show-tagged-only with 100 tags spread over the file: opening and paging.
void BM_ShowTagged100(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    NewTag_(NamesTagTable);
    const int64_t n = state.range(0);
    for (int64_t i = 0; i < 100; ++i) SetTag_(NamesTagTable, 1 + i * (n / 100), "t");
    l.ToggleShowTagged();
    for (auto _ : state) {
      l.Open();
      l.ToggleShowTagged();
      l.Scroll(ui::Event::PageDown);
      l.Scroll(ui::Event::PageUp);
      if (l.entries() == 0) state.SkipWithError("empty list");
    }
    NewTag_(NamesTagTable);
  });
}

// Tag all over the names, from an empty tag set.
void BM_TagAll(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList& l) {
    for (auto _ : state) {
      state.PauseTiming();
      NewTag_(NamesTagTable);
      state.ResumeTiming();
      l.TagAllRecords();
    }
    state.counters["tags"] = static_cast<double>(CountTags(NamesTagTable));
    NewTag_(NamesTagTable);
  });
}

// For comparison: the same walk through the view reading every record, tagging nothing.
void BM_WalkOnly(benchmark::State& state) {
  inBrowse(state.range(0), [&](BrowseList&) {
    data::View v(MAIL);
    v.setOrder(&MAIL.KeyFirstName);
    for (auto _ : state) {
      v.open();
      MAIL.send("QUICKSCAN=on");
      int64_t n = 0;
      while (v.next() == 0) ++n;
      MAIL.send("QUICKSCAN=off");
      v.close();
      state.counters["records"] = static_cast<double>(n);
    }
  });
}

// The same tag rows inserted by plain SQLite in one transaction, into a table
// of the tag file's shape (its two keys).
void BM_TagAllPlainInsert(benchmark::State& state) {
  const int64_t n = state.range(0);
  const std::string path = namesFolder(n) + "/plain-tags.db";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE tags(rec INTEGER PRIMARY KEY AUTOINCREMENT, usr, tbl, ptr, val);"
                 "CREATE UNIQUE INDEX ptrkey ON tags(usr, tbl, ptr);"
                 "CREATE INDEX valkey ON tags(usr, tbl, val, rec);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* names = nullptr;
    std::string mail = namesFolder(n) + "/MAIL.TPS";
    sqlite3_create_collation(db, "TOLVE", SQLITE_UTF8, nullptr, [](void*, int na, const void* a, int nb, const void* b) {
      return text::compareNoCase(std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                                 std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
    });
    if (sqlite3_exec(db, ("ATTACH '" + mail + "' AS m").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError("attach failed");
    state.ResumeTiming();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (sqlite3_prepare_v2(db, "SELECT rec, F_FIRSTNAME FROM m.rec ORDER BY F_FIRSTNAME, rec", -1, &names,
                           nullptr) != SQLITE_OK)
      state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tags(usr, tbl, ptr, val) VALUES (0, 1, ?, ?)", -1, &ins, nullptr);
    while (sqlite3_step(names) == SQLITE_ROW) {
      sqlite3_bind_int64(ins, 1, sqlite3_column_int64(names, 0));
      sqlite3_bind_text(ins, 2, reinterpret_cast<const char*>(sqlite3_column_text(names, 1)),
                        std::min(10, sqlite3_column_bytes(names, 1)), SQLITE_TRANSIENT);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(names);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_close(db);
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_OpenBrowse)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageDownAndUp)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Locate)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThumbDrag)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowTagged100)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagAll)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOnly)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagAllPlainInsert)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
