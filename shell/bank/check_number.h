#pragma once
// A check number on its account as a bank's sorter reads it: the number as
// its value when digits alone ("05001" is 5001, blanks aside), the account
// as its digits ("12-345" is 12345), the transit as stored. One account
// takes each number once, whatever writes it.
//
//   CheckNumberValue(" 05001");                           // "5001"
//   AccountDigits("12-345");                               // "12345"
//   CheckOnAccountKey("05001", "071000013", "12-345");   // "071000013|12345|5001"
#include <string>
#include <string_view>

namespace tolve {

// The number's value in plain digits ("0" for zeros); other text as typed,
// without its blanks.
std::string CheckNumberValue(std::string_view number);

// The digits of an account number.
std::string AccountDigits(std::string_view account);

// One text for the number on its account, equal for the same number on the
// same account however typed; "" without a number or an account.
std::string CheckOnAccountKey(std::string_view number, std::string_view transit, std::string_view account);

}  // namespace tolve
