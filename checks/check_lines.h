#pragma once
// The two lines every check face composes from its check: the MICR line and
// the city line.
//
//   CheckLines lines = ComposeCheckLines(CHECKS);   // the check in the buffer
//   if (lines.fault == MicrFault::None) print(lines.micr, lines.city);
//
// The MICR line, in the E-13B letters of the MICR faces ("A" transit, "C"
// on-us, "D" dash): on-us, the check number, on-us, a blank, transit, the
// nine transit digits, transit, a blank, the account number, on-us; for
// check 1234, transit 071000013 and account 12-345 it reads
// "C1234C A071000013A 12D345C". A blank symbol field reads as its symbol.
// A check the bank's reader could not take is not composed: a transit other
// than nine digits, a number holding other than digits, an account holding
// other than digits and dashes; `fault` names the field.
//
// The city line: the city without its trailing blanks, ", ", the state, a
// blank and the zip as stored, 40 wide ("Peoria, IL 61602       ").
//
// Where the line prints is the composer's too: PlaceMicrLines puts a face's
// MICR fields at their places on the check and the payee copy before the
// label definition shifts the face, so every face prints it alike.
#include <string>

#include "platform/report/report.h"
#include "platform/values/distance.h"
#include "shell/dictionary/data_files.h"

namespace tolve {

enum class MicrFault { None, Transit, CheckNumber, AccountNumber };

struct CheckLines {
  std::string micr;  // blank when faulty
  std::string city;
  MicrFault fault = MicrFault::None;
};

constexpr size_t kMicrLineWidth = 70;

// A MICR field's top left in its detail band. The characters stand on a foot
// 0.2 inch below the field's top: on the check 0.227 inch above the cut line
// (3.385 inch), in the quarter-inch band the bank's reader scans.
struct MicrPlace {
  Distance x, y;
};
inline constexpr MicrPlace kMicrOnCheck{Distance::thousandths(1427), Distance::thousandths(2958)};
inline constexpr MicrPlace kMicrOnPayeeCopy{Distance::thousandths(1083), Distance::thousandths(9885)};
inline constexpr Distance kMicrFieldWidth = Distance::thousandths(8000);
inline constexpr Distance kMicrFieldHeight = Distance::thousandths(271);

// Places the detail controls bound to `micrLine`, in face order, on the check
// and then on the payee copy (a face of the check alone has one). False when
// the face has none of them, or more than two.
bool PlaceMicrLines(report::ReportLayout& layout, const Variable& micrLine);
constexpr size_t kCheckCityLineWidth = 40;

CheckLines ComposeCheckLines(const ChecksFile& check);

// What a fault tells the user about the check ("its transit number is not nine digits").
std::string MicrFaultText(MicrFault fault);

}  // namespace tolve
