#include "platform/values/decimal.h"

#include <algorithm>

namespace tolve {
namespace {

using i128 = __int128;

// Largest magnitude a value may hold: 18 digits.
constexpr int64_t kMaxUnits = 999'999'999'999'999'999;

i128 pow10(int n) {
  i128 r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

// num / den rounded half away from zero; den > 0.
i128 divRound(i128 num, i128 den) {
  const bool neg = num < 0;
  const i128 a = neg ? -num : num;
  i128 q = a / den;
  const i128 r = a % den;
  if (r * 2 >= den) ++q;
  return neg ? -q : q;
}

int64_t checkedUnits(i128 units) {
  if (units > kMaxUnits || units < -kMaxUnits) throw DecimalOverflow("number too large");
  return static_cast<int64_t>(units);
}

int clampPlaces(int places) { return std::clamp(places, 0, Decimal::kMaxPlaces); }

// Units of `d` at the larger scale `places` (>= d.places()), exact.
i128 unitsAt(const Decimal& d, int places) { return static_cast<i128>(d.units()) * pow10(places - d.places()); }

}  // namespace

Decimal::Decimal(int64_t whole) : units_(checkedUnits(whole)), places_(0) {}

Decimal Decimal::fromUnits(int64_t units, int places) {
  Decimal d;
  if (places < 0) {
    d.units_ = checkedUnits(static_cast<i128>(units) * pow10(-places));
    d.places_ = 0;
  } else if (places > kMaxPlaces) {
    d.units_ = checkedUnits(divRound(units, pow10(places - kMaxPlaces)));
    d.places_ = kMaxPlaces;
  } else {
    d.units_ = checkedUnits(units);
    d.places_ = places;
  }
  return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t')) --n;
  if (i == n) return std::nullopt;
  bool neg = false;
  if (text[i] == '-' || text[i] == '+') neg = text[i++] == '-';
  i128 units = 0;
  int places = 0, digits = 0, significant = 0;
  bool point = false, roundUp = false, dropping = false;
  // Grouping commas stand between groups of three whole digits: "1,234,567".
  bool grouped = false;
  int run = 0;  // whole digits since the last comma
  auto groupOk = [&] { return !grouped || run == 3; };
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (!point) ++run;
      if (point && places == kMaxPlaces) {
        // Decimals beyond what a value holds: the first dropped one rounds.
        if (!dropping) roundUp = c >= '5';
        dropping = true;
      } else {
        units = units * 10 + (c - '0');
        if (units != 0) ++significant;
        if (significant > 18) throw DecimalOverflow("number too large");
        if (point) ++places;
      }
    } else if (c == ',' && !point) {
      if (run == 0 || run > 3 || !groupOk()) return std::nullopt;
      grouped = true;
      run = 0;
    } else if (c == '.' && !point) {
      if (!groupOk()) return std::nullopt;
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!point && !groupOk()) return std::nullopt;
  if (digits == 0) return std::nullopt;
  if (roundUp) ++units;
  return fromUnits(checkedUnits(neg ? -units : units), places);
}

Decimal Decimal::rounded(int places) const {
  places = clampPlaces(places);
  if (places >= places_) return fromUnits(checkedUnits(unitsAt(*this, places)), places);
  return fromUnits(static_cast<int64_t>(divRound(units_, pow10(places_ - places))), places);
}

Decimal Decimal::checkedFor(int digits, int places) const {
  const Decimal r = rounded(places);
  const i128 limit = pow10(std::clamp(digits, 0, 18));
  const i128 u = r.units_ < 0 ? -static_cast<i128>(r.units_) : r.units_;
  if (u >= limit) throw DecimalOverflow("number does not fit in " + std::to_string(digits) + " digits");
  return r;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
  const int p = std::max(a.places_, b.places_);
  return Decimal::fromUnits(checkedUnits(unitsAt(a, p) + unitsAt(b, p)), p);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
  const int p = std::max(a.places_, b.places_);
  return Decimal::fromUnits(checkedUnits(unitsAt(a, p) - unitsAt(b, p)), p);
}

Decimal Decimal::operator-() const { return fromUnits(-units_, places_); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  // |a|, |b| < 10^18, so the exact product fits in 128 bits.
  i128 product = static_cast<i128>(a.units_) * b.units_;
  int places = a.places_ + b.places_;
  if (places > Decimal::kMaxPlaces) {
    product = divRound(product, pow10(places - Decimal::kMaxPlaces));
    places = Decimal::kMaxPlaces;
  }
  // Keep as many decimals as fit; give up decimals, never whole digits.
  while ((product > kMaxUnits || product < -kMaxUnits) && places > 0) {
    product = divRound(product, 10);
    --places;
  }
  return Decimal::fromUnits(checkedUnits(product), places);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, int places) {
  if (b.units_ == 0) throw std::domain_error("division by zero");
  places = clampPlaces(places);
  // a/b = (ua * 10^pb) / (ub * 10^pa); both sides stay below 10^36.
  i128 num = static_cast<i128>(a.units_) * pow10(b.places_);
  i128 den = static_cast<i128>(b.units_) * pow10(a.places_);
  if (den < 0) num = -num, den = -den;
  const bool neg = num < 0;
  if (neg) num = -num;
  i128 q = num / den, r = num % den;
  if (q > kMaxUnits) throw DecimalOverflow("number too large");
  for (int i = 0; i < places; ++i) {
    r *= 10;
    q = q * 10 + r / den;
    r %= den;
    if (q > kMaxUnits) throw DecimalOverflow("number too large");
  }
  if (r * 2 >= den) ++q;
  return fromUnits(checkedUnits(neg ? -q : q), places);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
  return Decimal::divide(a, b, std::max({a.places_, b.places_, 6}));
}

int compare(const Decimal& a, const Decimal& b) {
  const int p = std::max(a.places_, b.places_);
  const i128 x = unitsAt(a, p), y = unitsAt(b, p);
  return x < y ? -1 : (x > y ? 1 : 0);
}

std::string Decimal::toString() const {
  const bool neg = units_ < 0;
  // Magnitude as text, at least places_ + 1 digits.
  std::string digits = std::to_string(neg ? -units_ : units_);  // |units_| < 10^18: no overflow
  if (static_cast<int>(digits.size()) <= places_) digits.insert(0, places_ + 1 - digits.size(), '0');
  if (places_ > 0) digits.insert(digits.size() - places_, 1, '.');
  return neg ? "-" + digits : digits;
}

int64_t Decimal::toInt() const { return static_cast<int64_t>(units_ / pow10(places_)); }

double Decimal::toDouble() const { return static_cast<double>(units_) / static_cast<double>(pow10(places_)); }

}  // namespace tolve
