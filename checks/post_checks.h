#pragma once
// PostChecks: the checks waiting to be printed (every check not marked "Y")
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
  enum Control : int {
    kSheet = 1, kFirstNameEntry = 4, kLastNameEntry = 7, kCompanyNameEntry = 10, kStateEntry = 14,
    kCheckNumberEntry = 17, kList = 19, kTotal = 21, kPrintTagged = 39, kPrintAll = 40, kTag = 41, kUntag = 42,
    kTagAll = 43, kUntagAll = 44, kInsert = 45, kChange = 46, kDelete = 47, kHelp = 48, kClose = 49
  };
  PostChecks();

  // The checks not yet printed: any printed flag other than "Y".
  static data::Filter UnprintedFilter();

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
  ui::Bindings Bindings() override;
  int HandleEvent() override;

 private:
  void computeTotal();

  // Wider than one amount: the total of many checks.
  DecimalVariable total_{15, 2};
};

}  // namespace tolve
