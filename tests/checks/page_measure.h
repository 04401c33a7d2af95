#pragma once
// Reading printed check faces back: the text pdftotext finds in a PDF file,
// and the ink of an area of a page rendered at 300 dots per inch.
#include <QImage>
#include <algorithm>
#include <optional>
#include <vector>

#include "tests/support/pdf_text.h"

namespace tolve::testing {

constexpr double kDpi = 300;
constexpr double kPx = kDpi / 1000;  // pixels per thousandth

// The ink edges of an area of an image in pixels; the partly covered pixel at
// an edge counts for its coverage.
struct Ink {
  double left, right, top, bottom;
};
inline std::optional<Ink> inkIn(const QImage& img, int x0, int x1, int y0, int y1) {
  x0 = std::max(0, x0), y0 = std::max(0, y0);
  x1 = std::min(img.width(), x1), y1 = std::min(img.height(), y1);
  std::vector<double> cols(img.width(), 0), rows(img.height(), 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double d = (255 - qGray(img.pixel(x, y))) / 255.0;
      cols[x] = std::max(cols[x], d);
      rows[y] = std::max(rows[y], d);
    }
  const double seen = 0.02;
  int l = -1, r = -1, t = -1, b = -1;
  for (int x = x0; x < x1; ++x)
    if (cols[x] > seen) r = x, l = l < 0 ? x : l;
  for (int y = y0; y < y1; ++y)
    if (rows[y] > seen) b = y, t = t < 0 ? y : t;
  if (l < 0) return std::nullopt;
  return Ink{l + 1 - cols[l], r + cols[r], t + 1 - rows[t], b + rows[b]};
}

}  // namespace tolve::testing
