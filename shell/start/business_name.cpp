#include "shell/start/business_name.h"

#include <string>

#include "platform/ui/modal_window.h"
#include "platform/ui/runtime.h"
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "platform/values/variable.h"
#include "shell/dictionary/globals.h"
#include "windows/BusinessName.h"

namespace tolve {

namespace {

namespace ctl = win::BusinessName;
constexpr const char* kTitle = "Business Name";
constexpr const char* kSettingsFile = "tolve.INI";
constexpr const char* kSection = "Settings";
constexpr const char* kKey = "BusinessName";

std::string settingsPath() { return text::fromUtf8(ini::resolve(kSettingsFile).string()); }

}  // namespace

bool AskBusinessName() {
  StringVariable name{40};
  bool set = false;
  ui::ModalWindow w("BusinessName", {.inOrder = {&name}});
  w.open();
  w.run([&] {
    if (ui::CurrentEvent() != ui::Event::Accepted) return;
    switch (ui::CurrentEventControl()) {
      case ctl::OkButton: {
        ui::UpdateFromControls(0, 0);
        const std::string typed(text::trim(name.value()));
        if (typed.empty()) {
          ui::ShowMessage("Enter the name of your business, or press Cancel to go on without it.", kTitle,
                          ui::IconExclamation, ui::ButtonOk);
          ui::SelectControl(*w, ctl::Glo_BusinessName);
          return;
        }
        globals().BusinessName = typed;
        set = true;
        if (!ini::put(kSettingsFile, kSection, kKey, typed))
          ui::ShowMessage("The business name could not be kept in the settings file " + settingsPath() +
                              ".|It is used until the program ends.",
                          kTitle, ui::IconExclamation, ui::ButtonOk);
        w.close();
        break;
      }
      case ctl::CancelButton:
        w.close();
        break;
      default:
        break;
    }
  });
  return set;
}

bool BusinessNameIsSet() {
  if (!globals().BusinessName.isBlankOrZero()) return true;
  ui::ShowMessage(
      "No check or draft is printed: they are payable to your business, and its name is not set.|Set it in the "
      "settings file " +
          settingsPath() +
          ", as the line|BusinessName=Your Business Name|in the section [Settings]; or start the program again "
          "and enter it when asked.",
      "Business Name Not Set", ui::IconExclamation, ui::ButtonOk);
  return false;
}

}  // namespace tolve
