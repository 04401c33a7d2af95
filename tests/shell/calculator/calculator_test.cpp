// The calculator pop-up: a table of key sequences and what the display then
// shows, exact decimal results for money, and the window's caption, clipboard,
// starting value and returned value.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "platform/values/variable.h"
#include "shell/calculator/calculator.h"
#include "windows/Calculator.h"

namespace tolve {
namespace {

using namespace calculator;

namespace ctl = win::Calculator;

// Plays keys written as words: a run of digits and points is typed key by
// key; "+", "-", "x", "/", "exp", "=", "%", "CE", "+/-", "x2", "sqrt", "1/x",
// "10X", "lg", "ln", "M", "M+", "MR", "pi" and "copy" press their keys.
void play(Engine& e, const std::string& keys) {
  static const std::map<std::string, int> named = {
      {"+", Add},           {"-", Subtract},     {"x", Multiply},      {"/", Divide},       {"exp", Power},
      {"=", Equals},        {"%", Percent},      {"CE", Clear},        {"+/-", ChangeSign}, {"x2", Square},
      {"sqrt", SquareRoot}, {"1/x", Reciprocal}, {"10X", Times10},     {"lg", Log10},       {"ln", Ln},
      {"M", MemoryStore},   {"M+", MemoryAdd},   {"MR", MemoryRecall}, {"pi", Pi},          {"copy", Copy},
  };
  std::istringstream in(keys);
  std::string word;
  while (in >> word) {
    if (auto it = named.find(word); it != named.end()) {
      e.press(it->second);
      continue;
    }
    for (char c : word) {
      ASSERT_TRUE(c == '.' || (c >= '0' && c <= '9')) << word;
      e.press(c == '.' ? Point : Digit0 + (c - '0'));
    }
  }
}

std::string shows(const std::string& keys) {
  Engine e;
  play(e, keys);
  return e.display();
}

TEST(CalculatorEngine, KeySequencesShowTheirResults) {
  struct Case {
    const char* keys;
    const char* display;
  };
  const Case cases[] = {
      // The power key: the first number is the base, the second the exponent.
      {"2 exp 3 =", "8"},
      {"2 exp 10 =", "1024"},
      {"9 exp 0.5 =", "3"},
      // Percent takes the percentage first, then the pending operation.
      {"200 + 10 %", "220"},
      {"200 - 10 %", "180"},
      {"200 x 10 %", "4000"},
      {"200 / 10 %", "10"},
      {"5 %", "5"},
      {"2 exp 50 %", "1"},  // a pending power is dropped: 50% of 2
      // A second operator completes the first.
      {"5 + x 3 =", "30"},
      {"2 + 3 = 4", "4"},
      {"10 - 4 - 1 =", "5"},
      // Clear.
      {"5 + 3 CE", "5"},
      {"5 + CE", "0"},
      {"5 + CE 2 =", "2"},
      // Division by zero leaves the display and drops the division.
      {"7 / 0 =", "0"},
      {"7 / 0 = 2 =", "2"},
      {"0 1/x", "0"},
      // Entry.
      {". 5", "0.5"},
      {"12.5", "12.5"},
      {"0 5", "05"},
      {"12345678901234567", "1234567890123456"},
      {"1.5.6", "1.56"},  // a second point changes nothing
      {"1.5 + .25 =", "1.75"},
      {"pi", "3.141592654"},
      {"pi 2", "2"},
      // Memory.
      {"5 M 3 M+ MR", "8"},
      {"5 M 3 M+ 1 + MR =", "9"},
      // Money stays exact.
      {"0.1 + 0.2 =", "0.3"},
      {"19.99 x 3 =", "59.97"},
      {"1.1 x 1.1 =", "1.21"},
      {"1234567.89 + 0.01 =", "1234567.9"},
      {"100 - 99.99 =", "0.01"},
      {"10 / 4 =", "2.5"},
      // Fourteen significant digits for the operations, rounded.
      {"10 / 3 =", "3.3333333333333"},
      {"2 / 3 =", "0.66666666666667"},
      {"2 sqrt", "1.4142135623731"},
      // Sign, square, reciprocal and times ten: exact decimals cut to the display.
      {"5 +/-", "-5"},
      {"12.5 +/- +/-", "12.5"},
      {"1.5 x2", "2.25"},
      {"3 1/x", "0.33333333333333"},
      {"6 1/x", "0.16666666666666"},
      {"8 1/x", "0.125"},
      {"1.5 10X", "15"},
      {"99999999 x2", "9999999800000001"},
      {"999999999 x2", "9.99999998e+17"},  // a whole part too wide is never cut
      // Roots and logarithms.
      {"16 sqrt", "4"},
      {"1000 lg", "3"},
      {"1 ln", "0"},
      {"4 +/- sqrt", "Error"},
      {"0 lg", "Error"},
      {"0 lg 7", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(shows(c.keys), c.display) << c.keys;
}

TEST(CalculatorEngine, ValuesOfDisplayTexts) {
  struct Case {
    const char* text;
    const char* exact;
  };
  const Case cases[] = {
      {"", "0"}, {"   ", "0"}, {"05", "5"}, {" -12.50 ", "-12.50"}, {"Error", "0"}, {"1.5.6", "1.5"},
  };
  for (const Case& c : cases) {
    Number n = valueOf(c.text);
    ASSERT_TRUE(n.exact) << c.text;
    EXPECT_EQ(*n.exact, *Decimal::parse(c.exact)) << c.text;
  }
  Number big = valueOf("9.99999998e+17");
  EXPECT_FALSE(big.exact);
  EXPECT_DOUBLE_EQ(big.real, 9.99999998e17);
}

TEST(CalculatorEngine, CopyTakesTheDisplayBeforeTheOperationCompletes) {
  Engine e;
  play(e, "5 + 3 copy");
  EXPECT_EQ(e.takeClipboard(), "3");
  EXPECT_EQ(e.display(), "8");
  EXPECT_FALSE(e.takeClipboard());
  Engine blank;
  blank.press(Copy);
  EXPECT_EQ(blank.takeClipboard(), "");
}

TEST(CalculatorEngine, StartingValueIsExtendedByTheFirstDigits) {
  Engine e(*Decimal::parse("12.5"));
  EXPECT_EQ(e.display(), "12.5");
  e.press(Digit0 + 3);
  EXPECT_EQ(e.display(), "12.53");
  Engine zero(Decimal(0));
  EXPECT_EQ(zero.display(), "");
  zero.press(Digit0 + 3);
  EXPECT_EQ(zero.display(), "3");
}

// ---- The window ----

struct WindowRun {
  Decimal result;
  std::string clipboard;
};

WindowRun runCalculator(const std::function<void(ui::headless::WindowScript&)>& actions, std::string_view title = {},
                        const Decimal& start = Decimal(), bool flat = false) {
  ui::headless::Script script;
  actions(script.on("Calculator"));
  WindowRun r;
  auto outcome = ui::headless::run(script, [&] { r.result = Calculator(title, start, flat); });
  EXPECT_TRUE(outcome.ok) << outcome.failure;
  r.clipboard = script.clipboard();
  return r;
}

TEST(CalculatorWindow, ButtonsComputeAndExitReturnsTheDisplayExactly) {
  WindowRun r = runCalculator([](ui::headless::WindowScript& s) {
    s.press(ctl::Digit1)
        .press(ctl::Digit9)
        .press(ctl::Point)
        .press(ctl::Digit9)
        .press(ctl::Digit9)
        .press(ctl::Multiply)
        .press(ctl::Digit3)
        .press(ctl::Equals);
    s.check([](ui::Window& w) {
      EXPECT_EQ(w.property(ctl::Calc_Display, ui::PropScreenText).find("59.97") != std::string::npos, true);
    });
    s.press(ctl::CopyButton).press(ctl::MemoryStore);
    s.check([](ui::Window& w) { EXPECT_EQ(w.control(ctl::Calc_Memory)->variable->text().substr(0, 5), "59.97"); });
    s.press(ctl::ExitButton);
  });
  EXPECT_EQ(r.result, *Decimal::parse("59.97"));
  EXPECT_EQ(r.clipboard, "59.97");
}

TEST(CalculatorWindow, CaptionStartAndClosing) {
  std::string caption;
  WindowRun quick = runCalculator(
      [&](ui::headless::WindowScript& s) {
        s.check([&](ui::Window& w) { caption = w.property(0, ui::PropText); }).press(ctl::ExitButton);
      },
      "Shipping Calculator  ");
  EXPECT_EQ(caption, "Shipping Calculator");
  EXPECT_EQ(quick.result, Decimal(0));

  // The close box returns what the display shows too.
  WindowRun started =
      runCalculator([](ui::headless::WindowScript& s) { s.press(ctl::Digit3).close(); }, {}, *Decimal::parse("12.5"));
  EXPECT_EQ(started.result, *Decimal::parse("12.53"));

  WindowRun titled = runCalculator(
      [&](ui::headless::WindowScript& s) {
        s.check([&](ui::Window& w) { caption = w.property(0, ui::PropText); }).press(ctl::ExitButton);
      },
      "   ");
  EXPECT_EQ(caption, "Calculator");
}

TEST(CalculatorWindow, FlatButtonsGetTheBlankIconWhereTheyHaveNone) {
  runCalculator(
      [](ui::headless::WindowScript& s) {
        s.check([](ui::Window& w) {
           EXPECT_EQ(w.propertyInt(ctl::Digit0, ui::PropFlat), 1);
           EXPECT_EQ(w.property(ctl::Digit0, ui::PropIcon), "Blank.ico");
           EXPECT_EQ(w.property(ctl::ExitButton, ui::PropIcon), "TINEXITS.ICO");
         }).press(ctl::ExitButton);
      },
      {}, Decimal(), true);
}

}  // namespace
}  // namespace tolve
