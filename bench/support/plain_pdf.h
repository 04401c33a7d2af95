#pragma once
// The plain twin of a report printed to a PDF file: QPdfWriter and QPainter
// drawing the same texts, lines, boxes and pictures at the same places on
// the same paper, with nothing of the report engine between. The pages to
// draw are taken once, outside the timing, from the pages the program made;
// the twin's timed work is drawing them and putting the file in place as the
// program does (written beside it, synced, renamed, the folder synced).
//
//   std::vector<report::Page> pages = printer->jobs.front().pages;  // ours, once
//   bench::PlainPdf::write(pages, "twin.pdf");                      // timed
#include <string>
#include <vector>

#include "platform/report/page.h"

namespace tolve::bench {

struct PlainPdf {
  // Draws `pages` into a new PDF file at `path`; the pages written.
  static int write(const std::vector<report::Page>& pages, const std::string& path);
};

}  // namespace tolve::bench
