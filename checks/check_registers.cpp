#include "checks/check_registers.h"

#include "checks/printed_checks.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

// Both registers measure their progress against this many records read.
constexpr int64_t kRegisterEstimate = 500;

// Drafts with a count left other than 0 (a negative one included).
data::Filter draftsLeftFilter() {
  data::Filter f;
  f.predicate = [] { return CountOfText(CHECKS.DraftsLeft.text()) != 0; };
  return f;
}

report::ReportBindings registerBindings() {
  report::ReportBindings b;
  for (const data::Field& f : CHECKS.fields()) b.byLabel.emplace_back("CHE:" + f.label, f.variable);
  return b;
}

}  // namespace

PrintCheckRegister::PrintCheckRegister() : ListReport("PrintCheckRegister", CHECKS) {
  setOrder(&CHECKS.KeyCheckDate);
  setBlankKeysFirst();
  setFilter(PrintedChecks::PrintedFilter());
  setRecordTest(RecordTest::Tagged, PrintedChecksTagTable);
  setTotal(Total::Constant, kRegisterEstimate);
}

report::ReportBindings PrintCheckRegister::ReportBindings() { return registerBindings(); }

PrintDraftsRegister::PrintDraftsRegister() : ListReport("PrintDraftsRegister", CHECKS) {
  setOrder(&CHECKS.KeyCheckDate);
  setBlankKeysFirst();
  setFilter(draftsLeftFilter());
  setRecordTest(RecordTest::Tagged, DraftsTagTable);
  setTotal(Total::Constant, kRegisterEstimate);
}

report::ReportBindings PrintDraftsRegister::ReportBindings() { return registerBindings(); }

}  // namespace tolve
