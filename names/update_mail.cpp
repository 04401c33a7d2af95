// UpdateMAIL: the form of one names record, with its dial, e-mail, web,
// lookup, notes, bank and sponsor buttons.
#include "names/update_mail.h"

#include <algorithm>

#include "names/names.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/decimal.h"
#include "platform/values/text.h"
#include "shell/dictionary/globals.h"
#include "windows/UpdateMAIL.h"

namespace tolve {

namespace ctl = win::UpdateMAIL;

UpdateMAIL::UpdateMAIL() : NamesForm("UpdateMAIL") {
  usesFile(PLF);
  usesFile(PAYEE);
  usesFile(ZIP);
  setButtons(ctl::OK, ctl::Cancel);
  setFirstField(ctl::MAI_FirstName);
  setTabSheet(ctl::Sheet);
  setUnsavedChanges(UnsavedChanges::Confirming);
  useResizer(WindowResizer::EverythingScales);
  setNotesControls(ctl::MAI_Check1, ctl::AddlNotes);
}

// Puts two checks on the ID number in front of the inherited save. A failed check shows its
// message, moves the focus back to the ID field and returns before Form::CompleteForm is reached,
// so nothing is stored and the user can correct the entry. A request other than insert or change,
// such as a delete, skips both checks.
void UpdateMAIL::CompleteForm() {
  const Request request = requestAtEntry;
  if (request == Request::Insert || request == Request::Change) {
    // A sponsor identity holds 12 characters: a longer number could never be
    // found from the people this one sponsors.
    if (text::trim(MAIL.IDNumber.text()).size() > kMaxIdentityLength) {
      // The length is that of the trimmed text, so surrounding blanks don't count: 12 characters
      // pass, 13 are refused. As this check returns first, a number that is both too long and
      // already held brings only this message.
      ui::ShowMessage(
          "The ID Number can be at most 12 characters long, so that the names this distributor "
          "sponsors can refer to it.|Please shorten it before saving.",
          "", ui::IconWarning, ui::ButtonOk);
      ui::SelectControl(*window(), ctl::MAI_IDNumber);
      return;
    }
    // One identity, one name: sponsor lookups by ID number must find one name.
    if (const std::string holder = IdentityHolder(ownRecord()); !holder.empty()) {
      ui::ShowMessage("The ID Number " + std::string(text::trim(MAIL.IDNumber.text())) + " is already held by " +
                          holder + ". Each name needs its own ID Number, so that the names it sponsors find it." +
                          "|Please change it, or clear it, before saving.",
                      "", ui::IconWarning, ui::ButtonOk);
      ui::SelectControl(*window(), ctl::MAI_IDNumber);
      return;
    }
  }
  // The list is a member that outlives one save attempt, so it is emptied here; otherwise counters
  // noted in an earlier attempt could be reported with this one.
  counterReport_.clear();
  Form::CompleteForm();
  // Reported only once the save has completed, so a save that was refused or failed says nothing
  // about counters.
  if (ownResponse == Response::Completed) ReportCountersAtMaximum(counterReport_);
}

// Passes counterReport_ along to be filled and returns the result unchanged; the messages wait for
// CompleteForm, which shows them after the save.
int UpdateMAIL::StoreWithNewRecord() { return RaiseLevelCounters(counterReport_); }

// Copies the sponsor left in the globals into the MAIL buffer: its identity, a level one below it,
// and its name. A refusal comes before the first assignment, so the three fields change together
// or not at all. Nothing is written to the file here; that is left to the form's save.
void UpdateMAIL::copySponsor() {
  Globals& g = globals();
  // An identity cut to fit would link to a sponsor no upline walk can find.
  if (text::trim(g.SponsorIDNumber.text()).size() > kMaxIdentityLength) {
    ui::ShowMessage(
        "The chosen sponsor's ID Number is longer than 12 characters, so it cannot be kept as the "
        "Sponsor ID.|Please shorten the sponsor's ID Number and choose the sponsor again.",
        "", ui::IconWarning, ui::ButtonOk);
    return;
  }
  MAIL.SponsorID = g.SponsorIDNumber.text();
  ui::DisplayControls(*window(), 0, 0);
  int64_t level = 0;
  const std::string stored = g.SponsorLevel.text();
  const std::string_view digits = text::trim(stored);
  // Blank text counts as 0, and text that doesn't parse leaves level at 0, so in both cases the
  // new record gets level 1. A sponsor at level 3 gives level 4.
  if (auto d = Decimal::parse(digits.empty() ? "0" : digits)) level = d->toInt();
  // The clamp keeps the result within a signed 16-bit range: a sponsor at 32767 gives 32767 again,
  // not 32768.
  MAIL.Level = std::clamp<int64_t>(level + 1, -32768, 32767);
  ui::DisplayControls(*window(), 0, 0);
  MAIL.Sponsor = g.SponsorName.text();
  ui::DisplayControls(*window(), 0, 0);
}

// Takes only the Accepted events of the buttons listed here. Other events and controls, OK and
// Cancel among them, must reach NamesForm::HandleEvent at the end, or the inherited form handling
// would stop working for them.
ui::AfterEvent UpdateMAIL::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (e == ui::Event::Accepted) {
    switch (control) {
      case ctl::DialHome:
        DialNumber(MAIL.HomePhone.text());
        return ui::AfterEvent::CarryOutDefault;
      case ctl::DialWork:
        DialNumber(MAIL.WorkPhone.text());
        return ui::AfterEvent::CarryOutDefault;
      case ctl::DialFax:
        DialNumber(MAIL.Fax.text());
        return ui::AfterEvent::CarryOutDefault;
      case ctl::DialCell:
        DialNumber(MAIL.CellPhone.text());
        return ui::AfterEvent::CarryOutDefault;
      case ctl::DialBeeper:
        DialNumber(MAIL.Beeper.text());
        return ui::AfterEvent::CarryOutDefault;
      case ctl::WebSite:
        OpenWebSiteOfBuffer();
        return ui::AfterEvent::CarryOutDefault;
      case ctl::SendEmail:
        StartEmailOfBuffer();
        return ui::AfterEvent::CarryOutDefault;  // a press only: tabbing onto it opens nothing
      case ctl::SponsorCopy:
        copySponsor();
        return ui::AfterEvent::CarryOutDefault;
      case ctl::ZipLookup:
        callProcedure("ZipCode", Request::Select);
        return ui::AfterEvent::CarryOutDefault;
      case ctl::AreaCodes:
        callProcedure("AreaCodes");
        return ui::AfterEvent::CarryOutDefault;
      case ctl::BankInformation:
        callProcedure("BankInformation");
        return ui::AfterEvent::CarryOutDefault;
      case ctl::Help:
        callProcedure("HelpBrowse");
        return ui::AfterEvent::CarryOutDefault;
      default:
        break;
    }
  }
  return NamesForm::HandleEvent();
}

}  // namespace tolve
