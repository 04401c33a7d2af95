#pragma once
// PrintedChecks: the check register, the checks marked printed ("Y") in six
// orders with thumb stops, tagged in tag set 2 (emptied each time the register
// opens), shown all or tagged only, searched by example; a check is opened or
// deleted in the check form, never added here. The tagged checks are
// reprinted or listed in the register report.
//
//   CallProcedure("PrintedChecks");
#include "shell/browse/browse.h"

namespace tolve {

class PrintedChecks : public Browse {
 public:
  PrintedChecks();

  // The printed checks: a printed flag of "Y".
  static data::Filter PrintedFilter();

 protected:
  std::unique_ptr<ui::Window> LoadProcedureWindow() override;
};

}  // namespace tolve
