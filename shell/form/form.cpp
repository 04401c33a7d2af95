#include "shell/form/form.h"

#include <algorithm>
#include <map>

#include "platform/data/error.h"
#include "platform/data/key_guard.h"
#include "platform/ui/keys.h"
#include "platform/values/text.h"
#include "shell/bank/routing_number.h"
#include "shell/claims/claims.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/run_state.h"
#include "shell/frame/bind_fields.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

// Protected values this station's key does not open show blank: the user is
// told which, and why, and that they are kept as stored.
void tellUnreadableSecrets(data::RecordFile& file) {
  std::string fields;
  for (const data::Field& f : file.fields())
    if (f.isProtected && file.secretUnreadable(*f.variable)) fields += (fields.empty() ? "" : ", ") + f.label;
  if (fields.empty()) return;
  ui::ShowMessage("The protected fields " + fields + " of this record cannot be read. " +
                      data::protectedUnreadableReason() +
                      " They are shown blank and kept as they are stored unless you type new values.",
                  "", ui::IconExclamation, ui::ButtonOk);
}

constexpr int kNumberingTries = 3;
// Seconds an add waits for another station to finish writing the file.
constexpr int kAddTransactionSeconds = 2;

// The last completed record of each form offering Ctrl+' recall, by form name.
struct RecallCopies : std::map<std::string, RecordCopy> {};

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

void Form::setRecallFields(std::vector<Variable*> fields) { recall_ = std::move(fields); }

RecordCopy& Form::recallCopy() {
  // Kept by the run for each form: blank until the form first completes.
  return runState<RecallCopies>()[name()];
}

std::unique_ptr<ui::Window> Form::LoadProcedureWindow() {
  auto w = Procedure::LoadProcedureWindow();
  BindFileFields(*w, file_);
  return w;
}

WriteResult Form::PutRecord() {
  if (!keepOwnChanges_) return PutRecordOf(*routines_, recall_.empty() ? 0 : 1);
  const RecordCopy mine(file_);
  const WriteResult result = PutRecordOf(*routines_, recall_.empty() ? 0 : 1);
  if (result == WriteResult::ChangedElsewhere) KeepOwnChanges(mine);
  return result;
}

void Form::KeepOwnChanges(const RecordCopy& mine) {
  for (const data::Field& f : file_.fields()) {
    if (f.kind == data::FieldKind::Blob) continue;
    const std::string own = mine.value(f.index);
    if (own != saved_.value(f.index)) f.variable->setText(own);
  }
}

bool Form::recordChanged() const { return saved_.differs(file_); }

void Form::selectFirstField() { ui::SelectControl(*window(), first_); }

void Form::FocusAfterCall(int button, Request request, Response response) {
  if (request != Request::Select || response != Response::Completed) return;
  ui::Window& w = *window();
  std::vector<int> candidates = toFill_;
  if (candidates.empty()) {
    const std::vector<int> order = w.order();
    const auto at = std::find(order.begin(), order.end(), button);
    candidates.assign(at == order.end() ? at : at + 1, order.end());
    candidates.insert(candidates.end(), order.begin(), at);
  }
  for (const int n : candidates) {
    const ui::Control* c = w.control(n);
    if (!c || c->kind != ui::ControlKind::Entry || !c->variable || !w.isUsable(n)) continue;
    const bool skipped = std::any_of(c->attributes.begin(), c->attributes.end(),
                                     [](const ui::Attribute& a) { return a.name == "SKIP"; });
    if (skipped || w.propertyInt(n, ui::PropReadOnly) != 0) continue;
    if (c->variable->isBlankOrZero()) {
      ui::SelectControl(w, n);
      return;
    }
  }
  if (ok_ != 0) ui::SelectControl(w, ok_);
}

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

  if (workingRequest == Request::Insert) {
    ownResponse = Response::Completed;
    PrimeNewRecord();
    if (ownResponse == Response::Cancelled) ExitProcedure();
    ownResponse = Response::Cancelled;
    SetLateDefaults();
  } else if (workingRequest == Request::Delete) {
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
  if (workingRequest == Request::Change) tellUnreadableSecrets(file_);

  if (workingRequest == Request::Insert)
    actionText = "Record will be Added";
  else if (workingRequest == Request::Change)
    actionText = "Record will be Changed";
  else
    actionText.clear();
  if (!actionText.empty()) ShowActionText();
}

