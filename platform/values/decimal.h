#pragma once
// DECIMAL(d,p): an exact scaled 64-bit integer. Rounding is half away from zero.
// Overflow (a value beyond 18 digits, or beyond a field's d digits when checked)
// throws DecimalOverflow: it is never wrapped.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolve {

class DecimalOverflow : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

class Decimal {
 public:
  static constexpr int kMaxPlaces = 18;

  Decimal() = default;
  Decimal(int64_t whole);                               // implicit on purpose: a whole number, scale 0
  static Decimal fromUnits(int64_t units, int places);  // units / 10^places

  // "12.5", "-0.07250", "1,234.50", " 3 ". Nothing for text that is not a number.
  static std::optional<Decimal> parse(std::string_view text);

  int64_t units() const { return units_; }
  int places() const { return places_; }
  bool isZero() const { return units_ == 0; }
  bool isNegative() const { return units_ < 0; }

  // The value at another scale, rounded half away from zero.
  Decimal rounded(int places) const;
  // Throws DecimalOverflow when the value needs more than `digits` digits
  // at `places` decimals (after rounding to `places`). Returns the rounded value.
  Decimal checkedFor(int digits, int places) const;

  // Exact results at the larger scale (multiply: the sum of scales, capped at 18
  // with rounding); divide rounds to `places` (default: max(scales, 6)).
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const;
  static Decimal divide(const Decimal& a, const Decimal& b, int places);  // throws std::domain_error on 0
  friend Decimal operator/(const Decimal& a, const Decimal& b);

  friend int compare(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
  friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
  friend bool operator>(const Decimal& a, const Decimal& b) { return compare(a, b) > 0; }
  friend bool operator<=(const Decimal& a, const Decimal& b) { return compare(a, b) <= 0; }
  friend bool operator>=(const Decimal& a, const Decimal& b) { return compare(a, b) >= 0; }

  // Plain text: "-1234.50" with exactly places() decimals, no grouping.
  std::string toString() const;
  // Truncates towards zero.
  int64_t toInt() const;
  double toDouble() const;  // for display scaling only, never for money

 private:
  int64_t units_ = 0;
  int places_ = 0;
};

}  // namespace tolve
