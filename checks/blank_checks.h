#pragma once
// PrintBlankCkeckBrowse: the checks printed complete on blank stock (BLANK),
// in the file's own order (first tab), by last name or by company name, with
// a typed locator on the last two. Its buttons add, copy, change and delete
// through UpdateChecks1, number the checks (StartingCheckNumber) and print
// them all three or one to a page; after the three-up print the list closes.
//
//   CallProcedure("PrintBlankCkeckBrowse");
#include "shell/browse/browse.h"

namespace tolve {

class PrintBlankCkeckBrowse : public Browse {
 public:
  PrintBlankCkeckBrowse();

 protected:
  ui::AfterEvent HandleEvent() override;
};

}  // namespace tolve
