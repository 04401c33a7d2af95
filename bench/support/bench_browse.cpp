/*
 * Makes the names data and times the steps of a browse list over it, run on the headless backend.
 * The window's constructor publishes its list in a static pointer, and inBrowse hands that list to
 * the caller's body while the window is open, so the timing functions must be called from within
 * such a body. They pass the value to look for through MAIL's own record buffer.
 */
#include "bench/support/bench_browse.h"

#include <cstdio>

#include "bench/support/bench_data.h"
#include "bench/support/slow_link.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace tolve::bench {

namespace {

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

}  // namespace

std::string browseNames(int64_t n) {
  std::string folder = dataRoot() + "/tolve-browse-bench/" + std::to_string(n);
  // The folder must be set before the fill, since MAIL's records are written to the folders in
  // use.
  useFolders(folder);
  fillRecords(MAIL, n, [](Lcg& r, int64_t) {
    MAIL.FirstName = word(r, 2);
    MAIL.LastName = word(r, 2 + static_cast<int>(r.next() % 2));
    MAIL.CompanyName = word(r, 3).append(" Inc");
    MAIL.City = word(r, 2);
    MAIL.Zip = std::to_string(10000 + r.next() % 89999);
  });
  MAIL.close();
  return folder;
}

void inBrowse(const std::function<void(BrowseList&)>& body) {
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  registerProcedure<BenchBrowse>(registry, "TestBrowse");
  ui::headless::Script script;
  // The pointer is read only when the check runs, after CallProcedure has constructed the browse;
  // the list must not be kept past the body.
  script.on("TestBrowse").check([&](ui::Window&) { body(*BenchBrowse::current); }).close();
  auto outcome = ui::headless::run(script, [] { CallProcedure("TestBrowse"); });
  // The registry is a local, so it is uninstalled before it goes out of scope.
  ui::installRegistry(nullptr);
  if (!outcome.ok) std::fprintf(stderr, "browse failed: %s\n", outcome.failure.c_str());
}

void timeOpen(benchmark::State& state, BrowseList& l) {
  const RoundTripCount trips(state);
  for (auto _ : state) {
    l.Open();
    l.Refresh();
    if (l.entries() == 0) state.SkipWithError("empty list");
  }
  // Set after the loop, so a caller may replace it: the server benchmark's listGoals runs later
  // and puts 1.5 or 1.2 here.
  state.counters["goal"] = 2;
}

void timePageDownAndUp(benchmark::State& state, BrowseList& l) {
  // Moves the list to "Mor" before the counting starts, so the paging begins inside the names and
  // the locate is not measured.
  MAIL.FirstName = "Mor";
  l.locateMode = BrowseList::Locate::KeyValue;
  l.LocateRecord();
  const RoundTripCount trips(state);
  for (auto _ : state) {
    l.Scroll(ui::Event::PageDown);
    l.Scroll(ui::Event::PageUp);
  }
  state.counters["goal"] = 2;
}

const std::vector<std::string>& typedNames() {
  static const std::vector<std::string> names = {"Gil", "Kalin", "Pet", "Ros", "Anbel", "Yor"};
  return names;
}

void timeLocate(benchmark::State& state, BrowseList& l) {
  size_t i = 0;
  const RoundTripCount trips(state);
  for (auto _ : state) {
    MAIL.FirstName = typedNames()[i++ % typedNames().size()];
    l.locateMode = BrowseList::Locate::KeyValue;
    l.LocateRecord();
  }
  state.counters["goal"] = 2;
}

void timeThumb(benchmark::State& state, BrowseList& l) {
  long p = 2;
  const RoundTripCount trips(state);
  for (auto _ : state) {
    ui::SetProperty(l.listControl(), ui::PropVScrollPos, p);
    l.HandleThumbDrag();
    // Steps by two and wraps: 2, 4 ... 98, then 98 % 97 + 2 = 3, 5 ... 97, then 2 again. Thus 97
    // passes visit each position from 2 to 98 once, the same ones thumbStopValues lists.
    p = p % 97 + 2;
  }
  state.counters["goal"] = 2;
}

std::vector<std::string> thumbStopValues(BrowseList& l) {
  std::vector<std::string> stops;
  BrowseOrder& o = l.order(1);
  for (int p = 2; p < 99; ++p) stops.push_back(o.thumbStops.stop(p));
  return stops;
}

}  // namespace tolve::bench