void Form::ShowActionText() {
  const std::string& title = workingRequest == Request::Insert ? insertTitle_ : changeTitle_;
  if (!title.empty()) ui::SetProperty(*window(), 0, ui::PropText, title);
}

void Form::deleteDialogue() {
  Warning warning = Warning::ConfirmDelete;
  int expected = ui::ButtonOk;
  for (;;) {
    if (StandardWarningNoText(warning) != expected) return;
    ownResponse = Response::Cancelled;
    WriteResult result;
    {
      WaitCursor wait;
      result = DeleteRecord();
    }
    if (result == WriteResult::Done) {
      ownResponse = Response::Completed;
      return;
    }
    if (result == WriteResult::HeldForPrinting) return;  // told: nothing to try again now
    warning = Warning::DeleteRetry;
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
      if (ownResponse == Response::Cancelled) return;  // the numbering key could not be read
    }
    if (StandardWarningNoText(Warning::AutoIncrementError) != ui::ButtonRetry) {
      ownResponse = Response::Cancelled;
      return;
    }
  }
}

// One try at numbering: the highest number + 1, then the add. False when the
// add failed (the file stayed held by another station, or refused the add).
// The highest is read holding the file, so no other station can take that
// number before the add; the record need not wait for the disk: the save
// syncs it with the user's input, and a power failure before then loses only
// what Cancel would remove.
bool Form::numberAndAdd() {
  data::UnsyncedWrites holding(file_);
  if (file_.lock(kAddTransactionSeconds) != 0) return false;
  // The numbers that stations no longer running took and never saved are free again.
  DropAbandonedNumberedRecords(file_);
  int rc = file_.setKeyOrder(*numberKey_);
  if (rc == 0) rc = file_.previous();
  Decimal number(1);
  if (rc == 0) {
    number = numberField_->number() + Decimal(1);
  } else if (rc != data::kRecordNotAvailable) {
    // The numbering key cannot be read: nothing is added and the form does
    // not open.
    SaveErrorState();
    file_.unlock();
    StandardWarningWithText(Warning::RecordRetrievalError, routines_->displayName);
    ownResponse = Response::Cancelled;
    return false;
  }
  saved_.restore(file_);
  bool fits = true;
  try {
    numberField_->setNumber(number);
  } catch (const std::exception&) {
    fits = false;
  }
  if (!fits) {
    file_.unlock();
    const data::Field* field = file_.fieldOf(*numberField_);
    data::setError(data::kFileSystemError, file_.label(), "ADD", "",
                   "the next number does not fit its field " + file_.prefix() + ":" + (field ? field->label : ""));
    return false;
  }
  takeSavedCopy();
  if (file_.add() != 0) {
    // The add's error is the one to show, not the release's.
    const int code = data::errorCode();
    const std::string op = data::errorOperation(), fc = data::fileErrorCode(), ft = data::fileErrorText();
    file_.unlock();
    data::setError(code, file_.label(), op, fc, ft);
    return false;
  }
  const int64_t added = file_.recordPointer();
  if (file_.unlock() != 0) return false;
  primed_ = added;
  // Held while the form is open: left behind by a station that ends, it goes.
  HoldNumberedRecord(file_, added);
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
  if (rc == 0) {
    data::UnsyncedWrites holding(file_);  // as unsaved as the add it undoes
    rc = file_.erase();
  }
  if (rc != 0 && rc != data::kRecordNotFound) {
    SaveErrorState();
    StandardWarningWithText(Warning::DeleteError, routines_->displayName);
  } else {
    ReleaseNumberedRecord(file_, pointer);
  }
  user.restore(file_);
}

