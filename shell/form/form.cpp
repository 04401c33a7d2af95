#include "shell/form/form.h"

#include <map>

#include "platform/data/error.h"
#include "platform/ui/keys.h"
#include "platform/values/text.h"
#include "shell/dictionary/globals.h"
#include "shell/frame/bind_fields.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

constexpr int kNumberingTries = 3;

// Shows the wait cursor for the length of a file operation.
struct WaitCursor {
  WaitCursor() { ui::SetMouseCursor(ui::CursorWait); }
  ~WaitCursor() { ui::SetMouseCursor(ui::CursorArrow); }
};

}  // namespace

Form::Form(std::string name, data::RecordFile& file)
    : Procedure(std::move(name)), file_(file), routines_(RoutinesFor(file)) {
  if (!routines_) throw std::logic_error("a form needs a file with write routines: " + file.label());
  usesFile(file);
}

void Form::setButtons(int okButton, int cancelButton) {
  ok_ = okButton;
  cancel_ = cancelButton;
}

void Form::setFirstField(int control) {
  first_ = control;
  setStartControl(control);
}

void Form::setAutoNumber(const data::Key& key, Variable& number) {
  numberKey_ = &key;
  numberField_ = &number;
}

void Form::setRecallFields(std::initializer_list<Variable*> fields) { recall_.assign(fields); }

RecordCopy& Form::recallCopy() {
  // Belongs to the form for the whole run: blank until the form first completes.
  static std::map<std::string, RecordCopy> copies;
  return copies[name()];
}

std::unique_ptr<ui::Window> Form::LoadProcedureWindow() {
  auto w = Procedure::LoadProcedureWindow();
  BindFileFields(*w, file_);
  return w;
}

int Form::PutRecord() {
  if (!keepOwnChanges_) return PutRecordOf(*routines_, recall_.empty() ? 0 : 1);
  const RecordCopy mine(file_);
  const int result = PutRecordOf(*routines_, recall_.empty() ? 0 : 1);
  if (result != 2) return result;
  for (const data::Field& f : file_.fields()) {
    if (f.kind == data::FieldKind::Blob) continue;
    const std::string own = mine.value(f.index);
    if (own != saved_.value(f.index)) f.variable->setText(own);
  }
  return result;
}

bool Form::recordChanged() const { return saved_.differs(file_); }

void Form::selectFirstField() { ui::SelectControl(*window(), first_); }

void Form::redisplayAndSelectFirst() {
  ui::DisplayControls(*window(), 0, 0);
  selectFirstField();
}

void Form::OpenProcedure() {
  OpenFiles();
  PrepareProcedure();
  PrepareEditOf(*routines_);
  takeSavedCopy();
  opened_ = file_.recordPointer();

  if (workingRequest == RequestInsert) {
    ownResponse = ResponseCompleted;
    PrimeNewRecord();
    if (ownResponse == ResponseCancelled) ExitProcedure();
    ownResponse = ResponseCancelled;
    SetLateDefaults();
  } else if (workingRequest == RequestDelete) {
    deleteDialogue();
    ExitProcedure();
  }

  OpenProcedureWindow();
  if (!recall_.empty()) {
    for (const ui::Control& c : window()->controls())
      for (Variable* v : recall_)
        if (c.variable == v) ui::AlertKey(*window(), c.number, ui::KeyCtrlQuote);
  }
  ProcedureSettings();

  if (workingRequest == RequestInsert) actionText = "Record will be Added";
  else if (workingRequest == RequestChange) actionText = "Record will be Changed";
  else actionText.clear();
  if (!actionText.empty()) ShowActionText();
}

void Form::deleteDialogue() {
  int warning = 32;
  int expected = ui::ButtonOk;
  for (;;) {
    if (StandardWarningNoText(warning) != expected) return;
    ownResponse = ResponseCancelled;
    int result;
    {
      WaitCursor wait;
      result = DeleteRecord();
    }
    if (result == 0) {
      ownResponse = ResponseCompleted;
      return;
    }
    warning = 18;
    expected = ui::ButtonYes;
  }
}

void Form::PrimeNewRecord() {
  SetDefaults();
  takeSavedCopy();
  if (!numberKey_) return;
  for (;;) {
    for (int i = 0; i < kNumberingTries; ++i) {
      if (numberAndAdd()) return;
      if (ownResponse == ResponseCancelled) return;  // the numbering key could not be read
    }
    if (StandardWarningNoText(25) != ui::ButtonRetry) {
      ownResponse = ResponseCancelled;
      return;
    }
  }
}

// One try at numbering: the highest number + 1, then the add. False when the
// add failed (another station took the number meanwhile, or the file refused).
bool Form::numberAndAdd() {
  int rc = file_.setKeyOrder(*numberKey_);
  if (rc == 0) rc = file_.previous();
  Decimal number(1);
  if (rc == 0) {
    number = numberField_->number() + Decimal(1);
  } else if (rc != data::kRecordNotAvailable) {
    // The numbering key cannot be read: nothing is added and the form does
    // not open.
    SaveErrorState();
    StandardWarningWithText(35, routines_->displayName);
    ownResponse = ResponseCancelled;
    return false;
  }
  saved_.restore(file_);
  try {
    numberField_->setNumber(number);
  } catch (const std::exception&) {
    data::setError(data::kFileSystemError, file_.label(), "ADD", "", "the next number does not fit its field");
    return false;
  }
  takeSavedCopy();
  if (file_.add() != 0) return false;
  primed_ = file_.recordPointer();
  return true;
}

