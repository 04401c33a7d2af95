// Labels: 3,000 tagged names among 100,000 printed as mailing labels to a PDF
// file, and 3,000 business cards with photographs printed in one style, in
// pages per second; each beside its plain twin: the same rows read by a
// plain SQLite query, and the same texts and pictures drawn at the same
// places by QPdfWriter (bench/support/plain_pdf.h). The files are built once
// under bench::dataRoot().
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QImage>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "bench/support/bench_print.h"
#include "bench/support/plain_list.h"
#include "bench/support/plain_pdf.h"
#include "labels/address_labels.h"
#include "labels/labels.h"
#include "platform/report/fake_printer.h"
#include "platform/report/printer.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace {

using namespace tolve;
using bench::Lcg;
using bench::word;

// Tagging needs 1 + (kTagged - 1) * 33 to stay within kNames: the last pointer is 1 + 2999 * 33 =
// 98,968. Without more names, kTagged can't go above 3,031.
constexpr int64_t kNames = 100000;
constexpr int64_t kTagged = 3000;
constexpr int64_t kCards = 3000;

std::string folder() { return bench::dataRoot() + "/tolve-labels-bench"; }

// 100,000 names, every 33rd of the first 99,000 tagged (3,000).
void namesFolder() {
  // The setup runs once per process. Later calls return before useFolders, so they don't bring the
  // names folder back once cardsFolder has chosen its own.
  static bool ready = false;
  if (ready) return;
  bench::useFolders(folder() + "/names", folder() + "/settings");
  bench::fillRecords(MAIL, kNames, [](Lcg& r, int64_t) {
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 3);
    MAIL.CompanyName = word(r, 3).append(" Inc");
    MAIL.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
    MAIL.City = word(r, 3);
    MAIL.State = "IL";
    // A remainder of 0 to 89,998 gives 10000 to 99998, so the zip has five digits without padding.
    MAIL.Zip = std::to_string(10000 + r.next() % 89999);
  });
  MAIL.close();
  ui::headless::Script script;
  auto outcome = ui::headless::run(script, [] {
    ClearTaggingData();
    AcquireFile(TagFile_);
    // Tags stay in the folder between processes, so a count of 3,000 skips the tagging. Any other
    // count sets them all again, at pointers 1, 34, 67 and so on, which relies on the names being
    // numbered from 1 without gaps.
    if (CountTags(NamesTagTable) != kTagged)
      for (int64_t i = 0; i < kTagged; ++i) SetTag_(NamesTagTable, 1 + i * 33, "X");
    ReleaseFile(TagFile_);
  });
  if (!outcome.ok) std::fprintf(stderr, "%s\n", outcome.failure.c_str());
  ready = true;
}

// A small photograph, as a card keeps it.
std::string photoBytes() {
  QImage img(120, 90, QImage::Format_RGB32);
  img.fill(QColor(40, 90, 160));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "JPEG");
  // The size is passed because JPEG data contains zero bytes, and a string built from the pointer
  // alone would end at the first one.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Fills the cards file once per process. The photograph is encoded a single time and the same
// bytes go into each card, so no encoding is repeated per record. The cards need no tags, as the
// plain query reads them all.
void cardsFolder() {
  static bool ready = false;
  if (ready) return;
  bench::useFolders(folder() + "/cards", folder() + "/settings");
  const std::string photo = photoBytes();
  bench::fillRecords(CARDS, kCards, [&](Lcg& r, int64_t) {
    CARDS.BusinessName = word(r, 3).append(" Co");
    CARDS.Name = word(r, 2) + " " + word(r, 3);
    CARDS.Title = "Owner";
    CARDS.Address = std::to_string(r.next() % 9999) + " " + word(r, 2) + " St";
    // The digit 6 is joined to a number from 1000 to 9998, which gives zips from 61000 to 69998.
    CARDS.CityStateZip = word(r, 3) + ", IL 6" + std::to_string(1000 + r.next() % 8999);
    CARDS.Phone = "555-0100";
    CARDS.Fax = "555-0101";
    CARDS.Email = "info@example.com";
    CARDS.WebSite = "www.example.com";
    CARDS.Photograph.setText(photo);
  });
  CARDS.close();
  ready = true;
}

// The timed run and the run that supplies the plain twin's pages register the sheet separately, so
// both halves of a pair must name the same constant or they would draw different layouts.
constexpr bench::LetterLabel kLabels30{"2.75", "1", "0.188", "0.5"};
constexpr bench::LetterLabel kCards10{"3.5", "2", "0.75", "0.5"};

// Runs `report` once per iteration under a script that prints to `pdf`, and returns the pages of
// all iterations together, counted from the jobs the fake printer collected.
int64_t runToPdf(benchmark::State& state, const char* report, bench::LetterLabel sheet, const std::string& pdf) {
  auto printer = report::FakePrinter::install();
  ui::Registry registry;
  RegisterLabelsProcedures(registry);
  bench::registerDefinition(registry, sheet);
  ui::installRegistry(&registry);
  int64_t pages = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, jobs left from the iteration before would be counted again: two runs of 100
    // pages would add up to 100 + 200 instead of 200.
    printer->jobs.clear();
    ui::headless::Script script;
    bench::printToFileScript(script, pdf);
    state.ResumeTiming();
    auto outcome = ui::headless::run(script, [report] { CallProcedure(report); });
    if (!outcome.ok) state.SkipWithError(outcome.failure.c_str());
    for (const auto& job : printer->jobs) pages += static_cast<int64_t>(job.pages.size());
  }
  // The installed pointer refers to the local registry, so it has to be withdrawn before this
  // function returns.
  ui::installRegistry(nullptr);
  report::PrinterTarget::instance().reset();
  return pages;
}

