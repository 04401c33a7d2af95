#pragma once
// The browse the list benchmarks time: the test browse's window
// (tests/resources/windows/TestBrowse.win) over the names file, list 5, first
// names with thumb stops on tab 1, last names on tab 2, a tag column and
// tagging; the names file it browses, of n made-up records; and the steps
// the browse rows time, on our list and on a plain twin's pages, the same
// over the data folder's files and over a server.
//
//   bench::browseNames(10000);        // the data folder's names file, built once and kept
//   bench::inBrowse([&](BrowseList& l) { bench::timeLocate(state, l); });
//
// The steps count the round trips to the server of bench::countRoundTripsOn's
// link (slow_link.h), when there is one.
//
// A twin's page type offers what the plain steps use: first(), after() and
// before() the anchor (the last row read: `name`, `rec`), from(value).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/slow_link.h"
#include "shell/browse/browse.h"

namespace tolve::bench {

// Uses the data folder of a names file of n records (first, last and company
// names, cities, zips), built when missing, and returns it; the file is closed.
std::string browseNames(int64_t n);

// Runs `body` with the browse open on the names file as the data set now
// stands (the data folder's, or the server's after data::useServer()).
void inBrowse(const std::function<void(BrowseList&)>& body);

// The steps timed at every iteration of `state` on the open list.
void timeOpen(benchmark::State& state, BrowseList& l);           // the first refresh of a fresh list
void timePageDownAndUp(benchmark::State& state, BrowseList& l);  // a page down and back, from "Mor"
void timeLocate(benchmark::State& state, BrowseList& l);         // the typed names in turn
void timeThumb(benchmark::State& state, BrowseList& l);          // a thumb drag to stop after stop

// The names typed in turn by the locate rows, and the thumb stops' values
// (first-name order) that a twin pages from as our thumb drags to them.
const std::vector<std::string>& typedNames();
std::vector<std::string> thumbStopValues(BrowseList& l);

template <class Page>
void timePlainOpen(benchmark::State& state, Page& p) {
  const RoundTripCount trips(state);
  for (auto _ : state)
    if (p.first() == 0) state.SkipWithError("empty list");
}

template <class Page>
void timePlainPageDownAndUp(benchmark::State& state, Page& p) {
  p.from("Mor");
  const RoundTripCount trips(state);
  for (auto _ : state) {
    const std::string name = p.name;
    const int64_t rec = p.rec;
    p.after();
    p.name = name, p.rec = rec;
    p.before();
    p.name = name, p.rec = rec;
  }
}

// The pages from `values` in turn (the typed names, the thumb stops).
template <class Page>
void timePlainFrom(benchmark::State& state, Page& p, const std::vector<std::string>& values) {
  size_t i = 0;
  const RoundTripCount trips(state);
  for (auto _ : state) p.from(values[i++ % values.size()]);
}

}  // namespace tolve::bench
