#include "checks/bank_information.h"

#include "platform/ui/keys.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "windows/BankInformation.h"

namespace tolve {

namespace ctl = win::BankInformation;

BankInformation::BankInformation() : Form("BankInformation", MAIL) {
  usesFile(PAYEE);
  setButtons(ctl::OK, 0);
  setFirstField(ctl::MAI_CkeckName);
  setRoutingNumberEntry(ctl::MAI_Transit);
  setUnsavedChanges(UnsavedChanges::Silent);
  closesOnOkWithoutRequest();
}

ui::Bindings BankInformation::Bindings() { return {.byLabel = {{"Glo:CheckPayeeName", &globals().CheckPayeeName}}}; }

std::unique_ptr<ui::Window> BankInformation::LoadProcedureWindow() {
  auto w = Form::LoadProcedureWindow();
  // Enter acts as Tab on the entries of this window only; on "OK" it presses it.
  for (int control : w->order())
    if (w->control(control)->kind == ui::ControlKind::Entry) ui::AlertKey(*w, control, ui::KeyEnter);
  return w;
}

ui::AfterEvent BankInformation::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e == ui::Event::AlertKey && ui::CurrentKeyCode() == ui::KeyEnter) {
    ui::SelectControl(*window(), control + 1);
    return ui::AfterEvent::CarryOutDefault;
  }
  // Only the user's own entry: the client's check amount follows the draft amount.
  if (e == ui::Event::Accepted && control == ctl::MAI_MonthlyAmount &&
      ui::GetPropertyInt(*window(), 0, ui::PropAcceptAll) == 0) {
    MAIL.Amount.setNumber(MAIL.MonthlyAmount.value());
    ui::DisplayControls(*window(), 0, 0);
    return ui::AfterEvent::CarryOutDefault;
  }
  return Form::HandleEvent();
}

}  // namespace tolve
