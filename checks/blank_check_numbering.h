#pragma once
// Numbering the blank checks from the last check number used (the global
// LastCheckNumber, shared with the drafts, in memory only).
//
// StartingCheckNumber asks for that number (blank reads 0) and runs
// NumberBlankChecks, which gives every blank check the numbers after it:
// first the checks without a number (in the order they were added), then the
// others in the descending text order of the check-number key as it stood
// when the run began ("9" before "12" before "100" before "0"; equal numbers
// in the key's own order); a check is numbered once although its new number
// moves it in that key. LastCheckNumber follows each check written, so a
// Cancel or a failure leaves it at the last number given. A number that would
// need more than the ten digits stored stops the run with a message, that
// check unwritten. A check another station changed meanwhile is reported
// and stops the run, unwritten. A number another check of the check's
// account holds (a check printed or to print, a draft, a blank check
// numbered before it) is passed over, and said with its holder once the run
// ends. While LastCheckNumber holds a drafts starting number no draft took,
// StartingCheckNumber opens blank and puts that number back when it closes
// without numbering.
//
// ClearBlankCheckNumbers sets every numbered blank check's number to "0"; the
// main window's toolbar runs it before the blank-check list opens, so that
// numbering from there starts on checks that all read 0.
//
//   globals().LastCheckNumber = "1000";
//   CallProcedure("NumberBlankChecks");   // the checks read 1001, 1002...
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "checks/check_numbers.h"
#include "shell/frame/procedure.h"
#include "shell/process/process.h"

namespace tolve {

class NumberBlankChecks : public Process {
 public:
  NumberBlankChecks();

  // The number after `last` as stored (plain digits), or "" when it would
  // need more than the ten characters of a check number.
  static std::string NextCheckNumber(std::string_view last);

 protected:
  void PrepareProcedure() override;
  int FilterRecord() override;
  bool WalkRecord() override;
  int ProcessRecord() override;
  void CloseDownProcedure() override;

 private:
  AccountChecks accountChecks_;
  std::vector<std::string> skipped_;      // the numbers passed over, who for and why
  std::unordered_set<int64_t> numbered_;  // checks given their number in this run
  std::string next_;                      // the number the current check takes
};

class ClearBlankCheckNumbers : public Process {
 public:
  ClearBlankCheckNumbers();
};

class StartingCheckNumber : public PlainWindow {
 public:
  StartingCheckNumber();

 protected:
  ui::Bindings Bindings() override;
  void OpenProcedure() override;
  void CloseDownProcedure() override;

 private:
  std::string draftStart_;  // the drafts' starting number the entry left out
};

}  // namespace tolve
