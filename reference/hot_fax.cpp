// HotFax: the outside e-mail and fax services. A click on either service's
// pictures opens its web page; the addresses are settings (tolve.INI,
// "Settings", "HotSendPage" and "EFaxPage"), blank until the user sets them.
#include "platform/values/ini.h"
#include "platform/values/text.h"
#include "platform/ui/runtime.h"
#include "reference/reference_procedures.h"
#include "reference/shell_open.h"
#include "shell/frame/procedure.h"
#include "windows/HotFax.h"

namespace tolve {

namespace {

namespace ctl = win::HotFax;

void openServicePage(const char* setting, const char* service) {
  const std::string page = ini::get("tolve.INI", "Settings", setting);
  if (text::isBlank(page)) {
    ui::ShowMessage(std::string("No web page is set for ") + service + ". Enter its address as \"" + setting +
                        "\" in the \"Settings\" section of tolve.INI.",
                    "", ui::IconExclamation, ui::ButtonOk);
    return;
  }
  ShellOpen(page);
}

class HotFax : public PlainWindow {
 public:
  HotFax() : PlainWindow("HotFax") {
    onAccepted(ctl::HotSend, [] { openServicePage("HotSendPage", "HotSend"); });
    onAccepted(ctl::EFax, [] { openServicePage("EFaxPage", "eFax"); });
    closesOnAccepted(ctl::Close, Response::Cancelled);
  }
};

}  // namespace

void RegisterHotFax(ui::Registry& registry) { registerProcedure<HotFax>(registry, "HotFax"); }

}  // namespace tolve
