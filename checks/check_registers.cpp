/*
 * Builds two list reports over CHECKS that differ in name, filter and tag set. The base
 * constructor sets the order and progress measure first, then each derived constructor adds its
 * filter and record test. While the report runs, WalkRecord fills paidTo_ for the record in the
 * buffer, and the bindings let the report read it by label.
 */
#include "checks/check_registers.h"

#include "checks/printed_checks.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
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

}  // namespace

CheckRegisterReport::CheckRegisterReport(std::string name) : ListReport(std::move(name), CHECKS) {
  setOrder(&CHECKS.KeyCheckDate);
  setBlankKeysFirst();
  setTotal(Total::Constant, kRegisterEstimate);
}

report::ReportBindings CheckRegisterReport::ReportBindings() {
  report::ReportBindings b;
  // Labels gain the file's prefix, so a field labelled X2 is bound as "CHE:X2". The bindings hold
  // addresses, so paidTo_ has to live as long as they are used.
  for (const data::Field& f : CHECKS.fields()) b.byLabel.emplace_back("CHE:" + f.label, f.variable);
  b.byLabel.emplace_back("PaidTo", &paidTo_);
  return b;
}

bool CheckRegisterReport::WalkRecord() {
  // Set before the base class walks the record, or it would still hold the previous record's
  // payee.
  paidTo_ = text::isBlank(CHECKS.PayTo.value()) ? globals().CheckPayeeName.value() : CHECKS.PayTo.value();
  return ListReport::WalkRecord();
}

PrintCheckRegister::PrintCheckRegister() : CheckRegisterReport("PrintCheckRegister") {
  setFilter(PrintedChecks::PrintedFilter());
  setRecordTest(RecordTest::Tagged, PrintedChecksTagTable);
}

PrintDraftsRegister::PrintDraftsRegister() : CheckRegisterReport("PrintDraftsRegister") {
  setFilter(draftsLeftFilter());
  setRecordTest(RecordTest::Tagged, DraftsTagTable);
}

}  // namespace tolve
