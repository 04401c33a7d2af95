#pragma once
// The browse the list benchmarks time: the test browse's window
// (tests/resources/windows/TestBrowse.win) over the names file, list 5, first
// names with thumb stops on tab 1, last names on tab 2, a tag column and
// tagging; and the names file it browses, of n made-up records.
//
//   bench::browseNames(10000);        // the data folder's names file, built once and kept
//   bench::inBrowse([](BrowseList& l) { l.Scroll(ui::Event::PageDown); });
#include <cstdint>
#include <functional>
#include <string>

#include "shell/browse/browse.h"

namespace tolve::bench {

// Uses the data folder of a names file of n records (first, last and company
// names, cities, zips), built when missing, and returns it; the file is closed.
std::string browseNames(int64_t n);

// Runs `body` with the browse open on the names file as the data set now
// stands (the data folder's, or the server's after data::useServer()).
void inBrowse(const std::function<void(BrowseList&)>& body);

}  // namespace tolve::bench
