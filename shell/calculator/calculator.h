#pragma once
// The pop-up pocket calculator (resource windows/Calculator.win): it returns
// the number it shows when it is closed. It keeps no window position, opens no
// file and does not use the request and response globals.
#include <optional>
#include <string>
#include <string_view>

#include "platform/values/decimal.h"
#include "windows/Calculator.h"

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
  Digit0 = win::Calculator::Digit0,
  Digit9 = win::Calculator::Digit9,
  Point = win::Calculator::Point,
  Clear = win::Calculator::Clear,  // "CE"
  Pi = win::Calculator::Pi,
  ChangeSign = win::Calculator::ChangeSign,  // "+/-"
  Square = win::Calculator::Square,          // " x²"
  SquareRoot = win::Calculator::SquareRoot,
  Reciprocal = win::Calculator::Reciprocal,  // "1/x"
  Times10 = win::Calculator::Times10,        // "10X"
  Percent = win::Calculator::Percent,
  Log10 = win::Calculator::Lg,                   // " lg"
  Ln = win::Calculator::Ln,                      // " ln"
  MemoryRecall = win::Calculator::MemoryRecall,  // "MR"
  MemoryStore = win::Calculator::MemoryStore,    // "M"
  MemoryAdd = win::Calculator::MemoryAdd,        // " M+"
  Add = win::Calculator::Add,
  Subtract = win::Calculator::Subtract,
  Multiply = win::Calculator::Multiply,
  Divide = win::Calculator::Divide,
  Power = win::Calculator::Exp,  // " exp": the first number entered is the base, the second the exponent
  Equals = win::Calculator::Equals,
  Exit = win::Calculator::ExitButton,
  Copy = win::Calculator::CopyButton,  // the display to the clipboard
  MemoryShown = win::Calculator::Calc_Memory,
  Display = win::Calculator::Calc_Display,
};
static_assert(Digit9 == Digit0 + 9, "digit keys are numbered in a row");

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
