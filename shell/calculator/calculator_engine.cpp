/*
 * Does the calculator's arithmetic and turns numbers into display text and back. The display text
 * is the working value: a key that calculates reads it with valueOf, computes exactly in Decimal
 * where that fits and in double otherwise, and writes the result back as text of at most 16
 * characters. A two-number operation waits in pending_ with its first number in first_ until a
 * later key completes it. That completion must come before the later key's own action, which works
 * on the result.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/values/text.h"
#include "shell/calculator/calculator.h"

namespace tolve::calculator {

namespace {

constexpr size_t kDisplayWidth = 16;
constexpr int kSignificant = 14;

// Zeros are dropped only after a point, so "100" stays whole while "1.500" becomes "1.5" and
// "2.00" becomes "2". A small negative rounded away, "-0.00", ends as "0" without its sign.
std::string withoutTrailingZeros(std::string s) {
  if (s.find('.') == std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Zero has no digits here, which wholeDigits and textOf count on.
int digitCount(uint64_t u) {
  int n = 0;
  for (; u != 0; u /= 10) ++n;
  return n;
}

// The negation is done unsigned, so the lowest 64-bit value has a magnitude too, where a signed
// negation would overflow.
uint64_t magnitude(const Decimal& d) {
  return d.units() < 0 ? 0 - static_cast<uint64_t>(d.units()) : static_cast<uint64_t>(d.units());
}

// Whole digits of a decimal (0 for a value below 1).
int wholeDigits(const Decimal& d) { return std::max(0, digitCount(magnitude(d)) - d.places()); }

// A REAL in exponent form, as many significant digits as fit the display.
std::string exponentText(double r) {
  char buf[64];
  // Gives up one decimal at a time until the text fits. 1.23456789012345e+20 ends at precision 10
  // as "1.2345678901e+20", exactly 16 characters.
  for (int precision = kSignificant - 1; precision >= 0; --precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision, r);
    std::string s = buf;
    // "1.5000000000000e+20" -> "1.5e+20"
    size_t e = s.find('e');
    std::string mantissa = withoutTrailingZeros(s.substr(0, e));
    s = mantissa + s.substr(e);
    if (s.size() <= kDisplayWidth) return s;
  }
  return "Error";
}

// Only an overflow becomes an empty result; another exception would pass through to the caller.
std::optional<Decimal> parseDecimal(std::string_view t) {
  try {
    return Decimal::parse(t);
  } catch (const DecimalOverflow&) {
    return std::nullopt;
  }
}

// Runs an exact computation; nothing when it does not fit a decimal.
template <class F>
std::optional<Decimal> tryExact(F f) {
  try {
    return f();
  } catch (const DecimalOverflow&) {
    return std::nullopt;
  }
}

// a / b to as many decimals as the quotient leaves room for.
std::optional<Decimal> exactDivide(const Decimal& a, const Decimal& b) {
  // Tries the most decimals first and takes the first quotient that does not overflow, so a large
  // quotient keeps fewer decimals. The divisor must not be zero: callers test it with isZero or
  // pass a constant.
  for (int places = Decimal::kMaxPlaces - 1; places >= 0; --places)
    if (auto q = tryExact([&] { return Decimal::divide(a, b, places); })) return q;
  return std::nullopt;
}

// The results of "+/-", " x²", "1/x" and "10X": exact decimal text, its
// decimals cut to fit the display. A whole part too wide for it is never cut
// (that would show another number): it is shown as the other results are.
std::string cutText(const Number& n) {
  if (!n.exact) return textOf(n);
  std::string s = withoutTrailingZeros(n.exact->toString());
  const size_t point = s.find('.');
  const size_t whole = point == std::string::npos ? s.size() : point;
  if (whole > kDisplayWidth) return textOf(n);
  // Cuts without rounding. With 15 whole digits, as in 123456789012345.67, the cut ends right on
  // the point, which is then dropped too.
  s = s.substr(0, kDisplayWidth);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

bool isZero(const Number& n) { return n.exact ? n.exact->isZero() : n.real == 0; }

}  // namespace

// Rounds a double to 14 significant digits and keeps it as an exact decimal where possible, so
// binary noise disappears: 0.30000000000000004 becomes 0.3. The member real is filled in either
// way, so callers can fall back on it whenever exact is empty.
Number Number::ofReal(double r) {
  Number n;
  n.real = r;
  if (!std::isfinite(r)) return n;
  // 14 significant digits, written out as a plain decimal when that fits one.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, r);
  std::string s = buf;
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1);
  // Outside this range of exponents the number stays a REAL, without an exact value.
  if (exponent < -4 || exponent > kSignificant) return n;
  const bool negative = s[0] == '-';
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  std::string plain;
  // Moves the point by the exponent. 1234.5 prints as 1.2345000000000e+03, so four digits go
  // before the point; 0.0012345 has exponent -3, so two zeros go between "0." and its digits.
  if (exponent >= 0) {
    while (static_cast<int>(digits.size()) < exponent + 1) digits += '0';
    plain =
        digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  } else {
    plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }
  if (auto d = parseDecimal((negative ? "-" : "") + plain)) n.exact = *d;
  return n;
}

Number valueOf(std::string_view text) {
  const std::string_view t = text::trim(text);
  if (t.empty()) return Number::of(Decimal());
  if (auto d = parseDecimal(t)) return Number::of(*d);
  // A second point ends the number; a REAL in exponent form is read as one.
  const char c = t[0];
  // strtod also reads words such as "inf" and "nan", so a text that does not begin like a number
  // is turned away first.
  if (!(c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9'))) return Number::of(Decimal());
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string s(t);
  return Number::ofReal(std::strtod(s.c_str(), nullptr));
}

std::string textOf(const Number& n) {
  if (!n.exact || wholeDigits(*n.exact) > kSignificant) {
    if (!std::isfinite(n.real)) return "Error";
    return exponentText(n.real);
  }
  const Decimal& d = *n.exact;
  const uint64_t u = magnitude(d);
  if (u == 0) return "0";
  const int whole = wholeDigits(d);
  const int leadingZeros = whole > 0 ? 0 : d.places() - digitCount(u);
  // The decimals allowed are what the whole digits leave of 14. 123456.789 has 6 whole digits, so
  // up to 8 decimals, and keeps its 3. Below 1, zeros straight after the point do not count as
  // significant.
  int places = std::min(d.places(), whole > 0 ? kSignificant - whole : leadingZeros + kSignificant);
  std::string s;
  // Leading zeros or a minus can still make the text too long, so decimals are given up until it
  // fits. Each try rounds the original number, not the last try, so rounding errors do not add up.
  // At 0 places the text fits: at most 15 digits and a minus.
  for (;; --places) {
    s = withoutTrailingZeros(d.rounded(places).toString());
    if (s.size() <= kDisplayWidth || places == 0) break;
  }
  return s;
}

// Starting from 0 leaves the display blank and the first digit begins a new number.
Engine::Engine(const Decimal& start) {
  if (!start.isZero()) {
    display_ = textOf(Number::of(start));
    newNumber_ = false;
  }
}

std::optional<std::string> Engine::takeClipboard() {
  std::optional<std::string> c = std::move(clipboard_);
  // A moved-from optional still counts as holding a value, so without the reset the next call
  // would return a text again.
  clipboard_.reset();
  return c;
}

// Characters past the 16th are dropped, so digits typed into a full display have no effect.
void Engine::setDisplay(std::string text) {
  if (text.size() > kDisplayWidth) text.resize(kDisplayWidth);
  display_ = std::move(text);
}

// The point is written together with the first decimal, not when its key is pressed: 12, Point, 5
// goes through the firstDecimal_ branch and gives "12.5". A new number clears point_, or the
// previous number's point would carry over into it.
void Engine::appendDigit(int d) {
  const char digit = static_cast<char>('0' + d);
  std::string shown(text::trimRight(display_));
  if (newNumber_) {
    setDisplay(std::string(1, digit));
    newNumber_ = false;
    point_ = false;
  } else if (!point_) {
    setDisplay(shown + digit);
    firstDecimal_ = true;
  } else if (firstDecimal_) {
    setDisplay(shown + "." + digit);
    firstDecimal_ = false;
  } else {
    setDisplay(shown + digit);
  }
}

bool Engine::press(int key) {
  if (key >= Digit0 && key <= Digit9) {
    appendDigit(key - Digit0);
    return true;
  }
  // The keys that return from this switch leave a pending operation waiting, so Pi or the recalled
  // memory can serve as its second number.
  switch (key) {
    case Point:
      // A number takes one point: pressed again after its decimals began, it
      // changes nothing (a second point would make the display no number).
      if (point_ && !newNumber_ && display_.find('.') != std::string::npos) return true;
      point_ = true;
      firstDecimal_ = true;
      // A point that begins a number puts a 0 before it, so Point, 5 shows "0.5".
      if (newNumber_) {
        setDisplay("0");
        newNumber_ = false;
      }
      return true;
    case Pi:
      setDisplay("3.141592654");
      newNumber_ = true;
      return true;
    case MemoryRecall:
      setDisplay(textOf(memory_));
      return true;
    case Exit:
      return false;
    default:
      break;
  }
  // First steps.
  if (key == Clear) {
    // When no number is being typed, CE also drops the waiting operation: after 5, Add, CE there
    // is nothing left to add to.
    if (newNumber_) pending_ = Op::None;
    setDisplay("0");
    newNumber_ = false;
  } else if (key == Copy) {
    clipboard_ = std::string(text::trimRight(display_));
  }
  // Operations run strictly in the order typed, without precedence. For 2 + 3 * 4 =, the Multiply
  // key first completes 2 + 3, then stores 5 as its first number, and Equals gives 20.
  completePending(key);
  ownAction(key);
  newNumber_ = true;
  firstDecimal_ = true;
  return true;
}

void Engine::completePending(int key) {
  if (pending_ == Op::None) return;
  Number x = value();
  const Number a = first_;
  // Takes the shown percentage of the first number, then lets the pending operation use it: 200 +
  // 10 % gives 20, then 220. After Power the percentage itself is the result, so the operation is
  // cleared before the switch.
  if (key == Percent) {
    std::optional<Decimal> p;
    if (x.exact && a.exact)
      if (auto product = tryExact([&] { return *x.exact * *a.exact; })) p = exactDivide(*product, 100);
    setDisplay(textOf(p ? Number::of(*p) : Number::ofReal(x.real * a.real / 100)));
    if (pending_ == Op::Power) pending_ = Op::None;
    x = value();
  }
  // Computes exactly when both numbers are exact and the result fits, otherwise shows the double
  // passed in.
  auto exactOr = [&](auto exactOp, double real) {
    std::optional<Decimal> r;
    if (x.exact && a.exact) r = tryExact([&] { return exactOp(*a.exact, *x.exact); });
    setDisplay(textOf(r ? Number::of(*r) : Number::ofReal(real)));
  };
  switch (pending_) {
    case Op::None:
      break;
    case Op::Add:
      exactOr([](const Decimal& l, const Decimal& r) { return l + r; }, a.real + x.real);
      break;
    case Op::Subtract:
      exactOr([](const Decimal& l, const Decimal& r) { return l - r; }, a.real - x.real);
      break;
    case Op::Multiply:
      exactOr([](const Decimal& l, const Decimal& r) { return l * r; }, a.real * x.real);
      break;
    case Op::Divide:
      // With a zero divisor the display stays as it is and the operation is still cleared below.
      if (!isZero(x)) {
        std::optional<Decimal> q;
        if (x.exact && a.exact) q = exactDivide(*a.exact, *x.exact);
        setDisplay(textOf(q ? Number::of(*q) : Number::ofReal(a.real / x.real)));
      }
      break;
    case Op::Power:
      // The number entered first is the base, the one entered second the exponent.
      setDisplay(textOf(Number::ofReal(std::pow(a.real, x.real))));
      break;
  }
  pending_ = Op::None;
}

void Engine::ownAction(int key) {
  const Number x = value();
  // Like exactOr but for one number, and shown by cutText, which cuts decimals where textOf would
  // round them.
  auto exactCut = [&](auto op, double real) {
    std::optional<Decimal> r;
    if (x.exact) r = tryExact([&] { return op(*x.exact); });
    setDisplay(cutText(r ? Number::of(*r) : Number::ofReal(real)));
  };
  // Nothing is computed yet: the shown number is put aside and the next key that completes
  // operations uses it.
  auto binary = [&](Op op) {
    pending_ = op;
    first_ = x;
  };
  switch (key) {
    case ChangeSign:
      exactCut([](const Decimal& v) { return -v; }, -x.real);
      break;
    case Square:
      exactCut([](const Decimal& v) { return v * v; }, x.real * x.real);
      break;
    case Reciprocal:
      if (!isZero(x)) {
        std::optional<Decimal> r;
        if (x.exact) r = exactDivide(1, *x.exact);
        setDisplay(cutText(r ? Number::of(*r) : Number::ofReal(1 / x.real)));
      }
      break;
    case Times10:
      exactCut([](const Decimal& v) { return v * Decimal(10); }, x.real * 10);
      break;
    case SquareRoot:
      // Passing through ofReal makes a whole root exact again, so the root of 9 shows as "3".
      setDisplay(textOf(Number::ofReal(std::sqrt(x.real))));
      break;
    case Log10:
      setDisplay(textOf(Number::ofReal(x.real > 0 ? std::log10(x.real) : NAN)));
      break;
    case Ln:
      setDisplay(textOf(Number::ofReal(x.real > 0 ? std::log(x.real) : NAN)));
      break;
    case MemoryStore:
      memory_ = x;
      break;
    case MemoryAdd: {
      std::optional<Decimal> sum;
      if (memory_.exact && x.exact) sum = tryExact([&] { return *memory_.exact + *x.exact; });
      // When the exact sum is not possible the memory goes on as a double, rounded to 14 digits by
      // ofReal.
      memory_ = sum ? Number::of(*sum) : Number::ofReal(memory_.real + x.real);
      break;
    }
    case Add:
      binary(Op::Add);
      break;
    case Subtract:
      binary(Op::Subtract);
      break;
    case Multiply:
      binary(Op::Multiply);
      break;
    case Divide:
      binary(Op::Divide);
      break;
    case Power:
      binary(Op::Power);
      break;
    default:
      break;  // "=", "%", "CE" and Copy have no action of their own
  }
}

}  // namespace tolve::calculator