// kIsRate divides the page total by the elapsed time, which is wall time here because the
// benchmarks use UseRealTime. Only the program's side calls this, so only its rows carry a goal.
void reportRate(benchmark::State& state, int64_t pages) {
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["goal"] = 2;
}

// The pages the program makes for `report`, made once outside the timings.
std::vector<report::Page> ourPages(const char* report, bench::LetterLabel sheet, const std::string& pdf) {
  auto printer = report::FakePrinter::install();
  ui::Registry registry;
  RegisterLabelsProcedures(registry);
  bench::registerDefinition(registry, sheet);
  ui::installRegistry(&registry);
  ui::headless::Script script;
  bench::printToFileScript(script, pdf);
  auto outcome = ui::headless::run(script, [report] { CallProcedure(report); });
  if (!outcome.ok) std::fprintf(stderr, "%s\n", outcome.failure.c_str());
  ui::installRegistry(nullptr);
  report::PrinterTarget::instance().reset();
  // Only the first job is used. A run that printed nothing gives an empty list, which plainToPdf
  // reports as an error.
  return printer->jobs.empty() ? std::vector<report::Page>{} : printer->jobs.front().pages;
}

// The plain twin: the rows read by `sql` on a connection opened for the run
// (`attach`, the tag file, attached to it) and closed after it, then the
// same pages drawn by QPdfWriter; the pages per second.
void plainToPdf(benchmark::State& state, const std::string& path, const std::string& attach, const std::string& sql,
                const std::vector<report::Page>& pages, const std::string& pdf) {
  // An error set before the loop keeps it from running at all, so no rate is measured for an empty
  // document.
  if (pages.empty()) state.SkipWithError("the program made no pages");
  int64_t written = 0;
  for (auto _ : state) {
    // Opening, attaching and preparing are inside the timing, so each iteration pays for a new
    // connection.
    sqlite3* db = bench::openPlain(path);
    if (!attach.empty())
      sqlite3_exec(db, ("ATTACH DATABASE '" + attach + "' AS tags").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
    // A failed prepare leaves `st` null, hence the test; sqlite3_finalize accepts null as well.
    // Fetching each column as a blob takes text and photographs alike without conversion.
    while (st && sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
    sqlite3_finalize(st);
    sqlite3_close(db);
    written += bench::PlainPdf::write(pages, pdf);
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(written), benchmark::Counter::kIsRate);
}

void BM_MailingLabels3000_Ours(benchmark::State& state) {
  namesFolder();
  reportRate(state, runToPdf(state, "PrintLabelsByFirstName", kLabels30, folder() + "/labels.pdf"));
}

void BM_MailingLabels3000_Plain(benchmark::State& state) {
  namesFolder();
  const auto pages = ourPages("PrintLabelsByFirstName", kLabels30, folder() + "/labels.pdf");
  auto c = [](Variable& v) { return MAIL.column(v); };
  // The joined columns form the lines of a label. The 1 compared with Tbl has to equal
  // NamesTagTable, under which namesFolder sets the tags; otherwise the query finds no rows while
  // the pages are still drawn. Ordering by rec last settles equal first names.
  const std::string sql = "SELECT " + c(MAIL.CompanyName) + ", " + c(MAIL.FirstName) + " || ' ' || " +
                          c(MAIL.LastName) + ", " + c(MAIL.Address) + ", " + c(MAIL.City) + " || ',' || " +
                          c(MAIL.State) + " || ' ' || " + c(MAIL.Zip) + " FROM rec WHERE rec IN (SELECT " +
                          TagFile_.column(TagFile_.Ptr) + " FROM tags.rec WHERE " + TagFile_.column(TagFile_.Tbl) +
                          " = 1) ORDER BY " + c(MAIL.FirstName) + ", rec";
  plainToPdf(state, MAIL.path(), folder() + "/names/TagFile_.TPS", sql, pages, folder() + "/labels-plain.pdf");
}

void BM_BusinessCards3000_Ours(benchmark::State& state) {
  cardsFolder();
  reportRate(state, runToPdf(state, "PrintCardsStyle3", kCards10, folder() + "/cards.pdf"));
}

void BM_BusinessCards3000_Plain(benchmark::State& state) {
  cardsFolder();
  const auto pages = ourPages("PrintCardsStyle3", kCards10, folder() + "/cards.pdf");
  auto c = [](Variable& v) { return CARDS.column(v); };
  // The photograph is selected with the texts, so the plain side also pays for reading the picture
  // bytes of each card.
  const std::string sql = "SELECT " + c(CARDS.BusinessName) + ", " + c(CARDS.Name) + ", " + c(CARDS.Title) + ", " +
                          c(CARDS.Address) + ", " + c(CARDS.CityStateZip) + ", " + c(CARDS.Phone) + ", " +
                          c(CARDS.Fax) + ", " + c(CARDS.Email) + ", " + c(CARDS.WebSite) + ", " + c(CARDS.Photograph) +
                          " FROM rec ORDER BY " + c(CARDS.BusinessName) + ", rec";
  // The empty attach path makes plainToPdf skip the ATTACH, as this query reads the cards file
  // alone.
  plainToPdf(state, CARDS.path(), {}, sql, pages, folder() + "/cards-plain.pdf");
}

}  // namespace

// Benchmarks run in the order registered. Both names rows come before the cards rows because each
// setup chooses its folder only once; mixing the pairs would leave a later row on the other
// folder.
BENCHMARK(BM_MailingLabels3000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MailingLabels3000_Plain)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BusinessCards3000_Ours)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BusinessCards3000_Plain)->Iterations(2)->UseRealTime()->Unit(benchmark::kSecond);
