#include "shell/writes/record_writes.h"

#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "shell/claims/claims.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/run_state.h"
#include "shell/warnings/standard_warning.h"

namespace tolve {

namespace {

constexpr int kTransactionSeconds = 2;

std::vector<FileRoutines> buildTable() {
  return {
      {&ZIP, "Zip", &ZIP.KeyCity, true},
      {&WEB, "Web", &WEB.KeySiteName, true},
      {&PAYEE, "Payee", &PAYEE.KeyPayTo, true},
      {&PASSWORD, "PassWord", &PASSWORD.KeySoftwareTitle, true},
      {&ORDERS, "ORDERS", &ORDERS.KeyFirstName, true},
      {&MAIL, "MAIL", &MAIL.KeyFirstName, true},
      {&INFORMAT, "Information", &INFORMAT.KeyInformationFile, true},
      {&INVENTOR, "INVENTOR", &INVENTOR.KeyItem, true},
      {&HELP, "Help", &HELP.KeyHelp, true},
      {&DYNALBLS, "DynaLbls", &DYNALBLS.LabelNameKey, true},
      {&CHECKS, "Checks", &CHECKS.KeyFirstName, true},
      {&CARDS, "Cards", &CARDS.KeyBusinessName, true},
      {&COMPANY, "COMPANY", &COMPANY.KeyCompany, true},
      {&BLANK, "Blank", &BLANK.KeyFirstName, true},
      {&AREACODE, "AreaCode", &AREACODE.KeyAreaCode, true},
      {&VEKFORM, "VEKForm", nullptr, false, false},
  };
}

// A delete or write that did not happen: the error kept (the transaction
// rolled back) and the warning shown.
WriteResult failed(Warning warning, std::string_view name, std::string_view extra = {}) {
  SaveErrorState();
  StandardWarning(warning, name, extra);
  return WriteResult::Failed;
}

// A record another station's run holds while it prints and posts it: the
// user is told, and nothing is written (the routine's transaction, whose
// write lock the look was made under, ended first). Looked for under that
// lock: a run that claims the record meanwhile reads it after this write.
bool heldForPrinting(const data::RecordFile& file, int64_t pointer, const char* change) {
  if (pointer == 0 || !HeldByAnotherRun(file, pointer)) return false;
  if (data::inTransaction()) data::rollback();
  ui::ShowMessage(std::string("This record is being printed at another station: it cannot be ") + change +
                      " until that printing has ended.|Try again once it has.",
                  "Record Being Printed", ui::IconExclamation, ui::ButtonOk);
  return true;
}

}  // namespace

StringVariable& SavedRecordPosition() {
  struct Saved {
    StringVariable position{512};
  };
  return runState<Saved>().position;
}

const std::vector<FileRoutines>& AllFileRoutines() {
  static const std::vector<FileRoutines> table = buildTable();
  return table;
}

const FileRoutines* RoutinesFor(const data::RecordFile& file) {
  for (const FileRoutines& r : AllFileRoutines())
    if (r.file == &file) return &r;
  return nullptr;
}

void PrepareEditOf(const FileRoutines&) {}

WriteResult DeleteRecordOf(const FileRoutines& r) {
  data::RecordFile& file = *r.file;
  // The record the caller read. Without one there is nothing to delete: a
  // position taken now would name whichever record happens to be first.
  const int64_t pointer = file.recordPointer();
  const std::string position = r.deleteKey ? file.position(*r.deleteKey) : file.recordPosition();
  if (r.transaction && data::logout(kTransactionSeconds, {&file}) != 0)
    return failed(Warning::TransactionFramingError, "Delete", r.displayName);
  if (heldForPrinting(file, pointer, "deleted")) return WriteResult::HeldForPrinting;
  // Re-read the record as it is on disk now, and delete it only when the
  // re-read found that very record. A file whose driver compares the record
  // on disk with the one read deletes the one read (or nothing).
  int rc = pointer == 0           ? data::setError(data::kRecordNotAvailable, file.label(), "DELETE")
           : r.rereadBeforeDelete ? file.reget(position)
                                  : 0;
  if (rc == 0 && file.recordPointer() != pointer)
    rc = data::setError(data::kRecordNotAvailable, file.label(), "DELETE");
  if (rc == 0) rc = file.erase();
  // A failed commit leaves the record there as well.
  if (rc == 0 && r.transaction) rc = data::commit();
  return rc == 0 ? WriteResult::Done : failed(Warning::DeleteError, r.displayName);
}

WriteResult PutRecordOf(const FileRoutines& r, int offerRecall) {
  data::RecordFile& file = *r.file;
  if (r.transaction && data::logout(kTransactionSeconds, {&file}) != 0)
    return failed(Warning::TransactionFramingError, "Update", r.displayName);
  if (heldForPrinting(file, file.recordPointer(), "changed")) return WriteResult::HeldForPrinting;
  SavedRecordPosition() = file.position();
  const std::string position = file.position();  // kept whole: the global is padded
  if (file.put() == 0) {
    // A failed commit: nothing was written.
    if (r.transaction && data::commit() != 0) return failed(Warning::UpdateError, r.displayName);
    return WriteResult::Done;
  }
  if (data::errorCode() != data::kRecordChanged) return failed(Warning::UpdateError, r.displayName);
  SaveErrorState();
  if (offerRecall != 0)
    StandardWarningNoText(Warning::RecordChangedElsewhere);
  else
    StandardWarningWithText(Warning::UpdateError, "Record Changed by Another Station");
  // Load the other station's version, watched again, so the next write
  // succeeds unless the record changes once more.
  file.watch();
  file.reget(position);
  return WriteResult::ChangedElsewhere;
}

#define TOLVE_FILE_ROUTINES(F)                                                                      \
  WriteResult Delete##F##Record() { return DeleteRecordOf(*RoutinesFor(F)); }                       \
  WriteResult Put##F##Record(int offerRecall) { return PutRecordOf(*RoutinesFor(F), offerRecall); } \
  void PrepareEdit##F() { PrepareEditOf(*RoutinesFor(F)); }
TOLVE_FOR_EACH_WRITTEN_FILE(TOLVE_FILE_ROUTINES)
#undef TOLVE_FILE_ROUTINES

// ---- Record buffers -----------------------------------------------------------

void RecordCopy::take(const data::RecordFile& file) {
  values_.clear();
  values_.reserve(file.fields().size());
  for (const data::Field& f : file.fields()) values_.push_back(f.variable->text());
}

void RecordCopy::restore(data::RecordFile& file) const {
  const auto& fields = file.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i < values_.size())
      fields[i].variable->setText(values_[i]);
    else
      fields[i].variable->clear();
  }
}

