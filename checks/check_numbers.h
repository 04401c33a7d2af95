#pragma once
// Check numbers on one account. A bank takes each check number of an
// account (its transit and account number) once: a second item of the same
// number is rejected or questioned. AccountChecks looks through the checks
// file, printed and waiting alike, for the checks of one account; a monthly
// draft takes its number when it is drawn and is left out, as a check, and
// as the one looked at.
//
//   AccountChecks account;   // its own reading of CHECKS, opened at first use
//   const CheckOnAccount n{.number = "1001", .transit = "071000013", .account = "12-345"};
//   if (const auto other = account.holder(n, CHECKS.recordPointer())) ...   // "Ann Lee (check 1001)"
//   account.nextFree(n, self);   // "1002" when free, "" past ten digits
//
// Accounts compare as their digits ("12-345" is "12345"), numbers as typed
// without their blanks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/dictionary/data_files.h"

namespace tolve {

struct CheckOnAccount {
  std::string_view number, transit, account;
};

class AccountChecks {
 public:
  // The check other than the record `self` that holds the number on the
  // account, as the messages name it ("Ann Lee (check 1001), printed");
  // none for a blank number or account. A read that fails is said by
  // error(): the number could not be compared.
  std::optional<std::string> holder(const CheckOnAccount& check, int64_t self);
  // The first number after the check's that no other check of the account
  // holds (plain digits); "" when it would pass the ten digits a check number
  // holds, or a read failed.
  std::string nextFree(const CheckOnAccount& check, int64_t self);
  const std::string& error() const { return error_; }

 private:
  bool ready();

  ChecksFile file_;
  bool open_ = false;
  std::string error_;
};

}  // namespace tolve
