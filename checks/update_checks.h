#pragma once
// UpdateChecks: the form of one check or draft (the CHECKS buffer), called
// with Request::Insert, Request::Change or Request::Delete. A new check is numbered
// one above the highest check ID and stored as the form opens (cancelling
// takes it back); "Select Client" and "Post Monthly Draft" fill the check
// from the client chosen, and only from a client actually chosen: "Post
// Monthly Draft" makes it the client's monthly draft (its draft day and
// drafts left, no date until it is drawn), "Select Client" a check (none).
// OK says a number another check of the account holds, offering the next
// free one, and asks before a printed check's amount, number, payee or bank
// numbers change (default not); a check printed at another station while
// it was open is shown as stored, the user's typing named.
//
//   globals().ProcedureRequest = Request::Insert;
//   CallProcedure("UpdateChecks");   // Response::Completed: the check is stored
#include <string>

#include "checks/check_numbers.h"

#include "shell/form/form.h"

namespace tolve {

class UpdateChecks : public Form {
 public:
  UpdateChecks();

 protected:
  // The controls the check form handles, in a window laid out as a check; a
  // form without the client buttons leaves them 0 and never copies a client.
  struct Controls {
    int ok, cancel, firstName, help, monthlyAmount, amount, transit, account, checkNumber;
    int selectClient = 0, postMonthlyDraft = 0;
  };
  UpdateChecks(std::string name, const Controls& controls);

  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void SetDefaults() override;
  ui::AfterEvent HandleEvent() override;
  void CompleteForm() override;
  void KeepOwnChanges(const RecordCopy& mine) override;

 private:
  // The field (in CHECKS) differs from the record as the form opened on it.
  bool changedSinceOpen(const Variable& field) const;
  // A printed check's amount, number, payee or bank numbers differ from the
  // check as opened.
  bool printedPartsDiffer() const;
  // Saving such a change to a printed check: asked, default not.
  bool printedChangeConfirmed();
  // The check's number on no other check of its account, or the next free
  // one taken; false leaves the form open on the number.
  bool numberFreeOnAccount();
  std::string fieldPrompt(const Variable& field, const std::string& label) const;
  // The client the called procedure chose, from the MAIL buffer, into the
  // check; as the client's monthly draft or as a check.
  void copyClient(bool asDraft);

  Controls controls_;
};

}  // namespace tolve
