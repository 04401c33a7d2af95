#include "checks/print_tagged_checks.h"

#include "platform/data/error.h"
#include "platform/values/date.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/tagging/tagging.h"

namespace tolve {

namespace {

// Checks not yet printed: a blank printed flag.
data::Filter notPrintedFilter() {
  data::Filter f;
  f.predicate = [] { return text::isBlank(CHECKS.Done.value()); };
  f.sql = CHECKS.column(CHECKS.Done) + " = ?";
  f.params.emplace_back(std::string());
  return f;
}

constexpr CheckFaceReport::Messages kMessages{
    .notPrintedTitle = "Checks Not Printed",
    .notPrinted = "These checks were not printed: their MICR line could not be made.",
    .notWrittenTitle = "Checks Not Marked Printed",
    .notWritten = "These checks were printed but could not be marked printed; they stay in the list of checks "
                  "to print.",
};

}  // namespace

PrintTaggedChecks::PrintTaggedChecks() : CheckFaceReport("PrintTaggedChecks", ChecksToPrintTagTable, kMessages) {
  setFilter(notPrintedFilter());
}

bool PrintTaggedChecks::StillToPrint() { return text::isBlank(CHECKS.Done.value()); }

std::string PrintTaggedChecks::PrepareFace() {
  setPrintDefaults();
  return {};
}

std::string PrintTaggedChecks::RecordName() const {
  std::string name = CheckFaceReport::RecordName();
  const std::string_view number = text::trim(CHECKS.CheckNumber.value());
  if (!number.empty()) name += " (check " + std::string(number) + ")";
  return name;
}

void PrintTaggedChecks::setPrintDefaults() {
  CHECKS.CkSign = "C";
  CHECKS.ANSign = "A";
  if (CHECKS.CheckDate.value() == 0) CHECKS.CheckDate = date::today();
}

bool PrintTaggedChecks::WriteBackPrinted() {
  const int64_t pointer = CHECKS.recordPointer();
  CHECKS.watch();
  int rc = CHECKS.getByPointer(pointer);
  if (rc == 0) {
    const int64_t left = CountOfText(CHECKS.X2.value());
    if (left != 0) CHECKS.X2 = TextOfCount(left - 1);
    setPrintDefaults();
    CHECKS.Done = "Y";
    rc = CHECKS.put();
  }
  if (rc != 0) {
    notWritten(RecordName() + ": " + data::errorText());
    return false;
  }
  return true;
}

}  // namespace tolve
