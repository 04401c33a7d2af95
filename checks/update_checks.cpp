#include "checks/update_checks.h"

#include "checks/client_copy.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/resizer/window_resizer.h"
#include "windows/UpdateChecks.h"

namespace tolve {

namespace ctl = win::UpdateChecks;

UpdateChecks::UpdateChecks()
    : UpdateChecks("UpdateChecks", {.ok = ctl::OK,
                                    .cancel = ctl::Cancel,
                                    .firstName = ctl::CHE_FirstName,
                                    .help = ctl::Help,
                                    .monthlyAmount = ctl::CHE_MonthlyAmount,
                                    .amount = ctl::CHE_Amount,
                                    .transit = ctl::CHE_Transit,
                                    .selectClient = ctl::SelectClient,
                                    .postMonthlyDraft = ctl::PostMonthlyDraft,
                                    .checkNumber = ctl::CHE_CheckNumber}) {}

UpdateChecks::UpdateChecks(std::string name, const Controls& controls)
    : Form(std::move(name), CHECKS), controls_(controls) {
  usesFile(MAIL);
  usesFile(PAYEE);
  setButtons(controls.ok, controls.cancel);
  setFirstField(controls.firstName);
  setRoutingNumberEntry(controls.transit);
  setUnsavedChanges(UnsavedChanges::Saving);
  setAutoNumber(CHECKS.KeyCheckID, CHECKS.CheckID);
  keepOwnChangesOnConflict();
  setFieldsToFill({controls.amount, controls.checkNumber});
  useResizer(WindowResizer::EverythingScales);
}

ui::Bindings UpdateChecks::Bindings() { return {.byLabel = {{"Glo:CheckPayeeName", &globals().CheckPayeeName}}}; }

// The MICR symbols are set whatever the check held: not a change of their own.
void UpdateChecks::PrepareProcedure() {
  CHECKS.CkSign = "C";
  CHECKS.ANSign = "A";
}

void UpdateChecks::SetDefaults() {
  CHECKS.CheckDate = date::today();
  CHECKS.Funds = "Payable In U.S. Funds";
}

void UpdateChecks::copyClient(bool asDraft) {
  CopyClientInto(CHECKS);
  // The draft day and the drafts left belong to the check form alone. A
  // draft takes the client's; a check has none, so that it prints as a check
  // and is never drawn again as a draft.
  if (asDraft) {
    CHECKS.DraftDay = TextOfCount(MAIL.DraftDay.value().toInt());
    CHECKS.DraftsLeft = MAIL.Tab5.value();
  } else {
    CHECKS.DraftDay = "";
    CHECKS.DraftsLeft = "";
  }
  ui::DisplayControls(*window(), 0, 0);
}

ui::AfterEvent UpdateChecks::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e != ui::Event::Accepted || control == 0) return Form::HandleEvent();
  const Controls& c = controls_;
  if (control == c.selectClient || control == c.postMonthlyDraft) {
    // A list closed without a choice leaves the check as it was.
    const bool draft = control == c.postMonthlyDraft;
    if (callProcedure(draft ? "PostMonthlyDrafts" : "SelectClient", Request::Select) == Response::Completed)
      copyClient(draft);
    return ui::AfterEvent::CarryOutDefault;
  }
  if (control == c.help) {
    callProcedure("HelpBrowse");
    return ui::AfterEvent::CarryOutDefault;
  }
  if (control == c.monthlyAmount) {
    // The user's own entry only: OK's pass over every field must not
    // overwrite "Pay Exactly".
    if (ui::GetPropertyInt(*window(), 0, ui::PropAcceptAll) == 0) {
      CHECKS.Amount.setNumber(CHECKS.MonthlyAmount.value());
      ui::DisplayControls(*window(), c.amount, c.amount);
    }
    return ui::AfterEvent::CarryOutDefault;
  }
  return Form::HandleEvent();
}

}  // namespace tolve
