#pragma once
// PrintTaggedChecks: prints on check stock every check tagged in the list of
// checks to print (tag set 25) that is not yet printed, in the order of the
// payers' last names, one face per check: the check, the client's mailing
// copy and the payee copy, with the MICR line on the check and the payee copy.
//
// A check counts as printed only once its page reached the printer or the
// file: then it is re-read, marked "Y", its drafts left lowered by one (when
// not zero), given the MICR symbols and today's date when it has none, and
// written. A preview closed unprinted, a cancelled dialog or a failed job
// change nothing. Two stations printing at once: each check is claimed before
// its page is made, and one that another run holds, or that is printed by
// now, is skipped. Checks the bank could not read (see ComposeCheckLines) are
// not printed; they, and checks whose write-back failed, are named after the
// run (see CheckFaceReport).
//
//   CallProcedure("PrintTaggedChecks");
#include <string>

#include "checks/check_face_report.h"

namespace tolve {

class PrintTaggedChecks : public CheckFaceReport {
 public:
  PrintTaggedChecks();

 protected:
  bool StillToPrint() override;
  std::string PrepareFace() override;
  std::string RecordName() const override;
  bool WriteBackPrinted() override;

 private:
  // The check's defaults for printing (in the buffer).
  static void setPrintDefaults();
};

}  // namespace tolve
