#pragma once
// The pop-up pocket calculator (resource windows/Calculator.win): it returns
// the number it shows when it is closed. It keeps no window position, opens no
// file and does not use the request and response globals.
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"

namespace tolve {

// Shows the calculator and returns the value of its display when it closes
// ("Exit" or the close box); a blank display is 0.
//  title        replaces the caption "Calculator" when not blank
//  start        when not 0, the display starts with it and digits typed first
//               are appended to it
//  flatButtons  draws every button flat (a button without an icon gets "Blank.ico")
// Throws DecimalOverflow when the shown value is beyond 18 digits.
Decimal Calculator(std::string_view title = {}, const Decimal& start = Decimal(), bool flatButtons = false);

namespace calculator {

// The keys, numbered as the window's controls. Digit d is key d + 1.
enum Key : int {
  Digit0 = 1,
  Digit9 = 10,
  Point = 11,
  Clear = 12,        // "CE"
  Pi = 13,
  ChangeSign = 14,   // "+/-"
  Square = 15,       // " x²"
  SquareRoot = 16,
  Reciprocal = 17,   // "1/x"
  Times10 = 18,      // "10X"
  Percent = 19,
  Log10 = 20,        // " lg"
  Ln = 21,           // " ln"
  MemoryRecall = 22, // "MR"
  MemoryStore = 23,  // "M"
  MemoryAdd = 24,    // " M+"
  Add = 25,
  Subtract = 26,
  Multiply = 27,
  Divide = 28,
  Power = 29,        // " exp": the first number entered is the base, the second the exponent
  Equals = 30,
  Exit = 31,
  Copy = 32,         // the display to the clipboard
  MemoryShown = 35,
  Display = 36,
};

// A number as the calculator holds it: exact while it fits a decimal, a REAL
// beyond that (logarithms, roots, powers, huge values).
struct Number {
  std::optional<Decimal> exact;
  double real = 0;
  static Number of(const Decimal& d) { return {d, d.toDouble()}; }
  static Number ofReal(double r);
};

// The value of a display text: spaces, an optional minus, digits and a point;
// blank (or text that is not a number) is 0; a second point ends the number.
Number valueOf(std::string_view text);
// A number as the display shows it: at most 14 significant digits, in 16
// characters; "Error" for a value that is not a number (root of a negative,
// logarithm of 0).
std::string textOf(const Number& n);

// The calculator's state and its keys, apart from the window.
class Engine {
 public:
  explicit Engine(const Decimal& start = Decimal());

  // Presses a key; false for Exit (the calculator is to close).
  bool press(int key);

  const std::string& display() const { return display_; }
  std::string memoryText() const { return textOf(memory_); }
  Number value() const { return valueOf(display_); }
  // Set by Copy: the text that goes to the clipboard.
  std::optional<std::string> takeClipboard();

 private:
  enum class Op { None, Add, Subtract, Multiply, Divide, Power };
  void setDisplay(std::string text);
  void appendDigit(int d);
  void completePending(int key);
  void ownAction(int key);

  std::string display_;
  Number memory_ = Number::of(Decimal());
  Number first_ = Number::of(Decimal());
  Op pending_ = Op::None;
  bool newNumber_ = true;
  bool point_ = false;
  bool firstDecimal_ = true;
  std::optional<std::string> clipboard_;
};

}  // namespace calculator

}  // namespace tolve
