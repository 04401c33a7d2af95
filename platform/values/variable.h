#pragma once
// Variables: the typed values that record fields, globals and procedure locals
// hold, and that window controls and report controls bind to. One interface for
// all, so a control can show and take any of them through a picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"

namespace tolve {

enum class ValueType { String, Decimal, Long, Short, Byte, Memo, Blob };

class Variable {
 public:
  virtual ~Variable() = default;
  virtual ValueType type() const = 0;
  // Characters of a String, digits of a Decimal, maximum of a Memo; 0 otherwise.
  virtual int size() const { return 0; }
  // Decimals of a Decimal; 0 otherwise.
  virtual int places() const { return 0; }

  // The value as text: a String padded to its width, a number in plain text
  // ("-12.50", "42"), a Memo or Blob as its bytes.
  virtual std::string text() const = 0;
  // Sets from text: a String is padded or clipped, a Memo clipped to its
  // maximum, a number parsed (text that is not a number sets 0).
  // Throws DecimalOverflow when a number does not fit.
  virtual void setText(std::string_view value) = 0;

  // The value as a number (a String is read as a number; blank, not a number, or
  // digits too many for one is 0). Never throws.
  virtual Decimal number() const;
  // Throws DecimalOverflow when the number does not fit (a Long past 32 bits,
  // a DECIMAL(d,p) past d digits); it is rounded half away from zero to p places.
  virtual void setNumber(const Decimal& value);

  // Blank text, zero number.
  virtual void clear() = 0;
  bool isBlankOrZero() const;
};

// STRING(n): fixed width, padded with spaces.
class StringVariable : public Variable {
 public:
  explicit StringVariable(int width) : width_(width), value_(static_cast<size_t>(width), ' ') {}
  StringVariable(const StringVariable&) = default;  // a copy of the same kind; assignment keeps the target's
  ValueType type() const override { return ValueType::String; }
  int size() const override { return width_; }
  std::string text() const override { return value_; }
  void setText(std::string_view value) override;
  void setNumber(const Decimal& value) override;  // plain text of the number
  void clear() override;
  const std::string& value() const { return value_; }
  std::string_view trimmed() const;  // without trailing spaces
  StringVariable& operator=(std::string_view v) {
    setText(v);
    return *this;
  }
  StringVariable& operator=(const StringVariable& other) {
    setText(std::string_view(other.value_).substr(0, other.used_));
    return *this;
  }

 private:
  int width_;
  std::string value_;
  // Past this many characters the value is all blanks: a new value pads only
  // up to here (a 16,000-character line field set for every line of a file
  // would otherwise blank its whole width each time).
  size_t used_ = 0;
};

// DECIMAL(d,p).
class DecimalVariable : public Variable {
 public:
  DecimalVariable(int digits, int places) : digits_(digits), places_(places), value_(Decimal::fromUnits(0, places)) {}
  DecimalVariable(const DecimalVariable&) = default;  // a copy of the same kind; assignment keeps the target's
  ValueType type() const override { return ValueType::Decimal; }
  int size() const override { return digits_; }
  int places() const override { return places_; }
  std::string text() const override { return value_.toString(); }
  void setText(std::string_view value) override;
  Decimal number() const override { return value_; }
  void setNumber(const Decimal& value) override;
  void clear() override { value_ = Decimal::fromUnits(0, places_); }
  const Decimal& value() const { return value_; }
  DecimalVariable& operator=(const Decimal& v) {
    setNumber(v);
    return *this;
  }
  DecimalVariable& operator=(const DecimalVariable& other) {
    setNumber(other.value_);
    return *this;
  }

 private:
  int digits_, places_;
  Decimal value_;
};

// LONG (32 bits, also day numbers and times), SHORT (16 bits), BYTE (unsigned 8 bits).
class IntegerVariable : public Variable {
 public:
  explicit IntegerVariable(ValueType t) : type_(t) {}
  IntegerVariable(const IntegerVariable&) = default;  // a copy of the same kind; assignment keeps the target's
  ValueType type() const override { return type_; }
  std::string text() const override { return std::to_string(value_); }
  void setText(std::string_view value) override;
  Decimal number() const override { return Decimal(value_); }
  void setNumber(const Decimal& value) override;
  void clear() override { value_ = 0; }
  int64_t value() const { return value_; }
  void set(int64_t v);  // throws DecimalOverflow when out of the type's range
  IntegerVariable& operator=(int64_t v) {
    set(v);
    return *this;
  }
  IntegerVariable& operator=(const IntegerVariable& other) {
    set(other.value_);
    return *this;
  }

 private:
  ValueType type_;
  int64_t value_ = 0;
};

class LongVariable : public IntegerVariable {
 public:
  LongVariable() : IntegerVariable(ValueType::Long) {}
  using IntegerVariable::operator=;
};
class ShortVariable : public IntegerVariable {
 public:
  ShortVariable() : IntegerVariable(ValueType::Short) {}
  using IntegerVariable::operator=;
};
class ByteVariable : public IntegerVariable {
 public:
  ByteVariable() : IntegerVariable(ValueType::Byte) {}
  using IntegerVariable::operator=;
};

// MEMO(max): variable text up to max bytes.
class MemoVariable : public Variable {
 public:
  explicit MemoVariable(int maxSize) : max_(maxSize) {}
  ValueType type() const override { return ValueType::Memo; }
  int size() const override { return max_; }
  std::string text() const override { return value_; }
  void setText(std::string_view value) override;
  void clear() override { value_.clear(); }
  const std::string& value() const { return value_; }
  MemoVariable& operator=(std::string_view v) {
    setText(v);
    return *this;
  }

 private:
  int max_;
  std::string value_;
};

// BLOB: binary data of any length.
class BlobVariable : public Variable {
 public:
  ValueType type() const override { return ValueType::Blob; }
  std::string text() const override { return value_; }
  void setText(std::string_view value) override { value_.assign(value); }
  void clear() override { value_.clear(); }
  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

// The largest and smallest numbers a variable holds: a DECIMAL(d,p)'s nines
// either side of zero, a LONG's, SHORT's or BYTE's range; nothing for text.
std::optional<Decimal> largestNumber(const Variable& v);
std::optional<Decimal> smallestNumber(const Variable& v);

}  // namespace tolve
