#pragma once
// The form skeleton: one record of one data file (with its memos) in a window,
// added, changed or deleted as the caller asks through ProcedureRequest.
//
//   namespace ctl = win::UpdateZip;  // windows/UpdateZip.h, from the structure
//
//   class UpdateZip : public Form {
//    public:
//     UpdateZip() : Form("UpdateZip", ZIP) {
//       setButtons(ctl::OK, ctl::Cancel);
//       setFirstField(ctl::ZIP_City);
//       setUnsavedChanges(UnsavedChanges::Silent);
//       setRecallFields({&ZIP.City, &ZIP.State, &ZIP.Zip});
//     }
//   };
//
// Controls whose USE names a field of the form's file ("ZIP:City") are bound to
// that field; a form binds its other variables through Bindings() by label.
//
// Requests:
//  - Request::Insert: PrimeNewRecord (defaults; an auto-numbered form adds the
//    record at once so its number is taken), then OK adds (or rewrites the
//    numbered record). A duplicate on a unique key shows warning 24 with the
//    key's label and keeps the form open with the user's input. The numbered
//    record's add (and its delete when the insert is abandoned) waits for no
//    disk: OK's write, synced, makes it durable with the user's input, so a
//    save waits for the disk once and has returned only when on disk. The
//    numbered record goes on every way of leaving without saving (Cancel, the
//    close box, Esc, an answer No); one its station left when it ended
//    (killed, crashed) goes at the next numbering of the file or the next start.
//  - Request::Change: OK writes through the file's Put routine when the record
//    or a memo differs from the copy taken at open.
//  - Request::Delete: no window; warning 32 asks, the file's Delete routine
//    deletes (warning 18 offers to try again).
//  - no request: the form edits the buffer in place and writes nothing (a
//    form declaring closesOnOkWithoutRequest() closes on OK, keeping what
//    was typed, with Response::Cancelled as its close box does).
// Closing runs CheckUnsavedChanges in the form's variant (Cancel too, unless
// the form declares cancelAsksNothing()).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/data/record_file.h"
#include "shell/frame/procedure.h"
#include "shell/writes/record_writes.h"

namespace tolve {

class Form : public Procedure {
 public:
  enum class UnsavedChanges {
    Confirming,  // Warning::ConfirmCancel: Yes closes without saving, No stays
    Saving,      // Warning::SaveChanges: Yes saves through OK, No closes, Cancel stays
    Silent,      // closes without asking
  };

  Form(std::string name, data::RecordFile& file);

  data::RecordFile& file() const { return file_; }

  // Form state, beside the frame's locals.
  bool keepOpen = false;
  bool changed = false;
  WriteResult writeResult = WriteResult::Done;
  std::string actionText;  // "Record will be Added" / "Record will be Changed"

 protected:
  // ---- Declarations (constructor) ----
  void setButtons(int okButton, int cancelButton);
  // The first field: selected when the form opens and after a rejected save.
  void setFirstField(int control);
  void setUnsavedChanges(UnsavedChanges variant) { unsaved_ = variant; }
  // Forms whose Cancel button throws the typing away without a question (the
  // close box still asks in the form's variant).
  void cancelAsksNothing() { cancelAsks_ = false; }
  // Auto-numbered forms: the record is added at open with the number one
  // above the highest of `key` (whose first component is `number`).
  void setAutoNumber(const data::Key& key, Variable& number);
  // Forms that offer Ctrl+' recall of the last completed record's values.
  void setRecallFields(std::vector<Variable*> fields);
  // The window's title for an insert and for a change ("Adding a Zip Record").
  void setTitles(std::string insert, std::string change) {
    insertTitle_ = std::move(insert);
    changeTitle_ = std::move(change);
  }
  // A tab sheet whose events refresh the window.
  void setTabSheet(int control) { sheets_.push_back(control); }
  // The notes form compares only on a change request when closing.
  void setCompareOnChangeOnly(bool v) { compareOnChangeOnly_ = v; }
  // Called with no request, OK closes the window (Response::Cancelled) and
  // leaves what was typed in the buffer for the caller to store.
  void closesOnOkWithoutRequest() { closesWithoutRequest_ = true; }
  // An entry of a bank routing (transit) number: one that is not nine digits
  // or fails its check digit is said when the entry is accepted (left, or
  // at OK) and selected again for correction; a blank one passes.
  void setRoutingNumberEntry(int control) { routingEntries_.push_back(control); }
  // The entry of the account number a check is drawn on: blank while the
  // routing entry holds a number, it is said at OK and selected again.
  void setAccountNumberEntry(int control) { accountEntry_ = control; }
  // When another station changed the record meanwhile, the fields this user
  // changed go back on top of the other station's version (re-read after
  // the warning), so that saving again loses neither station's work
  // (KeepOwnChanges says where a form departs).
  void keepOwnChangesOnConflict() { keepOwnChanges_ = true; }
  // The entries a user fills after a button filled the rest, in order.
  void setFieldsToFill(std::vector<int> entries) { toFill_ = std::move(entries); }

