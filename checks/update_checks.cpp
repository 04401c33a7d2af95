#include "checks/update_checks.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "checks/check_lines.h"
#include "checks/client_copy.h"
#include "platform/values/picture.h"
#include "platform/values/text.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/resizer/window_resizer.h"
#include "shell/writes/record_writes.h"
#include "windows/UpdateChecks.h"

namespace tolve {

namespace ctl = win::UpdateChecks;

namespace {

bool isY(std::string_view done) { return text::upper(text::trim(done)) == "Y"; }

// What the user sees of a check's field, by its prompt in the form.
struct Shown {
  const Variable* field;
  const char* prompt;
};

std::string textShown(const Variable& v, std::string_view stored) {
  if (&v == &CHECKS.CheckDate) return picture::format(CountOfText(stored), "@D2");
  return std::string(text::trim(stored));
}

}  // namespace

UpdateChecks::UpdateChecks()
    : UpdateChecks("UpdateChecks", {.ok = ctl::OK,
                                    .cancel = ctl::Cancel,
                                    .firstName = ctl::CHE_FirstName,
                                    .help = ctl::Help,
                                    .monthlyAmount = ctl::CHE_MonthlyAmount,
                                    .amount = ctl::CHE_Amount,
                                    .transit = ctl::CHE_Transit,
                                    .account = ctl::CHE_AccountNumber,
                                    .checkNumber = ctl::CHE_CheckNumber,
                                    .selectClient = ctl::SelectClient,
                                    .postMonthlyDraft = ctl::PostMonthlyDraft}) {}

UpdateChecks::UpdateChecks(std::string name, const Controls& controls)
    : Form(std::move(name), CHECKS), controls_(controls) {
  usesFile(MAIL);
  usesFile(PAYEE);
  setButtons(controls.ok, controls.cancel);
  setFirstField(controls.firstName);
  setRoutingNumberEntry(controls.transit);
  setAccountNumberEntry(controls.account);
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
    CHECKS.CheckDate = 0;  // a draft's date is the day it was last drawn: none yet
  } else {
    CHECKS.DraftDay = "";
    CHECKS.DraftsLeft = "";
  }
  ui::DisplayControls(*window(), 0, 0);
}

bool UpdateChecks::changedSinceOpen(const Variable& field) const {
  return field.text() != savedCopy().value(CHECKS.fieldOf(field)->index);
}

// The fields of a printed check that the paper and the bank hold as printed.
bool UpdateChecks::printedPartsDiffer() const {
  const Variable* const parts[] = {&CHECKS.Amount, &CHECKS.CheckNumber, &CHECKS.CheckName,
                                   &CHECKS.PayTo,  &CHECKS.Transit,     &CHECKS.AccountNumber};
  return std::any_of(std::begin(parts), std::end(parts), [this](const Variable* v) { return changedSinceOpen(*v); });
}

bool UpdateChecks::printedChangeConfirmed() {
  if (requestAtEntry != Request::Change || !isY(savedCopy().value(CHECKS.fieldOf(CHECKS.Done)->index)) ||
      !isY(CHECKS.Done.value()) || !printedPartsDiffer())
    return true;
  if (ui::ShowMessage("This check has been printed: its amount, number, payee or bank numbers changed here no longer "
                      "match the check that went out, nor the check register's record of it.|Change the printed "
                      "check all the same?",
                      "Printed Check", ui::IconExclamation, ui::ButtonYes | ui::ButtonNo,
                      ui::ButtonNo) == ui::ButtonYes)
    return true;
  selectFirstField();
  return false;
}

