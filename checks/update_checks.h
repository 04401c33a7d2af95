#pragma once
// UpdateChecks: the form of one check or draft (the CHECKS buffer), called
// with Request::Insert, Request::Change or Request::Delete. A new check is numbered
// one above the highest check ID and stored as the form opens (cancelling
// takes it back); "Select Client" and "Post Monthly Draft" fill the check
// from the client chosen, and only from a client actually chosen: "Post
// Monthly Draft" makes it the client's monthly draft (its draft day and
// drafts left), "Select Client" a check (none).
//
//   globals().ProcedureRequest = Request::Insert;
//   CallProcedure("UpdateChecks");   // Response::Completed: the check is stored
#include <string>

#include "shell/form/form.h"

namespace tolve {

class UpdateChecks : public Form {
 public:
  UpdateChecks();

 protected:
  // The controls the check form handles, in a window laid out as a check; a
  // form without the client buttons leaves them 0 and never copies a client.
  struct Controls {
    int ok, cancel, firstName, help, monthlyAmount, amount, transit;
    int selectClient = 0, postMonthlyDraft = 0;
    int checkNumber = 0;  // with the amount, what a user fills once a client is chosen
  };
  UpdateChecks(std::string name, const Controls& controls);

  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void SetDefaults() override;
  ui::AfterEvent HandleEvent() override;

 private:
  // The client the called procedure chose, from the MAIL buffer, into the
  // check; as the client's monthly draft or as a check.
  void copyClient(bool asDraft);

  Controls controls_;
};

}  // namespace tolve
