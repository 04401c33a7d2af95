#pragma once
// UpdateMAIL: the form of one names record (the MAIL buffer), called with
// Request::Insert, Request::Change or Request::Delete.
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"

namespace tolve {

class UpdateMAIL : public Form {
 public:
  UpdateMAIL();

 protected:
  void SetDefaults() override;
  void SetLateDefaults() override;
  void BeforeStore() override;
  void ProcedureSettings() override;
  void CompleteForm() override;
  int HandleEvent() override;

 private:
  void recomputeMoreNotes();
  void copySponsor();
};

}  // namespace tolve
