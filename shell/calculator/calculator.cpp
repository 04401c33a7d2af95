/*
 * Runs the pocket calculator as a modal window around a calculator::Engine. The window's events
 * are turned into engine key presses, and the engine's display and memory texts are copied back
 * into the two bound variables and redrawn. When the loop ends, the engine's value becomes the
 * returned Decimal.
 */
#include "shell/calculator/calculator.h"

#include <cmath>
#include <string>

#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve {

Decimal Calculator(std::string_view title, const Decimal& start, bool flatButtons) {
  calculator::Engine engine(start);
  // The window gets pointers to both variables, so they are declared before it and outlive it.
  // Their 16 characters match the width the engine keeps its display to.
  StringVariable display(16);
  StringVariable memory(16);
  ui::ModalWindow w("Calculator", {.byLabel = {{"Calc:Display", &display}, {"Calc:Memory", &memory}}});
  w.open();
  const std::string caption(text::trimRight(title));
  if (!caption.empty()) ui::SetProperty(*w, 0, ui::PropText, caption);
  if (flatButtons) {
    for (int n : w->order()) {
      if (w->control(n)->kind != ui::ControlKind::Button) continue;
      ui::SetProperty(*w, n, ui::PropFlat, 1L);
      if (w->property(n, ui::PropIcon).empty()) ui::SetProperty(*w, n, ui::PropIcon, "Blank.ico");
    }
  }
  w.run([&] {
    display = engine.display();
    memory = engine.memoryText();
    ui::DisplayControls(*w, 0, 0);
    ui::AfterEvent after = ui::AfterEvent::CarryOutDefault;
    if (const int key = ui::AcceptedControl()) {
      if (!engine.press(key)) after = ui::AfterEvent::LeaveLoop;  // Exit
      // Taking the text empties the engine's copy, so one press of Copy sets the clipboard once.
      if (auto copied = engine.takeClipboard()) ui::SetClipboardText(*copied);
      display = engine.display();
      memory = engine.memoryText();
      ui::DisplayControls(*w, 0, 0);
    }
    return after;
  });
  const calculator::Number value = engine.value();
  if (value.exact) return *value.exact;
  if (!std::isfinite(value.real)) return Decimal();  // "Error" reads as 0
  throw DecimalOverflow("the calculator shows a number beyond 18 digits");
}

}  // namespace tolve
