#pragma once
// PostChecks: the checks waiting to be printed (every check not marked "Y";
// no monthly draft, which prints from the drafts list)
// in six orders, with their exact total over the whole list whatever the
// order, tagging for printing (the tags are emptied each time the list
// opens), the check form's buttons and the two ways of printing.
//
//   CallProcedure("PostChecks");
#include "platform/values/variable.h"
#include "shell/browse/browse.h"

namespace tolve {

class PostChecks : public Browse {
 public:
  PostChecks();

  // The checks not yet printed: any printed flag other than "Y", no draft.
  static data::Filter UnprintedFilter();

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  ui::AfterEvent HandleEvent() override;

 private:
  void computeTotal();

  // Wider than one amount: the total of many checks.
  DecimalVariable total_{15, 2};
};

}  // namespace tolve
