#pragma once
// UpdateMAIL: the form of one names record (the MAIL buffer), called with
// RequestInsert, RequestChange or RequestDelete.
#include "shell/dictionary/dictionary.h"
#include "shell/form/form.h"

namespace tolve {

class UpdateMAIL : public Form {
 public:
  enum Control : int {
    kSheet = 1, kFirstName = 5, kDialCell = 37, kDialFax = 38, kDialHome = 39, kDialBeeper = 40, kDialWork = 41,
    kMoreNotes = 45, kWebSite = 49, kAddlNotes = 51, kSendEmail = 52, kIdNumber = 56, kBankInformation = 59,
    kSponsorCopy = 79, kOk = 83, kCancel = 84, kHelp = 85, kAreaCodes = 86, kZipLookup = 88
  };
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
