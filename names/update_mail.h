#pragma once
// UpdateMAIL: the form of one names record (the MAIL buffer), called with
// RequestInsert, RequestChange or RequestDelete.
#include <string>
#include <vector>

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
  int StoreWithNewRecord() override;

 private:
  void recomputeMoreNotes();
  void copySponsor();

  std::vector<std::string> counterReport_;  // the upline's counters found at their maximum
};

}  // namespace tolve