int64_t Form::ownRecord() const { return requestAtEntry == Request::Change ? opened_ : primed_; }

void Form::CompleteForm() {
  if (requestAtEntry != Request::Insert && requestAtEntry != Request::Change) {
    // The caller stores what was typed in its buffer.
    if (closesWithoutRequest_) closeWithResponse(Response::Cancelled);
    return;
  }
  if (!recall_.empty()) recallCopy().take(file_);
  BeforeStore();

  if (requestAtEntry == Request::Insert) {
    // The new record and what is stored with it stand or fall together (in the
    // caller's transaction when one is under way).
    // The numbered record is let go before it is saved: a station ending in
    // between leaves it as it is, never taken away once saved.
    if (primed_ != 0) ReleaseNumberedRecord(file_, primed_);
    const bool transaction = routines_->transaction && !data::inTransaction();
    int rc = transaction ? data::logout(kAddTransactionSeconds, {&file_}) : 0;
    if (rc == 0) {
      if (primed_ != 0) {
        rc = PointAtRecord(file_, primed_);
        if (rc == 0) rc = file_.put();
      } else {
        rc = file_.add();
      }
    }
    if (rc == 0) rc = StoreWithNewRecord();
    if (rc == 0 && transaction) rc = data::commit();
    if (rc == 0) {
      ownResponse = Response::Completed;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    SaveErrorState();
    if (primed_ != 0) HoldNumberedRecord(file_, primed_);  // still unsaved
    const data::Key* dup = rc == data::kDuplicateKey ? DuplicateKeyOf(file_, primed_) : nullptr;
    if (dup)
      StandardWarningWithText(Warning::DuplicateKey, file_.prefix() + ":" + dup->label());
    else
      StandardWarningNoText(Warning::InsertError);
    selectFirstField();
    return;
  }

  for (;;) {
    ownResponse = Response::Cancelled;
    {
      WaitCursor wait;
      changed = recordChanged();
      writeResult = WriteResult::Done;
      if (changed) {
        // The write goes to the record the form opened on, also when another
        // read of the same file moved the current record meanwhile.
        if (opened_ == 0 || PointAtRecord(file_, opened_) == 0) {
          writeResult = PutRecord();
        } else {
          SaveErrorState();
          StandardWarningWithText(Warning::UpdateError, routines_->displayName);
          writeResult = WriteResult::Failed;
        }
      }
    }
    if (writeResult == WriteResult::Done) {
      ownResponse = Response::Completed;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    if (writeResult == WriteResult::ChangedElsewhere || writeResult == WriteResult::HeldForPrinting) {
      redisplayAndSelectFirst();  // the user's values stay, to be saved again
      return;
    }
    const int answer = StandardWarningNoText(Warning::ChangeRetry);
    if (answer == ui::ButtonYes) continue;
    if (answer == ui::ButtonNo) {
      ownResponse = Response::Cancelled;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return;
    }
    redisplayAndSelectFirst();
    return;
  }
}

void Form::CheckUnsavedChanges() {
  keepOpen = false;
  if (ownResponse == Response::Completed) return;
  const bool compares = compareOnChangeOnly_ ? workingRequest == Request::Change
                                             : workingRequest == Request::Insert || workingRequest == Request::Change;
  changed = compares && recordChanged() && !(cancelPressed_ && !cancelAsks_);
  cancelPressed_ = false;
  if (changed && unsaved_ == UnsavedChanges::Confirming) {
    if (StandardWarningNoText(Warning::ConfirmCancel) != ui::ButtonYes) {
      selectFirstField();
      keepOpen = true;
    }
  } else if (changed && unsaved_ == UnsavedChanges::Saving) {
    const int answer = StandardWarningNoText(Warning::SaveChanges);
    if (answer == ui::ButtonYes) {
      ui::PostEvent(*window(), ui::Event::Accepted, ok_);
      keepOpen = true;
    } else if (answer != ui::ButtonNo) {
      selectFirstField();
      keepOpen = true;
    }
  }
  if (!keepOpen && requestAtEntry == Request::Insert && ownResponse != Response::Completed) dropPrimedRecord();
}

void Form::RecallPreviousValue() {
  const ui::Control* c = window()->control(ui::FocusedControl());
  if (!c || !c->variable) return;
  for (Variable* v : recall_) {
    if (v != c->variable) continue;
    const RecordCopy& copy = recallCopy();
    if (copy.empty())
      v->clear();
    else
      v->setText(copy.value(file_.fieldOf(*v)->index));
    ui::DisplayControls(*window(), c->number, c->number);
    return;
  }
}

bool Form::routingNumberAccepted(int control) {
  const ui::Control* entry = window()->control(control);
  return !entry || !entry->variable || RoutingNumberAccepted(*window(), control, entry->variable->text());
}

bool Form::accountNumberAccepted() {
  const ui::Control* account = accountEntry_ ? window()->control(accountEntry_) : nullptr;
  if (!account || !account->variable) return true;
  for (int entry : routingEntries_) {
    const ui::Control* transit = window()->control(entry);
    if (transit && transit->variable &&
        !AccountNumberAccepted(*window(), accountEntry_, account->variable->text(), transit->variable->text()))
      return false;
  }
  return true;
}

ui::AfterEvent Form::HandleEvent() {
  const ui::Event e = ui::CurrentEvent();
  const int control = ui::CurrentEventControl();
  switch (e) {
    case ui::Event::Completed:
      CompleteForm();
      return ui::AfterEvent::CarryOutDefault;
    case ui::Event::CloseWindow:
    case ui::Event::CloseDown:
      CheckUnsavedChanges();
      return keepOpen ? ui::AfterEvent::SkipDefault : ui::AfterEvent::CarryOutDefault;
    case ui::Event::AlertKey:
      if (!recall_.empty() && ui::CurrentKeyCode() == ui::KeyCtrlQuote) RecallPreviousValue();
      return ui::AfterEvent::CarryOutDefault;
    default:
      break;
  }
  if (control != 0) {
    for (int sheet : sheets_) {
      if (control == sheet && (e == ui::Event::Accepted || e == ui::Event::NewSelection ||
                               e == ui::Event::TabChanging || e == ui::Event::Selected)) {
        RefreshWindow();
        return ui::AfterEvent::CarryOutDefault;
      }
    }
    if (e == ui::Event::Accepted &&
        std::find(routingEntries_.begin(), routingEntries_.end(), control) != routingEntries_.end()) {
      routingNumberAccepted(control);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (e == ui::Event::Accepted && control == ok_ && ok_ != 0) {
      // Also where OK stores nothing itself: what was typed goes to the caller.
      for (int entry : routingEntries_)
        if (!routingNumberAccepted(entry)) return ui::AfterEvent::CarryOutDefault;
      if (!accountNumberAccepted()) return ui::AfterEvent::CarryOutDefault;
      if (requestAtEntry == Request::Insert || requestAtEntry == Request::Change)
        ui::SelectControl(*window(), 0);
      else
        ui::PostEvent(*window(), ui::Event::Completed);
      return ui::AfterEvent::CarryOutDefault;
    }
    if (e == ui::Event::Accepted && control == cancel_ && cancel_ != 0) {
      ownResponse = Response::Cancelled;
      cancelPressed_ = true;
      ui::PostEvent(*window(), ui::Event::CloseWindow);
      return ui::AfterEvent::CarryOutDefault;
    }
  }
  return ui::AfterEvent::CarryOutDefault;
}

}  // namespace tolve
