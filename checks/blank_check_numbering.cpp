#include "checks/blank_check_numbering.h"

#include <algorithm>
#include <optional>

#include "checks/check_lines.h"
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
  setBlankKeysFirst();  // checks without a number are numbered too, first
  // The one field the run changes, and the account and holder it is checked against.
  setColumns({&BLANK.CheckNumber, &BLANK.Transit, &BLANK.AccountNumber, &BLANK.FirstName, &BLANK.LastName});
  setMeasure(Measure::Records, Total::FileRecords, 25);
}

// Every read is watched: a check another station changed after it was read
// is not overwritten.
void NumberBlankChecks::PrepareProcedure() {
  skipped_.clear();
  BLANK.watch();
}

// A check numbered in this run that its new number moved ahead of the
// reading position is not numbered again.
int NumberBlankChecks::FilterRecord() {
  const int verdict = Process::FilterRecord();
  if (verdict != TakeRecord) return verdict;
  if (!numbered_.contains(BLANK.recordPointer())) return TakeRecord;
  BLANK.watch();  // for the next record read
  return SkipRecord;
}

// A number another check of the account holds (a check, printed or to
// print, a draft, a blank check numbered in this run) is passed over.
bool NumberBlankChecks::WalkRecord() {
  next_ = NextCheckNumber(globals().LastCheckNumber.value());
  const CheckRecord self{CheckFile::Blank, BLANK.recordPointer()};
  for (std::optional<std::string> holder;
       !next_.empty() && (holder = accountChecks_.holder({next_, BLANK.Transit.value(), BLANK.AccountNumber.value()},
                                                         self, AccountChecks::Holders::NotBlank));) {
    skipped_.push_back(NamedCheck(BLANK.FirstName.value(), BLANK.LastName.value(), {}) + ": " + next_ + " is on " +
                       *holder);
    next_ = NextCheckNumber(next_);
  }
  std::string why;
  if (!accountChecks_.error().empty())
    why = "The check numbers could not be compared with the other checks of the accounts: " + accountChecks_.error() +
          "|The checks from here on keep the numbers they had.";
  else if (next_.empty())
    why =
        "The next check number would need more than the ten digits a check number holds.|The checks "
        "from here on keep the numbers they had; enter a smaller last check number.";
  if (why.empty()) return Process::WalkRecord();
  ui::ShowMessage(why, "Set Check Numbers", ui::IconExclamation, ui::ButtonOk);
  CancelPressed();
  return false;
}

// The numbers passed over are said once the run ends.
void NumberBlankChecks::CloseDownProcedure() {
  Process::CloseDownProcedure();
  if (skipped_.empty()) return;
  std::string text = "These numbers were passed over: another check of the account holds them.";
  for (const std::string& s : skipped_) text += "|" + s;
  skipped_.clear();
  ui::ShowMessage(text, "Set Check Numbers", ui::IconInformation, ui::ButtonOk);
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
  accountChecks_.running({next_, BLANK.Transit.value(), BLANK.AccountNumber.value()}, {CheckFile::Blank, pointer},
                         NamedCheck(BLANK) + ", a blank check");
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
    DraftStartUnused() = false;
    callProcedure("NumberBlankChecks");
    closeWithResponse(Response::Completed);
  });
}

// A drafts starting number no draft took is no number used: the entry opens
// blank, and the number is kept for the drafts unless this window numbers.
void StartingCheckNumber::OpenProcedure() {
  if (DraftStartUnused()) {
    draftStart_ = globals().LastCheckNumber.value();
    globals().LastCheckNumber = "";
  }
  PlainWindow::OpenProcedure();
}

void StartingCheckNumber::CloseDownProcedure() {
  if (DraftStartUnused() && text::isBlank(globals().LastCheckNumber.value())) globals().LastCheckNumber = draftStart_;
  PlainWindow::CloseDownProcedure();
}

ui::Bindings StartingCheckNumber::Bindings() {
  return {.byLabel = {{"Glo:LastCheckNumber", &globals().LastCheckNumber}}};
}

}  // namespace tolve
