#pragma once
// ClearBlankCheckNumbers: the process that sets every blank check's number to
// "0" (in the order of the check-number key; checks without a number are not
// in that key and stay as they are), run by the main window's toolbar before
// the blank-check list opens.
#include "shell/process/process.h"

namespace tolve {

class ClearBlankCheckNumbers : public Process {
 public:
  ClearBlankCheckNumbers();

 protected:
  int ProcessRecord() override;
};

}  // namespace tolve
