// The handling every form of a whole names record shares.
#include "names/names_form.h"

#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"

namespace tolve {

NamesForm::NamesForm(std::string name) : Form(std::move(name), MAIL) { keepOwnChangesOnConflict(); }

void NamesForm::SetDefaults() {
  MAIL.Letters.clear();
  MAIL.Phone1 = "Home Phone";
  MAIL.Phone2 = "Work Phone";
  MAIL.Phone3 = "Fax";
  MAIL.Phone4 = "Cell Phone";
  MAIL.Phone5 = "Voice Mail";
}

// After the saved copy: a new record then always counts as changed.
void NamesForm::SetLateDefaults() { MAIL.Date = date::today(); }

void NamesForm::BeforeStore() { MAIL.AccessDate = date::today(); }

void NamesForm::ProcedureSettings() {
  const char* status = workingRequest == Request::Insert   ? "Adding a MAIL Record"
                       : workingRequest == Request::Change ? "Changing a MAIL Record"
                                                           : "";
  if (*status) ui::SetProperty(*window(), 0, ui::PropStatusZoneText, status, 1);
}

void NamesForm::recomputeMoreNotes() {
  MAIL.Check1 = text::trim(MAIL.Notes3.text()).empty() ? "" : "X";
  ui::DisplayControls(*window(), moreNotes_, moreNotes_);
}

int NamesForm::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  if (moreNotes_ != 0 && control == moreNotes_ && e != ui::Event::None) {
    // The box follows the notes; it cannot be set against them by hand.
    recomputeMoreNotes();
    return 0;
  }
  if (addlNotes_ != 0 && control == addlNotes_ && e == ui::Event::Accepted) {
    callProcedure("AddlNotes");
    recomputeMoreNotes();
    return 0;
  }
  return Form::HandleEvent();
}

}  // namespace tolve
