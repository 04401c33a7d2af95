/*
 * Reduces check numbers and accounts to text that can be compared. CheckOnAccountKey joins the
 * results of the other two with the transit, which it only trims, so a blank transit still gives a
 * key such as "|12345|5001".
 */
#include "shell/bank/check_number.h"

#include <algorithm>

#include "platform/values/text.h"

namespace tolve {

std::string CheckNumberValue(std::string_view number) {
  const std::string_view n = text::trim(number);
  if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::string(n);
  const size_t first = n.find_first_not_of('0');
  // "0050" is cut at position 2 to "50".
  return first == std::string_view::npos ? std::string("0") : std::string(n.substr(first));
}

std::string AccountDigits(std::string_view account) {
  std::string out;
  for (char c : account)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string CheckOnAccountKey(std::string_view number, std::string_view transit, std::string_view account) {
  const std::string value = CheckNumberValue(number), digits = AccountDigits(account);
  if (value.empty() || digits.empty()) return {};
  return std::string(text::trim(transit)) + "|" + digits + "|" + value;
}

}  // namespace tolve
