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

namespace tolve {

UpdateMAIL::UpdateMAIL() : Form("UpdateMAIL", MAIL) {
  usesFile(PLF);
  usesFile(PAYEE);
  usesFile(ZIP);
  setButtons(kOk, kCancel);
  setFirstField(kFirstName);
  setTabSheet(kSheet);
  setUnsavedChanges(UnsavedChanges::Confirming);
  useResizer(WindowResizer::EverythingScales);
  keepOwnChangesOnConflict();
}

void UpdateMAIL::SetDefaults() {
  MAIL.Letters.clear();
  MAIL.Phone1 = "Home Phone";
  MAIL.Phone2 = "Work Phone";
  MAIL.Phone3 = "Fax";
  MAIL.Phone4 = "Cell Phone";
  MAIL.Phone5 = "Voice Mail";
}

// After the saved copy: a new record then always counts as changed.
void UpdateMAIL::SetLateDefaults() { MAIL.Date = date::today(); }

void UpdateMAIL::BeforeStore() { MAIL.AccessDate = date::today(); }

void UpdateMAIL::ProcedureSettings() {
  const char* status = workingRequest == RequestInsert   ? "Adding a MAIL Record"
                       : workingRequest == RequestChange ? "Changing a MAIL Record"
                                                         : "";
  if (*status) ui::SetProperty(*window(), 0, ui::PropStatusZoneText, status, 1);
}

void UpdateMAIL::CompleteForm() {
  const int request = requestAtEntry;
  if (request == RequestInsert || request == RequestChange) {
    // A sponsor identity holds 12 characters: a longer number could never be
    // found from the people this one sponsors.
    if (text::trim(MAIL.IDNumber.text()).size() > kMaxIdentityLength) {
      ui::ShowMessage("The ID Number can be at most 12 characters long, so that the names this distributor "
                      "sponsors can refer to it.|Please shorten it before saving.",
                      "", ui::IconWarning, ui::ButtonOk);
      ui::SelectControl(*window(), kIdNumber);
      return;
    }
  }
  Form::CompleteForm();
  if (request == RequestInsert && ownResponse == ResponseCompleted) RaiseLevelCounters();
}

void UpdateMAIL::recomputeMoreNotes() {
  MAIL.Check1 = text::trim(MAIL.Notes3.text()).empty() ? "" : "X";
  ui::DisplayControls(*window(), kMoreNotes, kMoreNotes);
}

void UpdateMAIL::copySponsor() {
  Globals& g = globals();
  MAIL.SponsorID = g.SponsorIDNumber.text().substr(0, MAIL.SponsorID.size());
  ui::DisplayControls(*window(), 0, 0);
  int64_t level = 0;
  const std::string stored = g.SponsorLevel.text();
  const std::string_view digits = text::trim(stored);
  if (auto d = Decimal::parse(digits.empty() ? "0" : digits)) level = d->toInt();
  MAIL.Level = std::clamp<int64_t>(level + 1, -32768, 32767);
  ui::DisplayControls(*window(), 0, 0);
  MAIL.Sponsor = g.SponsorName.text();
  ui::DisplayControls(*window(), 0, 0);
}

int UpdateMAIL::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (control == kMoreNotes && e != ui::Event::None) {
    // The box follows the notes; it cannot be set against them by hand.
    recomputeMoreNotes();
    return 0;
  }
  if (control == kSendEmail && e == ui::Event::Selected) {
    StartEmailOfBuffer();
    return 0;
  }
  if (e == ui::Event::Accepted) {
    switch (control) {
      case kDialHome: DialNumber(MAIL.HomePhone.text()); return 0;
      case kDialWork: DialNumber(MAIL.WorkPhone.text()); return 0;
      case kDialFax: DialNumber(MAIL.Fax.text()); return 0;
      case kDialCell: DialNumber(MAIL.CellPhone.text()); return 0;
      case kDialBeeper: DialNumber(MAIL.Beeper.text()); return 0;
      case kWebSite: OpenWebSiteOfBuffer(); return 0;
      case kSendEmail: return 0;
      case kSponsorCopy: copySponsor(); return 0;
      case kZipLookup: callProcedure("ZipCode", RequestSelect); return 0;
      case kAreaCodes: callProcedure("AreaCodes"); return 0;
      case kBankInformation: callProcedure("BankInformation"); return 0;
      case kHelp: callProcedure("HelpBrowse"); return 0;
      case kAddlNotes:
        callProcedure("AddlNotes");
        recomputeMoreNotes();
        return 0;
      default: break;
    }
  }
  return Form::HandleEvent();
}

}  // namespace tolve
