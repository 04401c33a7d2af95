/*
 * Converts and checks what variables store, with Decimal as the common form for numbers. Text set
 * on a decimal or integer variable is parsed and then passes through setNumber, where it is
 * rounded and range-checked before it is stored. A string works the other way: its number becomes
 * text and goes through setText. Reading turns an overflow into zero, while setting lets it reach
 * the caller.
 */
#include "platform/values/variable.h"

#include <cstdint>
#include <cstring>

#include "platform/values/text.h"

namespace tolve {
namespace {

Decimal numberOrZero(std::string_view value) {
  if (auto d = Decimal::parse(value)) return *d;
  return Decimal(0);
}

}  // namespace

// Reading never throws: digits too many for a number (a 20-digit account
// number) are not a number either.
Decimal Variable::number() const {
  try {
    return numberOrZero(text());
  } catch (const DecimalOverflow&) {
    return Decimal(0);
  }
}

void Variable::setNumber(const Decimal& value) { setText(value.toString()); }

bool Variable::isBlankOrZero() const {
  switch (type()) {
    case ValueType::String:
    case ValueType::Memo:
      return text::isBlank(text());
    case ValueType::Blob:
      // Spaces are data in a Blob, so only one without bytes counts as blank.
      return text().empty();
    default:
      return number().isZero();
  }
}

void StringVariable::setText(std::string_view value) {
  // In place, clipped or padded to the width: reading records sets the same
  // fields over and over, and the value keeps its room. (memmove copes with
  // a value taken from this very text.)
  const auto width = static_cast<size_t>(width_);
  value = value.substr(0, width);
  const size_t n = value.size();
  if (n) std::memmove(value_.data(), value.data(), n);
  // The blanks come after the move, since the value may lie in the part they cover. With "abcd"
  // stored, setting its own last two characters moves "cd" to the front and then blanks positions
  // 2 and 3.
  if (used_ > n) std::memset(value_.data() + n, ' ', used_ - n);
  used_ = n;
}

void StringVariable::setNumber(const Decimal& value) {
  const std::string s = value.toString();
  // Clipping digits off a number would store a different number.
  if (s.size() > static_cast<size_t>(width_))
    throw DecimalOverflow(s + " does not fit in " + std::to_string(width_) + " characters");
  setText(s);
}

void StringVariable::clear() {
  std::memset(value_.data(), ' ', used_);
  used_ = 0;
}

std::string_view StringVariable::trimmed() const { return text::trimRight(std::string_view(value_).substr(0, used_)); }

void DecimalVariable::setText(std::string_view value) { setNumber(numberOrZero(value)); }

void DecimalVariable::setNumber(const Decimal& value) { value_ = value.checkedFor(digits_, places_); }

void IntegerVariable::setText(std::string_view value) { setNumber(numberOrZero(value)); }

void IntegerVariable::setNumber(const Decimal& value) {
  // At zero places the units are the whole number itself. Rounding comes before the range check,
  // so a Byte takes 255.4 as 255 but refuses 255.5, which becomes 256.
  const Decimal whole = value.rounded(0);
  set(whole.units());
}

void IntegerVariable::set(int64_t v) {
  int64_t lo = INT32_MIN, hi = INT32_MAX;
  if (type_ == ValueType::Short) lo = INT16_MIN, hi = INT16_MAX;
  if (type_ == ValueType::Byte) lo = 0, hi = UINT8_MAX;
  // Checked before storing, so a refused number leaves the old value in place.
  if (v < lo || v > hi)
    throw DecimalOverflow(std::to_string(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
  value_ = v;
}

void MemoVariable::setText(std::string_view value) { value_.assign(value.substr(0, static_cast<size_t>(max_))); }

std::optional<Decimal> largestNumber(const Variable& v) {
  switch (v.type()) {
    case ValueType::Decimal: {
      int64_t nines = 0;
      // A DECIMAL(5,2) gives 99999 units at two places, which is 999.99. The loop stops at 18
      // nines because 19 would overflow int64_t.
      for (int i = 0; i < v.size() && i < 18; ++i) nines = nines * 10 + 9;
      return Decimal::fromUnits(nines, v.places());
    }
    case ValueType::Long:
      return Decimal(INT32_MAX);
    case ValueType::Short:
      return Decimal(INT16_MAX);
    case ValueType::Byte:
      return Decimal(UINT8_MAX);
    default:
      return std::nullopt;
  }
}

std::optional<Decimal> smallestNumber(const Variable& v) {
  switch (v.type()) {
    case ValueType::Decimal:
      return -*largestNumber(v);
    case ValueType::Long:
      return Decimal(INT32_MIN);
    case ValueType::Short:
      return Decimal(INT16_MIN);
    case ValueType::Byte:
      return Decimal(0);
    default:
      return std::nullopt;
  }
}

}  // namespace tolve
