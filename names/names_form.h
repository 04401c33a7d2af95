#pragma once
// NamesForm: the form skeleton as every form of one whole names record uses
// it (UpdateMAIL, UpdateContacts, UpdateAppointments). It promises:
//  - a new record starts with the usual phone captions and no letters blob,
//    dated today after the saved copy (so closing it untouched still asks);
//  - every save stamps MAI:AccessDate with today;
//  - the status bar says "Adding a MAIL Record" or "Changing a MAIL Record";
//  - a save that finds the record changed by another station puts this
//    user's changed fields back on top of that station's version, so that
//    saving again loses neither;
//  - the "More Notes" box only shows whether additional notes exist, and the
//    "Add'l Notes" button edits them with the record;
//  - the upline's level counters follow a name that leaves its sponsor: given
//    another sponsor, it and its own downline move from the old upline's
//    counters to the new one's; deleted, they leave the old one's. A new name
//    (a copy too) starts with no downline of its own.
//
//   class UpdateMAIL : public NamesForm {
//     UpdateMAIL() : NamesForm("UpdateMAIL") { setNotesControls(kMoreNotes, kAddlNotes); ... }
//   };
#include <array>
#include <string>

#include "platform/values/decimal.h"
#include "shell/form/form.h"

namespace tolve {

class NamesForm : public Form {
 public:
  explicit NamesForm(std::string name);

 protected:
  // The "More Notes" box and the "Add'l Notes" button (0: none).
  void setNotesControls(int moreNotes, int addlNotes) {
    moreNotes_ = moreNotes;
    addlNotes_ = addlNotes;
  }

  void SetDefaults() override;
  void SetLateDefaults() override;
  void BeforeStore() override;
  void ProcedureSettings() override;
  ui::AfterEvent HandleEvent() override;
  WriteResult PutRecord() override;
  WriteResult DeleteRecord() override;

 private:
  void recomputeMoreNotes();
  // After a write or a delete: the name with its own counters `own` left the
  // upline of `from` and joined that of `to` (either may be blank).
  void moveCounters(const std::string& from, const std::string& to, const std::array<Decimal, 10>& own,
                    const char* done);
  int moreNotes_ = 0, addlNotes_ = 0;
};

}  // namespace tolve
