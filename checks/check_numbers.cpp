#include "checks/check_numbers.h"

#include "checks/check_lines.h"
#include "platform/data/error.h"
#include "platform/values/text.h"

namespace tolve {

namespace {

std::string digitsOf(std::string_view account) {
  std::string out;
  for (char c : account)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

constexpr size_t kNumberDigits = 10;
// How far nextFree looks past the number before it gives up.
constexpr int kFreeNumberTries = 10000;

}  // namespace

bool AccountChecks::ready() {
  if (open_) return true;
  error_.clear();
  if (file_.open(data::kReadWriteDenyNone) != 0) {
    error_ = data::errorText();
    return false;
  }
  open_ = true;
  return true;
}

std::optional<std::string> AccountChecks::holder(const CheckOnAccount& check, int64_t self) {
  const std::string_view number = text::trim(check.number);
  const std::string transit(text::trim(check.transit)), account = digitsOf(check.account);
  if (number.empty() || account.empty() || !ready()) return std::nullopt;
  error_.clear();
  file_.clear();
  file_.CheckNumber = number;
  int rc = file_.setKeyOrderAt(file_.KeyCheckNumber);
  while (rc == 0 && (rc = file_.next()) == 0 && text::trim(file_.CheckNumber.value()) == number) {
    if (file_.recordPointer() == self || file_.isDraft()) continue;
    if (text::trim(file_.Transit.value()) != transit || digitsOf(file_.AccountNumber.value()) != account) continue;
    const bool printed = text::upper(text::trim(file_.Done.value())) == "Y";
    return NamedCheck(file_) + (printed ? ", printed" : ", waiting to print");
  }
  if (rc != 0 && rc != data::kRecordNotAvailable) error_ = data::errorText();
  return std::nullopt;
}

std::string AccountChecks::nextFree(const CheckOnAccount& check, int64_t self) {
  std::string number(text::trim(check.number));
  for (int i = 0; i < kFreeNumberTries; ++i) {
    if (number.empty() || number.size() > kNumberDigits || number.find_first_not_of("0123456789") != std::string::npos)
      return {};
    number = std::to_string(std::stoll(number) + 1);
    if (number.size() > kNumberDigits) return {};
    if (!holder({number, check.transit, check.account}, self) && error_.empty()) return number;
    if (!error_.empty()) return {};
  }
  return {};
}

}  // namespace tolve
