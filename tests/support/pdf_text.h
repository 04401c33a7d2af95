#pragma once
// What pdftotext reads in a PDF file, laid out as on the page, pages apart by
// form feeds; empty when the file cannot be read. PdfPageSizes: each page's
// size in inches, as pdfinfo reads it. PdfWords: each page's words with their
// boxes, as pdftotext -bbox reads them.
//
//   EXPECT_NE(PdfText(path("out.pdf")).find("Check Register"), std::string::npos);
//   EXPECT_EQ(PdfPageSizes(path("out.pdf")), (std::vector<PdfPageSize>{{8.5, 11}}));
//   for (const PdfWord& w : PdfWords(path("out.pdf")).at(0).words) EXPECT_LT(w.x1, 8.5);
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolve::testing {

// What a tool prints for a PDF file; empty when it cannot run.
inline std::string PdfToolOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

inline std::string PdfText(const std::string& file) { return PdfToolOutput("pdftotext -layout '" + file + "' -"); }

// A word and its box, in inches from the paper's top left.
struct PdfWord {
  std::string text;
  double x0, y0, x1, y1;
};
struct PdfWordsPage {
  double width = 0, height = 0;  // inches
  std::vector<PdfWord> words;
};

inline std::vector<PdfWordsPage> PdfWords(const std::string& file) {
  const std::string html = PdfToolOutput("pdftotext -bbox '" + file + "' -");
  auto unescaped = [](std::string s) {
    for (const auto& [entity, plain] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}}) {
      for (size_t at = s.find(entity); at != std::string::npos; at = s.find(entity, at + 1))
        s.replace(at, std::string_view(entity).size(), plain);
    }
    return s;
  };
  auto inches = [](const std::string& points) { return std::stod(points) / 72; };
  std::vector<PdfWordsPage> pages;
  const std::regex tag(
      R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), tag), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      pages.push_back({inches(m[1].str()), inches(m[2].str()), {}});
    } else if (!pages.empty()) {
      pages.back().words.push_back(
          {unescaped(m[7].str()), inches(m[3].str()), inches(m[4].str()), inches(m[5].str()), inches(m[6].str())});
    }
  }
  return pages;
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
  std::istringstream lines(PdfToolOutput("pdfinfo -f 1 -l 100000 '" + file + "' 2>/dev/null"));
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