void Form::dropPrimedRecord() {
  if (primed_ == 0) return;
  const int64_t pointer = primed_;
  primed_ = 0;
  // Only the numbered record itself: re-read it and check it still carries
  // the number given at open before it goes.
  RecordCopy user(file_);
  int rc = file_.getByPointer(pointer);
  if (rc == 0 && numberField_ && numberField_->text() != saved_.value(file_.fieldOf(*numberField_)->index))
    rc = data::setError(data::kRecordNotAvailable, file_.label(), "DELETE");
  if (rc == 0) rc = file_.erase();
  if (rc != 0 && rc != data::kRecordNotFound) {
    SaveErrorState();
    StandardWarningWithText(17, routines_->displayName);
  }
  user.restore(file_);
}

void Form::CompleteForm() {
  if (requestAtEntry != RequestInsert && requestAtEntry != RequestChange) return;
  if (!recall_.empty()) recallCopy().take(file_);
  BeforeStore();

  if (requestAtEntry == RequestInsert) {
    int rc;
    if (primed_ != 0) {
      rc = PointAtRecord(file_, primed_);
      if (rc == 0) rc = file_.put();
    } else {
      rc = file_.add();
    }
    if (rc == 0) {
      ownResponse = ResponseCompleted;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    SaveErrorState();
    const data::Key* dup = rc == data::kDuplicateKey ? DuplicateKeyOf(file_, primed_) : nullptr;
    if (dup) StandardWarningWithText(24, file_.prefix() + ":" + dup->label());
    else StandardWarningNoText(14);
    selectFirstField();
    return;
  }

  for (;;) {
    ownResponse = ResponseCancelled;
    {
      WaitCursor wait;
      changed = recordChanged();
      writeResult = 0;
      if (changed) {
        // The write goes to the record the form opened on, also when another
        // read of the same file moved the current record meanwhile.
        if (opened_ != 0 && PointAtRecord(file_, opened_) != 0) writeResult = -1;
        if (writeResult == 0) writeResult = PutRecord();
        else {
          SaveErrorState();
          StandardWarningWithText(15, routines_->displayName);
          writeResult = 1;
        }
      }
    }
    if (writeResult == 0) {
      ownResponse = ResponseCompleted;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    if (writeResult == 2) {
      redisplayAndSelectFirst();
      return;
    }
    const int answer = StandardWarningNoText(16);
    if (answer == ui::ButtonYes) continue;
    if (answer == ui::ButtonNo) {
      ownResponse = ResponseCancelled;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    redisplayAndSelectFirst();
    return;
  }
}

void Form::CheckUnsavedChanges() {
  keepOpen = false;
  if (ownResponse == ResponseCompleted) return;
  const bool compares = compareOnChangeOnly_ ? workingRequest == RequestChange
                                             : workingRequest == RequestInsert || workingRequest == RequestChange;
  changed = compares && recordChanged();
  if (changed && unsaved_ == UnsavedChanges::Confirming) {
    if (StandardWarningNoText(23) != ui::ButtonYes) {
      selectFirstField();
      keepOpen = true;
    }
  } else if (changed && unsaved_ == UnsavedChanges::Saving) {
    const int answer = StandardWarningNoText(33);
    if (answer == ui::ButtonYes) {
      ui::PostEvent(*window(), ui::Event::Accepted, ok_);
      keepOpen = true;
    } else if (answer != ui::ButtonNo) {
      selectFirstField();
      keepOpen = true;
    }
  }
  if (!keepOpen && requestAtEntry == RequestInsert && ownResponse != ResponseCompleted) dropPrimedRecord();
}

void Form::RecallPreviousValue() {
  const ui::Control* c = window()->control(ui::FocusedControl());
  if (!c || !c->variable) return;
  for (Variable* v : recall_) {
    if (v != c->variable) continue;
    const RecordCopy& copy = recallCopy();
    if (copy.empty()) v->clear();
    else v->setText(copy.value(file_.fieldOf(*v)->index));
    ui::DisplayControls(*window(), c->number, c->number);
    return;
  }
}

int Form::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  switch (e) {
    case ui::Event::Completed:
      CompleteForm();
      return 0;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      CheckUnsavedChanges();
      return keepOpen ? 1 : 0;
    case ui::Event::AlertKey:
      if (!recall_.empty() && ui::CurrentKeyCode() == ui::KeyCtrlQuote) RecallPreviousValue();
      return 0;
    default:
      break;
  }
  if (control != 0) {
    for (int sheet : sheets_) {
      if (control == sheet && (e == ui::Event::Accepted || e == ui::Event::NewSelection ||
                               e == ui::Event::TabChanging || e == ui::Event::Selected)) {
        RefreshWindow();
        return 0;
      }
    }
    if (e == ui::Event::Accepted && control == ok_ && ok_ != 0) {
      if (requestAtEntry == RequestInsert || requestAtEntry == RequestChange) ui::SelectControl(*window(), 0);
      else ui::PostEvent(*window(), ui::Event::Completed);
      return 0;
    }
    if (e == ui::Event::Accepted && control == cancel_ && cancel_ != 0) {
      ownResponse = ResponseCancelled;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return 0;
    }
  }
  return 0;
}

}  // namespace tolve
