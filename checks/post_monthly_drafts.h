#pragma once
// PostMonthlyDrafts: the clients with a draft day (above 0), for the check
// form to make a check their monthly draft. Called with Request::Select; leaves
// the chosen client, re-read, in the MAIL buffer with Response::Completed.
// Typed digits locate the draft day; "&Insert" adds a client through the
// names form.
//
//   globals().ProcedureRequest = Request::Select;
//   CallProcedure("PostMonthlyDrafts");
#include "platform/data/record_file.h"
#include "shell/browse/browse.h"

namespace tolve {

class PostMonthlyDrafts : public SelectBrowse {
 public:
  PostMonthlyDrafts();

  // The clients with a draft day above 0.
  static data::Filter DraftClientsFilter();
};

}  // namespace tolve
