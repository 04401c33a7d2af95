#pragma once
// Distance: a length on paper, with its unit carried by the type. Paper sizes,
// margins, label sizes and the places of what is printed meet in several
// units: inches (label definitions), thousandths of an inch (report
// structures and page files), tenths of a millimetre (a printer's custom
// paper), millimetres and points (PDF, Qt's page sizes). A Distance is held as
// a whole count of 1/1,143,000 inch, the finest unit each of those divides
// into, so it holds every one of them exactly; a value read out in a coarser
// unit is rounded once, half away from zero.
//
//   Distance w = Distance::millimetres(210);        // A4's width
//   w.inThousandths();                               // 8268
//   w.inTenthsOfMillimetre();                        // 2100
//   Distance::inches(Decimal::parse("8.5").value()).inPoints();  // 612.0
//   Distance::thousandths(8500) == Distance::points(612);         // true
//
// Arithmetic keeps the unit: a Distance adds to a Distance and scales by a
// number; a bare number never silently becomes a length.
#include <compare>
#include <cmath>
#include <cstdint>

#include "platform/values/decimal.h"

namespace tolve {

class Distance {
 public:
  // Units per inch of each scale.
  static constexpr int64_t kPerInch = 1'143'000;
  static constexpr int64_t kPerThousandth = kPerInch / 1000;      // 1143
  static constexpr int64_t kPerTenthMillimetre = kPerInch / 254;  // 4500
  static constexpr int64_t kPerMillimetre = kPerTenthMillimetre * 10;
  static constexpr int64_t kPerPoint = kPerInch / 72;  // 15875

  constexpr Distance() = default;

  static constexpr Distance thousandths(int64_t n) { return Distance(n * kPerThousandth); }
  static constexpr Distance tenthsOfMillimetre(int64_t n) { return Distance(n * kPerTenthMillimetre); }
  static constexpr Distance millimetres(int64_t n) { return Distance(n * kPerMillimetre); }
  static constexpr Distance points(int64_t n) { return Distance(n * kPerPoint); }
  static constexpr Distance inches(int64_t n) { return Distance(n * kPerInch); }
  // Inches as the label definitions keep them (DECIMAL, exact to their places).
  static Distance inches(const Decimal& value) {
    // Three places are thousandths exactly; finer ones are rounded to the unit.
    const Decimal units = value * Decimal(kPerInch);
    return Distance(units.rounded(0).units());
  }
  // Measured lengths (a font's point size, an image's pixels over its
  // resolution): rounded to the unit.
  static Distance pointsOf(double n) { return Distance(std::llround(n * kPerPoint)); }
  static Distance inchesOf(double n) { return Distance(std::llround(n * kPerInch)); }

  // Whole counts of a unit, rounded half away from zero.
  constexpr int inThousandths() const { return static_cast<int>(divided(kPerThousandth)); }
  constexpr int inTenthsOfMillimetre() const { return static_cast<int>(divided(kPerTenthMillimetre)); }
  // Exact to a double's precision, for Qt.
  constexpr double inInches() const { return static_cast<double>(units_) / kPerInch; }
  constexpr double inPoints() const { return static_cast<double>(units_) / kPerPoint; }
  constexpr double inMillimetres() const { return static_cast<double>(units_) / kPerMillimetre; }
  // Inches at three places, as a label definition stores them.
  Decimal inInchesDecimal() const { return Decimal::fromUnits(inThousandths(), 3); }

  constexpr bool isZero() const { return units_ == 0; }

  friend constexpr Distance operator+(Distance a, Distance b) { return Distance(a.units_ + b.units_); }
  friend constexpr Distance operator-(Distance a, Distance b) { return Distance(a.units_ - b.units_); }
  constexpr Distance operator-() const { return Distance(-units_); }
  friend constexpr Distance operator*(Distance a, int64_t n) { return Distance(a.units_ * n); }
  friend constexpr Distance operator*(int64_t n, Distance a) { return Distance(a.units_ * n); }
  constexpr Distance& operator+=(Distance b) {
    units_ += b.units_;
    return *this;
  }
  constexpr Distance& operator-=(Distance b) {
    units_ -= b.units_;
    return *this;
  }
  friend constexpr auto operator<=>(Distance, Distance) = default;
  friend constexpr bool operator==(Distance, Distance) = default;

 private:
  explicit constexpr Distance(int64_t units) : units_(units) {}
  constexpr int64_t divided(int64_t per) const {
    const int64_t half = per / 2;
    return units_ >= 0 ? (units_ + half) / per : -((-units_ + half) / per);
  }

  int64_t units_ = 0;
};

}  // namespace tolve
