#pragma once
// UpdateChecks: the form of one check or draft (the CHECKS buffer), called
// with RequestInsert, RequestChange or RequestDelete. A new check is numbered
// one above the highest check ID and stored as the form opens (cancelling
// takes it back); "Select Client" and "Post Monthly Draft" fill the check
// from the client chosen, and only from a client actually chosen.
//
//   globals().ProcedureRequest = RequestInsert;
//   CallProcedure("UpdateChecks");   // ResponseCompleted: the check is stored
#include "shell/form/form.h"

namespace tolve {

class UpdateChecks : public Form {
 public:
  UpdateChecks();

 protected:
  ui::Bindings Bindings() override;
  void PrepareProcedure() override;
  void SetDefaults() override;
  int HandleEvent() override;

 private:
  // The client the called procedure chose, from the MAIL buffer, into the check.
  void copyClient();
};

}  // namespace tolve
