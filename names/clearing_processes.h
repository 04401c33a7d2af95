#pragma once
// The names list's housekeeping, each a process over MAIL that closes at once
// (Response::Cancelled, nothing written) when it finds nothing to clear:
//   ClearOldAppointments  blanks the appointments dated before today (type,
//                         date, time, subject, AM, PM, notes), each written
//                         through PutMAILRecord;
//   ClearOldContacts      blanks the contacts whose day lies before today
//                         (follow-up, contact notes and letter; the day 0),
//                         keeping the contact results;
//   ClearUpline           blanks the upline mark of the marked names only.
//
//   CallProcedure("ClearOldContacts");
#include "shell/process/process.h"

namespace tolve {

class ClearOldAppointments : public Process {
 public:
  ClearOldAppointments();
  int ProcessRecord() override;
};

class ClearOldContacts : public Process {
 public:
  ClearOldContacts();
};

class ClearUpline : public Process {
 public:
  ClearUpline();

 protected:
  void PrepareProcedure() override;
};

}  // namespace tolve
