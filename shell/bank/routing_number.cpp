/*
 * Tests transit and account numbers as they are entered. RoutingNumberFault reaches the verdict
 * and RoutingFaultText words it; the two Accepted functions show a message, select the control
 * again and return false when they refuse an entry.
 */
#include "shell/bank/routing_number.h"

#include "platform/ui/runtime.h"
#include "platform/values/text.h"

namespace tolve {

RoutingFault RoutingNumberFault(std::string_view routing) {
  const std::string_view r = text::trimRight(routing);
  // The length is settled first, so the loop's index stays within the nine weights. A leading
  // blank counts as a character here, while RoutingNumberAccepted trims both ends beforehand.
  if (r.size() != 9) return RoutingFault::NotNineDigits;
  constexpr int kWeights[] = {3, 7, 1, 3, 7, 1, 3, 7, 1};
  int sum = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] < '0' || r[i] > '9') return RoutingFault::NotNineDigits;
    // For 071000013 the terms other than zero are 49, 1, 7 and 3; their sum, 60, is a multiple of
    // ten.
    sum += kWeights[i] * (r[i] - '0');
  }
  return sum % 10 == 0 ? RoutingFault::None : RoutingFault::CheckDigit;
}

std::string RoutingFaultText(RoutingFault fault) {
  switch (fault) {
    case RoutingFault::NotNineDigits:
      return "is not nine digits";
    case RoutingFault::CheckDigit:
      return "fails its check digit: a bank's sorter would reject it";
    case RoutingFault::None:
      break;
  }
  return {};
}

bool RoutingNumberAccepted(ui::Window& window, int control, std::string_view typed) {
  const std::string_view number = text::trim(typed);
  if (number.empty()) return true;
  const RoutingFault fault = RoutingNumberFault(number);
  if (fault == RoutingFault::None) return true;
  ui::ShowMessage("The transit number " + std::string(number) + " " + RoutingFaultText(fault) +
                      ".|Type the nine digits between the transit symbols at the bottom of the client's check, or "
                      "leave it blank.",
                  "Transit Number", ui::IconExclamation, ui::ButtonOk);
  ui::SelectControl(window, control);
  return false;
}

bool AccountNumberAccepted(ui::Window& window, int control, std::string_view account, std::string_view transit) {
  // Only a blank account beside a given transit is refused; an account without a transit passes.
  if (!text::isBlank(account) || text::isBlank(transit)) return true;
  ui::ShowMessage(
      "The check has a transit number but no account number.|A bank posts a check only to the account it is drawn "
      "on: type the account number that follows the transit number at the bottom of the client's check.",
      "Account Number", ui::IconExclamation, ui::ButtonOk);
  ui::SelectControl(window, control);
  return false;
}

}  // namespace tolve
