#pragma once
// Thumb stops: a browse list shows one page, so its scroll thumb cannot count
// records. For an order with stops, 100 key values spread evenly between the
// order's first and last key stand for thumb positions 1 to 100: dragging the
// thumb to p locates stop p, and a highlighted record puts the thumb at the
// first stop at or above its key.
//
// The generators keep their state between a set-up and the 100 calls that
// follow it, as module data; ThumbStops below is the table a browse keeps.
#include <string>
#include <string_view>
#include <vector>

namespace tolve {

// Character-set flags of SetupStringStops.
constexpr int StopUpperLetters = 1;
constexpr int StopPunctuation = 2;
constexpr int StopDigits = 4;
constexpr int StopLowerLetters = 8;

// Numeric stops: call n (0..99) gives low + n x (high - low) / 99.
void SetupRealStops(double low, double high);
double NextRealStop();

// Text stops between the order's first key (`low`) and last key (`high`), for a
// key `keyLength` characters wide. A non-zero `upperCase` replaces the flags by
// StopUpperLetters.
void SetupStringStops(std::string_view high, std::string_view low, int keyLength, int flags, int upperCase);
std::string NextStringStop();

// The 100 stops of one sort order, kept by a browse.
class ThumbStops {
 public:
  enum class Kind { None, Text, Number };

  void clear() {
    kind_ = Kind::None;
    text_.clear();
    numbers_.clear();
  }
  Kind kind() const { return kind_; }
  bool empty() const { return kind_ == Kind::None; }

  // Text stops (flags 1, switch 0), each cut to the key field's width.
  void buildText(std::string_view low, std::string_view high, int width);
  // Numeric stops, each rounded to the key field's decimal places.
  void buildNumbers(double low, double high, int places);

  // Stop p (1..100) as the key field's text (a number in plain text).
  std::string stop(int p) const;
  // The thumb for a key value: the number of the first stop at or above it (a
  // text taken in upper case), 0 when that is below 2, 100 when none is so high.
  int thumbFor(std::string_view keyValue) const;

 private:
  Kind kind_ = Kind::None;
  std::vector<std::string> text_;  // text stops, or numbers in plain text
  std::vector<double> numbers_;
};

}  // namespace tolve
