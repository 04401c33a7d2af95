#pragma once
// Bank routing (transit) numbers as a bank's sorter checks them: nine digits
// whose check digit, the last, makes the sum of the digits weighted 3, 7, 1,
// 3, 7, 1, 3, 7, 1 a multiple of ten. A number that fails is mistyped: every
// check drawn with it is rejected. Where a routing number is typed or
// imported a failing one is said, and no check prints with one.
//
//   RoutingNumberFault("071000013");   // RoutingFault::None
//   RoutingNumberFault("123456789");   // RoutingFault::CheckDigit
//   RoutingNumberFault("07100001");    // RoutingFault::NotNineDigits
//   "its transit number " + RoutingFaultText(fault)   // "... fails its check digit: ..."
#include <string>
#include <string_view>

#include "platform/ui/window.h"

namespace tolve {

enum class RoutingFault { None, NotNineDigits, CheckDigit };

// Of a number as stored (trailing blanks ignored); a blank one is not nine digits.
RoutingFault RoutingNumberFault(std::string_view routing);

// What is wrong with it, after "its transit number" ("is not nine digits").
std::string RoutingFaultText(RoutingFault fault);

// A routing number typed into `control` of `window` (its value `typed`): a
// blank one passes; a faulty one is said and the entry selected again, to
// be corrected (false).
bool RoutingNumberAccepted(ui::Window& window, int control, std::string_view typed);

// The account number of a check typed into `control` of `window` (its value
// `account`), beside its transit number: blank while the transit is given,
// it is said and the entry selected again (false), as a bank could not post
// the check; with both blank the check is not yet drawn on a bank and passes.
bool AccountNumberAccepted(ui::Window& window, int control, std::string_view account, std::string_view transit);

}  // namespace tolve