  // ---- Routines a form may depart in ----
  // The form's defaults for a new record (before the copy is taken).
  virtual void SetDefaults() {}
  // Defaults set after the copy: a new record then always counts as changed.
  virtual void SetLateDefaults() {}
  // Runs on EVENT:Completed before the record is stored (stamps).
  virtual void BeforeStore() {}
  // Runs right after a new record is written, in the same transaction: the
  // writes that must stand or fall with it. 0 keeps everything; an error code
  // (the current error saying why) undoes the add too, which is then reported
  // as failed, and the form stays open.
  virtual int StoreWithNewRecord() { return 0; }
  // Shows actionText where the form shows it (an action line, the status bar
  // or the title); by default the title declared by setTitles, else nothing.
  virtual void ShowActionText();

  virtual void PrimeNewRecord();
  virtual void CompleteForm();
  virtual void CheckUnsavedChanges();
  virtual void RecallPreviousValue();

  // After a conflict (keepOwnChangesOnConflict), with the other station's
  // version in the buffer and `mine` what this user was saving: puts the
  // fields this user changed back on top of it.
  virtual void KeepOwnChanges(const RecordCopy& mine);

  // The file's routines.
  virtual WriteResult PutRecord();
  virtual WriteResult DeleteRecord() { return DeleteRecordOf(*routines_); }

  // The frame.
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  void OpenProcedure() override;
  ui::AfterEvent HandleEvent() override;
  // A button that filled the form from another window (a call with
  // Request::Select that completed): the focus moves to the next field still
  // to fill (blank or zero), or to OK when none is left. The fields looked
  // at are those declared by setFieldsToFill, else every entry after the
  // button, on from the window's first.
  void FocusAfterCall(int button, Request request, Response response) override;

  // Helpers.
  bool recordChanged() const;  // record or a memo differs from the saved copy
  void takeSavedCopy() { saved_.take(file_); }
  const RecordCopy& savedCopy() const { return saved_; }
  void selectFirstField();
  void redisplayAndSelectFirst();
  int okButton() const { return ok_; }
  int64_t primedPointer() const { return primed_; }
  // The record this form writes: the one it opened on (change), the one it
  // added at open (auto-numbered insert); 0 for an insert not yet added.
  int64_t ownRecord() const;

 private:
  void deleteDialogue();
  bool routingNumberAccepted(int control);
  bool accountNumberAccepted();
  bool numberAndAdd();
  void dropPrimedRecord();
  RecordCopy& recallCopy();

  data::RecordFile& file_;
  const FileRoutines* routines_;
  UnsavedChanges unsaved_ = UnsavedChanges::Confirming;
  bool cancelAsks_ = true;
  bool cancelPressed_ = false;  // the close under way is the Cancel button's
  int ok_ = 0, cancel_ = 0, first_ = 1;
  std::vector<int> toFill_;
  const data::Key* numberKey_ = nullptr;
  Variable* numberField_ = nullptr;
  std::vector<Variable*> recall_;
  std::vector<int> sheets_;
  std::vector<int> routingEntries_;
  int accountEntry_ = 0;
  bool compareOnChangeOnly_ = false;
  bool keepOwnChanges_ = false;
  bool closesWithoutRequest_ = false;
  std::string insertTitle_, changeTitle_;
  RecordCopy saved_;
  int64_t primed_ = 0;  // the record an auto-numbered insert added at open
  int64_t opened_ = 0;  // the current record when the form opened (change)
};

}  // namespace tolve
