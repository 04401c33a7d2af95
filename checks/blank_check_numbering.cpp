#include "checks/blank_check_numbering.h"

#include <algorithm>

#include "platform/data/error.h"
#include "platform/ui/runtime.h"
#include "platform/values/text.h"
#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/dictionary/stored_counts.h"
#include "shell/warnings/standard_warning.h"
#include "windows/StartingCheckNumber.h"

namespace tolve {

std::string NumberBlankChecks::NextCheckNumber(std::string_view last) {
  const int64_t n = CountOfText(last);
  if (n < 0 || n >= 9'999'999'999) return {};
  return TextOfCount(n + 1);
}

NumberBlankChecks::NumberBlankChecks() : Process("NumberBlankChecks", BLANK) {
  setOrder(&BLANK.KeyCheckNumber);
  setBlankKeysFirst();               // checks without a number are numbered too, first
  setColumns({&BLANK.CheckNumber});  // the one field the run changes
  setMeasure(Measure::Records, Total::FileRecords, 25);
}

// Every read is watched: a check another station changed after it was read
// is not overwritten.
void NumberBlankChecks::PrepareProcedure() { BLANK.watch(); }

// A check numbered in this run that its new number moved ahead of the
// reading position is not numbered again.
int NumberBlankChecks::FilterRecord() {
  const int verdict = Process::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  if (!numbered_.contains(BLANK.recordPointer())) return TakeRecord;
  BLANK.watch();  // for the next record read
  return SkipRecord;
}

bool NumberBlankChecks::WalkRecord() {
  next_ = NextCheckNumber(globals().LastCheckNumber.value());
  if (next_.empty()) {
    ui::ShowMessage(
        "The next check number would need more than the ten digits a check number holds.|The checks "
        "from here on keep the numbers they had; enter a smaller last check number.",
        "Set Check Numbers", ui::IconExclamation, ui::ButtonOk);
    CancelPressed();
    return false;
  }
  return Process::WalkRecord();
}

int NumberBlankChecks::ProcessRecord() {
  const int64_t pointer = BLANK.recordPointer();
  BLANK.CheckNumber = next_;
  const int rc = BLANK.put();
  if (rc != 0) {
    const std::string fileCode = data::fileErrorCode(), fileText = data::fileErrorText();
    SaveErrorState();
    StandardWarningWithText(Warning::UpdateError,
                            rc == data::kRecordChanged ? "Record Changed by Another Station" : "Blank");
    // The process reports the failure of its own write next.
    data::setError(rc, BLANK.label(), "PUT", fileCode, fileText);
    return rc;
  }
  BLANK.watch();
  numbered_.insert(pointer);
  globals().LastCheckNumber = next_;
  return 0;
}

ClearBlankCheckNumbers::ClearBlankCheckNumbers() : Process("ClearBlankCheckNumbers", BLANK) {
  setOrder(&BLANK.KeyCheckNumber);
  setColumns({&BLANK.CheckNumber});
  setMeasure(Measure::Records, Total::FileRecords, 25);
  setEveryRecordGets({{&BLANK.CheckNumber, "0"}});
}

namespace {

bool isLastNumber(std::string_view typed) {
  const std::string_view t = text::trim(typed);
  return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

StartingCheckNumber::StartingCheckNumber() : PlainWindow("StartingCheckNumber") {
  namespace ctl = win::StartingCheckNumber;
  onAccepted(ctl::OK, [this] {
    if (!isLastNumber(globals().LastCheckNumber.value())) {
      ui::ShowMessage(
          "Please enter the last check number used in digits.|The checks are numbered from the number "
          "after it.",
          "Last Check Number", ui::IconExclamation, ui::ButtonOk);
      ui::SelectControl(*window(), ctl::Glo_LastCheckNumber);
      return;
    }
    callProcedure("NumberBlankChecks");
    closeWithResponse(Response::Completed);
  });
}

ui::Bindings StartingCheckNumber::Bindings() {
  return {.byLabel = {{"Glo:LastCheckNumber", &globals().LastCheckNumber}}};
}

}  // namespace tolve
