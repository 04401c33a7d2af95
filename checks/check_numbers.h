#pragma once
// Check numbers on one account. A bank takes each check number of an
// account (its transit and account number) once: a second item of the same
// number is rejected or questioned, and its sorter reads the number as a
// number ("05001" is 5001). AccountChecks looks through the checks file
// (checks printed and waiting; for drafts, the number each monthly draft
// was last drawn with) and the blank checks for the other checks of one
// account.
//
//   AccountChecks account;   // its own reading of CHECKS and BLANK, opened at first use
//   const CheckOnAccount n{.number = "1001", .transit = "071000013", .account = "12-345"};
//   if (const auto other = account.holder(n, {CheckFile::Checks, CHECKS.recordPointer()})) ...
//       // "Ann Lee (check 1001), printed"
//   account.nextFree(n, self);   // "1002" when free, "" past ten digits
//
// A run that prints checks tells it what it prints (running): those hold
// their numbers in the run as a printed check would. Every number nextFree
// offers is kept from the next offers of the same object, so that two
// checks told to take a free number are told two different ones.
//
// Accounts compare as their digits ("12-345" is "12345"), numbers as their
// value when digits alone (leading zeros and blanks aside), else as typed
// without their blanks (shell/bank/check_number.h).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "shell/dictionary/data_files.h"

namespace tolve {

struct CheckOnAccount {
  std::string_view number, transit, account;
};

// Which file a check is a record of.
enum class CheckFile : uint8_t { Checks, Blank };

struct CheckRecord {
  CheckFile file = CheckFile::Checks;
  int64_t pointer = 0;
};

class AccountChecks {
 public:
  // Which other checks count as holding a number: every check of the account
  // (the check form: a check waiting to print goes out with its number too);
  // those the bank has or will have (printing a check or a blank check):
  // printed checks, blank checks and the checks the run prints (running);
  // those a draft meets (drawing drafts): printed checks, blank checks and
  // the number each draft was last drawn with, its own included; or every
  // check of the checks file and the blank checks running (numbering the
  // blank checks, which gives every one of them its number again). Drafts
  // count for drafts alone: a draft keeps the number it was entered with
  // (the client's, as a check of the client takes it) until it is drawn.
  enum class Holders : uint8_t { All, Issued, Drawn, NotBlank };

  // The check other than `self` that holds the number on the account, as the
  // messages name it ("Ann Lee (check 1001), printed"); none for a blank
  // number or account. A read that fails is said by error(): the number
  // could not be compared.
  std::optional<std::string> holder(const CheckOnAccount& check, CheckRecord self, Holders among = Holders::All);
  // The first number after the check's that no other check of the account
  // holds, nor a check the run prints, nor an earlier offer (plain digits);
  // "" when it would pass the ten digits a check number holds, or a read
  // failed.
  std::string nextFree(const CheckOnAccount& check, CheckRecord self);
  // A check this run prints, named as the messages name it: it holds its
  // number for the other checks of the run.
  void running(const CheckOnAccount& check, CheckRecord who, std::string name);
  void clearRunning();
  const std::string& error() const { return error_; }

 private:
  struct Running {
    std::string transit, account, number;
    CheckRecord who;
    std::string name;
  };
  bool ready();
  std::optional<std::string> stored(const std::string& transit, const std::string& account, const std::string& number,
                                    CheckRecord self, Holders among);
  const Running* runningHolder(const std::string& transit, const std::string& account, const std::string& number,
                               CheckRecord self) const;

  ChecksFile checks_;
  BlankFile blank_;
  bool open_ = false;
  std::string error_;
  std::vector<Running> running_;
  std::set<std::tuple<std::string, std::string, std::string>> offered_;  // transit, account, number
};

// Whether the global LastCheckNumber holds a starting number typed for the
// drafts that no draft has taken yet: no number used, which the blank
// checks' "Last Check Number Used" does not offer.
bool& DraftStartUnused();

// Why a check of a run cannot go out with its number: `what` ("its check
// number") is already on another check of its account that the bank has or
// will have (Holders::Issued, the run's own included), named with `mend` and
// a free number: "its check number is already on another check of its
// account, Ann Lee (check 1001), printed: give it another Check Number in
// the check form (1002 is free)". "" when the number is free; a read that
// failed is said as such.
std::string NumberTakenRefusal(AccountChecks& account, const CheckOnAccount& check, CheckRecord self,
                               const std::string& what, const std::string& mend);

}  // namespace tolve
