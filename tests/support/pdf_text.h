#pragma once
// What pdftotext reads in a PDF file, laid out as on the page, pages apart by
// form feeds; empty when the file cannot be read. PdfPageSizes: each page's
// size in inches, as pdfinfo reads it.
//
//   EXPECT_NE(PdfText(path("out.pdf")).find("Check Register"), std::string::npos);
//   EXPECT_EQ(PdfPageSizes(path("out.pdf")), (std::vector<PdfPageSize>{{8.5, 11}}));
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tolve::testing {

inline std::string PdfText(const std::string& file) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + file + "' -").c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// A page's size in inches; equal within a hundredth of an inch (PDF sizes are
// kept in whole points: A4 is 595 x 842).
struct PdfPageSize {
  double width = 0, height = 0;
  friend bool operator==(const PdfPageSize& a, const PdfPageSize& b) {
    return std::fabs(a.width - b.width) < 0.01 && std::fabs(a.height - b.height) < 0.01;
  }
  friend std::ostream& operator<<(std::ostream& os, const PdfPageSize& s) {
    return os << s.width << " x " << s.height << " in";
  }
};

inline std::vector<PdfPageSize> PdfPageSizes(const std::string& file) {
  std::vector<PdfPageSize> out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdfinfo -f 1 -l 100000 '" + file + "' 2>/dev/null").c_str(), "r"),
                                             pclose);
  if (!pipe) return out;
  std::string text;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) text.append(buffer, n);
  std::istringstream lines(text);
  // "Page    1 size: 612 x 792 pts (letter)"
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(" size: ");
    if (line.rfind("Page ", 0) != 0 || at == std::string::npos) continue;
    double w = 0, h = 0;
    if (std::sscanf(line.c_str() + at, " size: %lf x %lf pts", &w, &h) == 2) out.push_back({w / 72, h / 72});
  }
  return out;
}

}  // namespace tolve::testing
