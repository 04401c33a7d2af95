#pragma once
// UpdateChecks2: the draft form, the check form of one monthly draft with its
// draft day and drafts left, called by the drafts list with Request::Change or
// Request::Delete. It copies no client: drafts are entered as checks. Its
// controls keep their design places and sizes when the window is resized.
// "Cancel" throws the typing away without a question; the close box asks.
#include "checks/update_checks.h"

namespace tolve {

class UpdateChecks2 : public UpdateChecks {
 public:
  UpdateChecks2();
};

}  // namespace tolve
