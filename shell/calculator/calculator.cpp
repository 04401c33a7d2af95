#include "shell/calculator/calculator.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"

namespace tolve {

Decimal Calculator(std::string_view title, const Decimal& start, bool flatButtons) {
  calculator::Engine engine(start);
  StringVariable display(16);
  StringVariable memory(16);
  std::unique_ptr<ui::Window> w =
      ui::LoadWindow("Calculator", {.byLabel = {{"Calc:Display", &display}, {"Calc:Memory", &memory}}});
  struct Guard {
    std::unique_ptr<ui::Window>& w;
    ~Guard() { ui::DisposeWindow(w); }
  } guard{w};
  ui::OpenWindowStructure(*w);
  const std::string caption(text::trimRight(title));
  if (!caption.empty()) ui::SetProperty(*w, 0, ui::PropText, caption);
  if (flatButtons) {
    for (int n : w->order()) {
      if (w->control(n)->kind != ui::ControlKind::Button) continue;
      ui::SetProperty(*w, n, ui::PropFlat, 1L);
      if (w->property(n, ui::PropIcon).empty()) ui::SetProperty(*w, n, ui::PropIcon, "Blank.ico");
    }
  }
  ui::BeginEventLoop(*w);
  if (w->isOpen()) {
    int skip = 0;
    do {
      display = engine.display();
      memory = engine.memoryText();
      ui::DisplayControls(*w, 0, 0);
      skip = 0;
      if (const int key = ui::AcceptedControl()) {
        if (!engine.press(key)) skip = -1;  // Exit
        if (auto copied = engine.takeClipboard()) ui::SetClipboardText(*copied);
        display = engine.display();
        memory = engine.memoryText();
        ui::DisplayControls(*w, 0, 0);
      }
    } while (!ui::AwaitNextEvent(*w, skip));
  }
  const calculator::Number value = engine.value();
  if (value.exact) return *value.exact;
  if (!std::isfinite(value.real)) return Decimal();  // "Error" reads as 0
  throw DecimalOverflow("the calculator shows a number beyond 18 digits");
}

}  // namespace tolve
