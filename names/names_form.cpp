// The handling every form of a whole names record shares.
#include "names/names_form.h"

#include "names/names.h"
#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

NamesForm::NamesForm(std::string name) : Form(std::move(name), MAIL) { keepOwnChangesOnConflict(); }

namespace {

// Seconds the counters' walk waits for another station writing the file.
constexpr int kCountersWaitSeconds = 2;

// Index 0 is LevelCount1. MoveUplineCounters depends on this order when it shifts a name's own
// counters up a level.
std::array<DecimalVariable*, 10> levelCounters() {
  return {&MAIL.LevelCount1, &MAIL.LevelCount2, &MAIL.LevelCount3, &MAIL.LevelCount4, &MAIL.LevelCount5,
          &MAIL.LevelCount6, &MAIL.LevelCount7, &MAIL.LevelCount8, &MAIL.LevelCount9, &MAIL.LevelCount10};
}

// Takes values, not pointers, because the walk up the sponsors loads other records into the same
// MAIL buffer.
std::array<Decimal, 10> countersOfBuffer() {
  std::array<Decimal, 10> own;
  const auto counters = levelCounters();
  for (size_t i = 0; i < own.size(); ++i) own[i] = counters[i]->value();
  return own;
}

std::string sponsorOfBuffer() { return std::string(text::trim(MAIL.SponsorID.text())); }

}  // namespace

void NamesForm::SetDefaults() {
  // A new name, a copy too, has no downline yet.
  for (DecimalVariable* c : levelCounters()) c->clear();
  // A copied name must not take over the letters of the name it was copied from.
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

// Both sponsors and the counters are read before the base class writes, so nothing the write does
// to the buffer or the saved copy can alter them. A sponsor ID that differs only in letter case or
// outer blanks is no move.
WriteResult NamesForm::PutRecord() {
  const std::string before(text::trim(savedCopy().value(MAIL.fieldOf(MAIL.SponsorID)->index)));
  const std::string after = sponsorOfBuffer();
  const std::array<Decimal, 10> own = countersOfBuffer();
  const WriteResult result = Form::PutRecord();
  if (result == WriteResult::Done && text::compareNoCase(before, after) != 0) moveCounters(before, after, own, "saved");
  return result;
}

WriteResult NamesForm::DeleteRecord() {
  const std::string sponsor = sponsorOfBuffer();
  const std::array<Decimal, 10> own = countersOfBuffer();
  const WriteResult result = Form::DeleteRecord();
  if (result == WriteResult::Done) moveCounters(sponsor, "", own, "deleted");
  return result;
}

// The name itself is already written or deleted, so a failure here undoes only the counters. With
// own counters 3 and 5, the old sponsor loses 1, 3 and 5 on levels 1 to 3, and that sponsor's
// sponsor loses the same on levels 2 to 4. Lowering comes first for sponsors found in both
// uplines: a counter at 999.99 drops to 998.99 and returns, where raising first would cap it and
// leave it 1 short.
void NamesForm::moveCounters(const std::string& from, const std::string& to, const std::array<Decimal, 10>& own,
                             const char* done) {
  std::vector<std::string> atMaximum, more;
  int rc = data::logout(kCountersWaitSeconds, {&MAIL});
  if (rc == 0) rc = MoveUplineCounters(from, own, -1, more);
  // A blank `to`, as after a delete, makes this walk return 0 at once.
  if (rc == 0) rc = MoveUplineCounters(to, own, 1, atMaximum);
  if (rc == 0) rc = data::commit();
  if (rc != 0) {
    SaveErrorState();  // rolls the walk back
    ui::ShowMessage(std::string("The name was ") + done +
                        ", but the level counters of its sponsors could not be brought up to date.|" +
                        WarningErrorDescription(),
                    "", ui::IconWarning, ui::ButtonOk);
    return;
  }
  ReportCountersAtMaximum(atMaximum);
}

// Notes of blanks only count as none.
void NamesForm::recomputeMoreNotes() {
  MAIL.Check1 = text::trim(MAIL.Notes3.text()).empty() ? "" : "X";
  ui::DisplayControls(*window(), moreNotes_, moreNotes_);
}

ui::AfterEvent NamesForm::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  // The test against 0 keeps a form without this box from matching an event that carries control
  // 0.
  if (moreNotes_ != 0 && control == moreNotes_ && e != ui::Event::None) {
    // The box follows the notes; it cannot be set against them by hand.
    recomputeMoreNotes();
    return ui::AfterEvent::CarryOutDefault;
  }
  // The notes may have changed while AddlNotes ran, so the box is worked out again afterwards.
  if (addlNotes_ != 0 && control == addlNotes_ && e == ui::Event::Accepted) {
    callProcedure("AddlNotes");
    recomputeMoreNotes();
    return ui::AfterEvent::CarryOutDefault;
  }
  return Form::HandleEvent();
}

}  // namespace tolve