bool RecordCopy::differs(const data::RecordFile& file) const {
  const auto& fields = file.fields();
  if (values_.size() != fields.size()) return true;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].variable->text() != values_[i]) return true;
  return false;
}

std::string RecordCopy::value(int index) const {
  return index >= 0 && static_cast<size_t>(index) < values_.size() ? values_[static_cast<size_t>(index)]
                                                                   : std::string();
}

int PointAtRecord(data::RecordFile& file, int64_t pointer) {
  if (file.recordPointer() == pointer) return 0;
  RecordCopy keep(file);
  const int rc = file.getByPointer(pointer);
  keep.restore(file);
  return rc;
}

const data::Key* DuplicateKeyOf(data::RecordFile& file, int64_t self) {
  const int64_t current = file.recordPointer();
  RecordCopy keep(file);
  const data::Key* found = nullptr;
  for (data::Key* key : file.keys()) {
    if (!key->isUnique()) continue;
    if (key->isOptional()) {
      bool blank = true;
      for (const data::KeyComponent& c : key->components()) blank = blank && c.variable->isBlankOrZero();
      if (blank) continue;
    }
    keep.restore(file);
    if (file.get(*key) == 0 && file.recordPointer() != self) {
      found = key;
      break;
    }
  }
  if (current != 0 && file.recordPointer() != current) file.getByPointer(current);
  keep.restore(file);
  return found;
}

}  // namespace tolve
