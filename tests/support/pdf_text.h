#pragma once
// What pdftotext reads in a PDF file, laid out as on the page, pages apart by
// form feeds; empty when the file cannot be read.
//
//   EXPECT_NE(PdfText(path("out.pdf")).find("Check Register"), std::string::npos);
#include <cstdio>
#include <memory>
#include <string>

namespace tolve::testing {

inline std::string PdfText(const std::string& file) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + file + "' -").c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

}  // namespace tolve::testing
