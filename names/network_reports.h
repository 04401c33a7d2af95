#pragma once
// The distributor network's list reports:
//   PrintGenealogy     the names by level (sponsor, then entry date, within a
//                      level) under a header per level; only the names tagged
//                      in the genealogy set when it holds any, else every name;
//   PrintUplineReport  a block per name marked as an upline, by level.
// Each runs the list-report skeleton (ReportDestination, the progress window,
// PrintPreview); nothing to print ends quietly with ResponseCancelled.
//
//   CallProcedure("PrintGenealogy");
#include "shell/reports/list_report.h"

namespace tolve {

class PrintGenealogy : public ListReport {
 public:
  PrintGenealogy();

 protected:
  report::ReportBindings ReportBindings() override;
};

class PrintUplineReport : public ListReport {
 public:
  PrintUplineReport();

 protected:
  report::ReportBindings ReportBindings() override;
};

}  // namespace tolve
