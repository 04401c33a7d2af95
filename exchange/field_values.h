#pragma once
// How the imports read a column's text into a field of a data file:
//  - a number field takes the number at the start of the text: after leading
//    blanks, an optional minus sign, digits with an optional point and
//    decimals (".5" is 0.5), and an optional exponent ("1e3", "2.5E-2");
//    whatever follows is ignored ("12/25/1999" reads 12, "$12.50" reads 0);
//    a whole-number field drops the fraction, a decimal field rounds half
//    away from zero at its last place;
//  - a text field takes the text cut to its width, a memo up to its length.
// A number beyond the field's range (a 16-bit day number, a quantity over
// 255, more digits than a decimal holds) is refused, never wrapped or cut.
//
//   StoreColumnText(ORDERS.Q1, "3");      // "" (stored)
//   StoreColumnText(ORDERS.Q1, "300");    // "300 does not fit ORD:Q1 (0 to 255)"
#include <string>
#include <string_view>

#include "platform/data/record_file.h"
#include "platform/values/decimal.h"
#include "platform/values/variable.h"

namespace tolve {

// The number at the start of `text` (0 when it starts with anything else).
// Throws DecimalOverflow for a number no value can hold.
Decimal LeadingNumber(std::string_view text);

// An amount of money as a web shop writes it, made plain for LeadingNumber:
// a dollar sign before the digits (after the blanks, before or after a minus)
// and the commas between groups of three digits go ("$1,234.50" gives
// "1234.50", "-$5" gives "-5"); any other text comes back as it was.
std::string PlainAmount(std::string_view text);

// The bank numbers of an imported record, which no cut or mistyped digit may
// change: a check, transit or account number longer than its field is
// refused (cut, it would be another number), as is a transit number that is
// not nine digits or fails its check digit (a blank one passes), and a check
// (CHECKS, BLANK) with a transit number and no account number. Each gives
// why ("" when sound); `label` names the field.
//   BankNumberTooLong(CHECKS, CHECKS.CheckNumber, "12345678901", "CHE:CheckNumber");  // "... is longer than ..."
//   RoutingNumberRefusal(CHECKS);   // the record in the buffer
std::string BankNumberTooLong(const data::RecordFile& file, const Variable& field, std::string_view text,
                              std::string_view label);
std::string RoutingNumberRefusal(data::RecordFile& file);

// Stores `text` into `field` as its type requires. Returns "" when stored,
// else why it was not ("... does not fit ..."), the field then unchanged.
// `label` names the field in that sentence.
std::string StoreColumnText(Variable& field, std::string_view text, std::string_view label);

}  // namespace tolve
