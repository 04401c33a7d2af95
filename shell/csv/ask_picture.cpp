// The picture window of the comma-separated engine.
#include <string>

#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "shell/csv/csv_engine.h"
#include "windows/S_IMPEXP_RSC.h"

namespace tolve {
namespace {

namespace ctl = win::S_IMPEXP_RSC;

// A picture must begin with "@"; else the user is told and the entry taken up again.
bool acceptable(const StringVariable& picture) {
  if (!picture.value().empty() && picture.value()[0] == '@') return true;
  ui::ShowMessage("Pictures must begin with \"@\"", "Invalid Picture!", ui::IconInformation, ui::ButtonOk);
  ui::SelectControl(ctl::LOC_Picture);
  return false;
}

}  // namespace

std::string AskPicture(std::string_view current) {
  StringVariable picture(30);
  picture = current;
  ui::ModalWindow window("S_IMPEXP_RSC", {.inOrder = {&picture}}, "P15$WINDOW");
  window.open();
  bool confirmed = false;
  window.run([&] {
    switch (ui::CurrentEvent()) {
      case ui::Event::Accepted:
        switch (ui::AcceptedControl()) {
          case ctl::LOC_Picture:
            acceptable(picture);
            break;
          case ctl::OkButton:
            // The entry may not have been accepted on its own: checked here too.
            confirmed = acceptable(picture);
            break;
          case ctl::CancelButton:
            window.close();
            break;
          default:
            break;
        }
        break;
      case ui::Event::CloseWindow:
      case ui::Event::CloseDown:
        picture.clear();
        break;
      default:
        break;
    }
    return confirmed ? ui::AfterEvent::LeaveLoop : ui::AfterEvent::CarryOutDefault;
  });
  return confirmed ? std::string(picture.trimmed()) : std::string();
}

}  // namespace tolve
