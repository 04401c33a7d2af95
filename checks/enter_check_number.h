#pragma once
// EnterCheckNumber: asks the number the first tagged draft is to take (kept
// in globals().LastCheckNumber, shown as it stands) and prints the tagged
// drafts from it, out of sight while they print, then closes. A number that is blank, zero or not digits is refused
// with a message: such a draft could not be numbered nor counted down.
//
//   CallProcedure("EnterCheckNumber");   // from the drafts list
#include "shell/frame/procedure.h"

namespace tolve {

class EnterCheckNumber : public PlainWindow {
 public:
  EnterCheckNumber();

  // Whether `typed` can number a draft: digits only (leading zeros kept),
  // after trimming blanks, and not all zeros.
  static bool IsStartingNumber(std::string_view typed);

 protected:
  ui::Bindings Bindings() override;
};

}  // namespace tolve
