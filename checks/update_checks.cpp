#include "checks/update_checks.h"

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
                                    .selectClient = ctl::SelectClient,
                                    .postMonthlyDraft = ctl::PostMonthlyDraft}) {}

UpdateChecks::UpdateChecks(std::string name, const Controls& controls)
    : Form(std::move(name), CHECKS), controls_(controls) {
  usesFile(MAIL);
  usesFile(PAYEE);
  setButtons(controls.ok, controls.cancel);
  setFirstField(controls.firstName);
  setUnsavedChanges(UnsavedChanges::Saving);
  setAutoNumber(CHECKS.KeyCheckID, CHECKS.CheckID);
  keepOwnChangesOnConflict();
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

void UpdateChecks::copyClient() {
  ChecksFile& c = CHECKS;
  MailFile& m = MAIL;
  c.FirstName = m.FirstName.value();
  c.LastName = m.LastName.value();
  c.CheckName = m.CkeckName.value();
  c.BankName = m.BankName.value();
  c.Address = m.Address.value();
  c.City = m.City.value().substr(0, c.City.size());
  c.State = m.State.value();
  c.Zip = m.Zip.value();
  c.BankAddress = m.BankAddress.value();
  c.BankCityStateZip = m.BankCityStateZip.value();
  c.FedNumber1 = m.FedNumber1.value();
  c.FedNumber2 = m.FedNumber2.value();
  c.Transit = m.Transit.value();
  c.AccountNumber = m.AccountNumber.value();
  c.CheckNumber = m.CheckNumber.value();
  c.CheckMemo = m.CheckMemo.value();
  c.MonthlyAmount.setNumber(m.MonthlyAmount.value());
  c.CompanyName = m.CompanyName.value();
  c.CheckDate = date::today();
  c.Amount.setNumber(m.Amount.value());
  c.PayTo = m.PayTo.value();
  c.Phone = m.HomePhone.value();
  c.X1 = TextOfCount(m.DraftDay.value().toInt());
  c.X2 = m.Tab5.value();
  ui::DisplayControls(*window(), 0, 0);
}

int UpdateChecks::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e != ui::Event::Accepted || control == 0) return Form::HandleEvent();
  const Controls& c = controls_;
  if (control == c.selectClient || control == c.postMonthlyDraft) {
    // A list closed without a choice leaves the check as it was.
    if (callProcedure(control == c.selectClient ? "SelectClient" : "PostMonthlyDrafts", Request::Select) ==
        Response::Completed)
      copyClient();
    return 0;
  }
  if (control == c.help) {
    callProcedure("HelpBrowse");
    return 0;
  }
  if (control == c.monthlyAmount) {
    // The user's own entry only: OK's pass over every field must not
    // overwrite "Pay Exactly".
    if (ui::GetPropertyInt(*window(), 0, ui::PropAcceptAll) == 0) {
      CHECKS.Amount.setNumber(CHECKS.MonthlyAmount.value());
      ui::DisplayControls(*window(), c.amount, c.amount);
    }
    return 0;
  }
  return Form::HandleEvent();
}

}  // namespace tolve
