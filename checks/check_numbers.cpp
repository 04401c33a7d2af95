/*
 * Looks up who else holds a check number on an account and finds the next number nobody holds. A
 * lookup first brings number, transit and account to comparable form, then tries the checks
 * registered for this run, and only then reads the two files by their number key. The search for a
 * free number repeats that lookup while counting upward, and the refusal text joins both. An empty
 * result means either "free" or "could not be read", so error() must be tested before the answer
 * is believed.
 */
#include "checks/check_numbers.h"

#include <algorithm>

#include "checks/check_lines.h"
#include "platform/data/error.h"
#include "platform/values/text.h"
#include "shell/bank/check_number.h"
#include "shell/dictionary/run_state.h"

namespace tolve {

namespace {

// An empty text is refused explicitly, since all_of is true of an empty range.
bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr size_t kNumberDigits = 10;
// How far nextFree looks past the number before it gives up.
constexpr int kFreeNumberTries = 10000;

// The texts a stored number of this value may be written as: the value, and
// with leading zeros up to the ten digits a number holds.
std::vector<std::string> writtenAs(const std::string& value) {
  // A number with other characters has no leading-zero variants: it is looked up only as typed.
  if (!allDigits(value)) return {value};
  std::vector<std::string> out;
  // "1001" gives seven texts, "1001", "01001" and so on to "0000001001", because the key is text
  // and each spelling needs its own lookup.
  for (std::string t = value; t.size() <= kNumberDigits; t.insert(t.begin(), '0')) out.push_back(t);
  return out;
}

// The pointer alone does not identify a check: record 5 of the checks and record 5 of the blank
// checks are different ones.
bool same(CheckRecord a, CheckRecord b) { return a.file == b.file && a.pointer == b.pointer; }

// Each record of `file` whose number is written `as`, by its key, until
// `visit` returns true; the read's error, 0 at the end of them.
template <class File, class Visit>
int eachNumbered(File& file, const std::string& as, Visit visit) {
  file.clear();
  file.CheckNumber = as;
  int rc = file.setKeyOrderAt(file.KeyCheckNumber);
  // Records come in key order, so the first one with another number ends the search.
  while (rc == 0 && (rc = file.next()) == 0 && text::trim(file.CheckNumber.value()) == as)
    if (visit()) return 0;
  return rc == data::kRecordNotAvailable || rc == 0 ? 0 : rc;
}

}  // namespace

bool AccountChecks::ready() {
  error_.clear();
  if (open_) return true;
  // A file not made yet holds no number.
  for (data::RecordFile* f : {static_cast<data::RecordFile*>(&checks_), static_cast<data::RecordFile*>(&blank_)})
    if (const int rc = f->open(data::kReadWriteDenyNone); rc != 0 && rc != data::kFileNotFound) {
      error_ = data::errorText();
      if (checks_.isOpen()) checks_.close();
      return false;
    }
  // Set also when a file was not found; stored() therefore asks isOpen() of each file before
  // reading it.
  open_ = true;
  return true;
}

std::optional<std::string> AccountChecks::stored(const std::string& transit, const std::string& account,
                                                 const std::string& number, CheckRecord self, Holders among) {
  std::optional<std::string> found;
  auto onAccount = [&](const auto& f) {
    return text::trim(f.Transit.value()) == transit && AccountDigits(f.AccountNumber.value()) == account;
  };
  for (const std::string& as : writtenAs(number)) {
    int rc = !checks_.isOpen() ? 0 : eachNumbered(checks_, as, [&] {
      // Returning false passes on to the next record of the same number, which may belong to
      // another account.
      if (same(self, {CheckFile::Checks, checks_.recordPointer()}) || !onAccount(checks_)) return false;
      const bool draft = checks_.isDraft();
      const bool printed = text::upper(text::trim(checks_.Done.value())) == "Y";
      // A draft counts for Drawn alone; a check still waiting to print counts for All and
      // NotBlank.
      if (draft ? among != Holders::Drawn : !printed && (among == Holders::Issued || among == Holders::Drawn))
        return false;
      found = NamedCheck(checks_) + (draft ? ", a monthly draft" : printed ? ", printed" : ", waiting to print");
      return true;
    });
    if (rc == 0 && !found && blank_.isOpen() && among != Holders::NotBlank)
      rc = eachNumbered(blank_, as, [&] {
        if (same(self, {CheckFile::Blank, blank_.recordPointer()}) || !onAccount(blank_)) return false;
        found = NamedCheck(blank_) + ", a blank check";
        return true;
      });
    if (rc != 0) {
      error_ = data::errorText();
      return std::nullopt;
    }
    if (found) return found;
  }
  return std::nullopt;
}

const AccountChecks::Running* AccountChecks::runningHolder(const std::string& transit, const std::string& account,
                                                           const std::string& number, CheckRecord self) const {
  for (const Running& r : running_)
    if (!same(r.who, self) && r.transit == transit && r.account == account && r.number == number) return &r;
  return nullptr;
}

std::optional<std::string> AccountChecks::holder(const CheckOnAccount& check, CheckRecord self, Holders among) {
  const std::string number = CheckNumberValue(check.number);
  const std::string transit(text::trim(check.transit)), account = AccountDigits(check.account);
  // Cleared here because a hit among the running checks returns before ready() would clear it.
  error_.clear();
  if (number.empty() || account.empty()) return std::nullopt;
  // Running checks hold their numbers whatever `among` says, and a hit here needs no file.
  if (const Running* r = runningHolder(transit, account, number, self)) return r->name + ", printing in this run";
  if (!ready()) return std::nullopt;
  return stored(transit, account, number, self, among);
}

std::string AccountChecks::nextFree(const CheckOnAccount& check, CheckRecord self) {
  std::string number = CheckNumberValue(check.number);
  const std::string transit(text::trim(check.transit)), account = AccountDigits(check.account);
  if (!allDigits(number) || number.size() > kNumberDigits) return {};
  for (int i = 0; i < kFreeNumberTries; ++i) {
    // At most ten digits reach stoll, which fits 64 bits. "1001" becomes "1002"; 9999999999
    // becomes eleven digits and ends the search.
    number = std::to_string(std::stoll(number) + 1);
    if (number.size() > kNumberDigits) return {};
    if (offered_.count({transit, account, number})) continue;
    const bool held = holder({number, check.transit, check.account}, self).has_value();
    // Tested before `held`, since a failed read also gives no holder and would pass the number off
    // as free.
    if (!error_.empty()) return {};
    if (held) continue;
    offered_.insert({transit, account, number});
    return number;
  }
  return {};
}

void AccountChecks::running(const CheckOnAccount& check, CheckRecord who, std::string name) {
  const std::string number = CheckNumberValue(check.number), account = AccountDigits(check.account);
  if (number.empty() || account.empty()) return;
  running_.push_back({std::string(text::trim(check.transit)), account, number, who, std::move(name)});
}

void AccountChecks::clearRunning() {
  running_.clear();
  // Offers go with the run: a number offered but not taken may be offered again.
  offered_.clear();
}

namespace {
struct DraftStart {
  bool unused = false;
};
}  // namespace

bool& DraftStartUnused() { return runState<DraftStart>().unused; }

std::string NumberTakenRefusal(AccountChecks& account, const CheckOnAccount& check, CheckRecord self,
                               const std::string& what, const std::string& mend) {
  const std::optional<std::string> holder = account.holder(check, self, AccountChecks::Holders::Issued);
  if (!account.error().empty())
    return what + " could not be compared with the other checks of its account: " + account.error();
  if (!holder) return {};
  const std::string next = account.nextFree(check, self);
  // With no next number the refusal still stands, only without the suggestion.
  return what + " is already on another check of its account, " + *holder + ": " + mend +
         (next.empty() ? "" : " (" + next + " is free)");
}

}  // namespace tolve