// A bank takes a check number once from an account: another check of the
// account holding it is named, with the next free number offered.
bool UpdateChecks::numberFreeOnAccount() {
  if (CHECKS.isDraft()) return true;
  if (requestAtEntry == Request::Change) {
    if (!changedSinceOpen(CHECKS.CheckNumber) && !changedSinceOpen(CHECKS.Transit) &&
        !changedSinceOpen(CHECKS.AccountNumber))
      return true;
  }
  AccountChecks account;
  const CheckOnAccount check{CHECKS.CheckNumber.value(), CHECKS.Transit.value(), CHECKS.AccountNumber.value()};
  const std::optional<std::string> holder = account.holder(check, {CheckFile::Checks, ownRecord()});
  if (!holder) return true;
  const std::string number(text::trim(check.number));
  const std::string next = account.nextFree(check, {CheckFile::Checks, ownRecord()});
  const std::string said = "Check number " + number + " is already on another check of this account: " + *holder +
                           ".|A bank takes each check number once from an account.";
  if (next.empty()) {
    ui::ShowMessage(said + "|Type another check number.", "Check Number Taken", ui::IconExclamation, ui::ButtonOk);
  } else if (ui::ShowMessage(said + "|Give this check the next free number, " + next + "?", "Check Number Taken",
                             ui::IconQuestion, ui::ButtonYes | ui::ButtonNo, ui::ButtonYes) == ui::ButtonYes) {
    CHECKS.CheckNumber = next;
    ui::DisplayControls(*window(), controls_.checkNumber, controls_.checkNumber);
    return true;
  }
  ui::SelectControl(*window(), controls_.checkNumber);
  return false;
}

void UpdateChecks::CompleteForm() {
  if ((requestAtEntry == Request::Insert || requestAtEntry == Request::Change) &&
      (!printedChangeConfirmed() || !numberFreeOnAccount()))
    return;
  Form::CompleteForm();
}

// A check that another station printed, or a draft it drew, meanwhile keeps
// what it printed: the form shows it as stored, and the user is told what
// they had typed, to type again where it still applies.
void UpdateChecks::KeepOwnChanges(const RecordCopy& mine) {
  const RecordCopy& opened = savedCopy();
  const bool printed = isY(CHECKS.Done.value()) && changedSinceOpen(CHECKS.Done);
  const bool drawn = CHECKS.isDraft() && (changedSinceOpen(CHECKS.DraftsLeft) || changedSinceOpen(CHECKS.CheckNumber));
  if (!printed && !drawn) return Form::KeepOwnChanges(mine);
  std::string typed;
  for (const data::Field& f : CHECKS.fields()) {
    if (f.kind == data::FieldKind::Blob || mine.value(f.index) == opened.value(f.index)) continue;
    typed += "|" + fieldPrompt(*f.variable, f.label) + ": " + textShown(*f.variable, mine.value(f.index));
  }
  takeSavedCopy();
  ui::DisplayControls(*window(), 0, 0);
  ui::ShowMessage(std::string(printed ? "This check was printed" : "This draft was drawn") +
                      " at another station meanwhile, as stored now and shown here: " + NamedCheck(CHECKS) + ", " +
                      picture::format(CHECKS.Amount.number(), "@N$10.2") + "." +
                      (typed.empty() ? std::string()
                                     : "|What you had typed was not saved:" + typed +
                                           "||Type again what still applies; a printed check's amount, number, "
                                           "payee and bank numbers change only once you confirm it."),
                  printed ? "Check Printed Meanwhile" : "Draft Drawn Meanwhile", ui::IconExclamation, ui::ButtonOk);
}

// A field as the form's prompt names it, else by its label.
std::string UpdateChecks::fieldPrompt(const Variable& field, const std::string& label) const {
  const Shown shown[] = {
      {&CHECKS.Amount, "Pay Exactly"},
      {&CHECKS.CheckNumber, "Check Number"},
      {&CHECKS.CheckDate, "Date"},
      {&CHECKS.CheckName, "Name On Check"},
      {&CHECKS.PayTo, "Pay To"},
      {&CHECKS.Transit, "Transit"},
      {&CHECKS.AccountNumber, "Account Number"},
      {&CHECKS.CheckMemo, "Memo"},
      {&CHECKS.MonthlyAmount, "Amount"},
      {&CHECKS.Done, "Printed"},
  };
  for (const Shown& s : shown)
    if (s.field == &field) return s.prompt;
  std::string name = label;
  for (size_t i = 1; i < name.size(); ++i)
    name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  return name;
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
