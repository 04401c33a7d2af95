#pragma once
// MonthlyDrafts: the monthly drafts (the records with a draft day) whose
// drafts-left count reads above 0, in six orders, tagged for printing (the tags are emptied each time
// the list opens); changed and deleted in the draft form, never added here.
// "Print Tagged Checks" asks the starting number and prints the tagged drafts.
//
//   CallProcedure("MonthlyDrafts");
#include "platform/data/record_file.h"
#include "shell/browse/browse.h"

namespace tolve {

class MonthlyDrafts : public Browse {
 public:
  MonthlyDrafts();

  // The drafts with drafts left: CHE:X2 read as a count above 0.
  static data::Filter DraftsLeftFilter();
};

}  // namespace tolve
