#pragma once
// The two lines every check face composes from its check: the MICR line and
// the city line.
//
//   CheckLines lines = ComposeCheckLines(CHECKS);   // the check in the buffer
//   if (lines.fault == MicrFault::None) print(lines.micr, lines.city);
//
// The MICR line, in the E-13B letters of the MICR faces ("A" transit, "C"
// on-us, "D" dash), laid out as a bank's sorter reads it: by character
// positions counted from the check's right edge, eight to the inch, position 1
// beginning 5/16 inch from the edge. Positions 1 to 13 stay blank (the amount
// is encoded there by the bank of first deposit); the account number starts at
// position 31 and its on-us symbol follows it at once (the on-us field, 14 to
// 32, with 32 blank); the transit symbols stand at 43 and 33 with the nine digits
// between; 44 is blank; the check number stands between on-us symbols, the
// closing one at 45. The line runs from position 56 (where a ten-digit number
// opens) to 14, blanks included, so that it starts at one place on every
// check: for check 1234, transit 071000013 and account 12-345 it reads, from
// position 56, six blanks, "C1234C A071000013A", a blank, "12D345C" and
// eleven blanks.
// A blank symbol field reads as its symbol.
// A check the bank's reader could not take is not composed: a transit other
// than nine digits or failing its check digit, no number (blank or zeros), a
// number holding other than digits, no account number, an account holding
// other than digits and dashes or longer than 17 characters; `fault` names it.
//
// The city line: the city without its trailing blanks, ", ", the state, a
// blank and the zip as stored, 40 wide ("Peoria, IL 61602       ").
//
// Where the line prints is the composer's too: PlaceMicrLines puts a face's
// MICR fields at their places from the check's right edge, and
// KeepMicrBandClear keeps everything else out of the bottom 5/8 inch of the
// check, before the label definition shifts the face, so every face prints
// them alike.
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "platform/values/distance.h"
#include "shell/dictionary/data_files.h"

namespace tolve {

enum class MicrFault {
  None,
  Transit,
  TransitCheckDigit,
  NoCheckNumber,
  ZeroCheckNumber,
  CheckNumber,
  NoAccountNumber,
  AccountNumber,
  AccountTooLong
};

struct CheckLines {
  std::string micr;  // blank when faulty
  std::string city;
  MicrFault fault = MicrFault::None;
};

constexpr size_t kMicrLineWidth = 70;

// The positions of the MICR line, counted from the check's right edge.
namespace micr_position {
constexpr int kAccountFirst = 31;                            // the account number starts here; 32 stays blank
constexpr int kOnUsSymbol = 14;                              // the rightmost place of the account's on-us symbol
constexpr int kAccountLength = kAccountFirst - kOnUsSymbol;  // 17: with its symbol, 31 to 14
constexpr int kTransitLast = 33, kTransitFirst = 43;         // the transit symbols
constexpr int kCheckNumberEnd = 45;                          // the check number's closing on-us symbol
constexpr int kLeftmost = kCheckNumberEnd + 10 + 1;          // a ten-digit number's opening symbol
constexpr int kCount = kLeftmost - kOnUsSymbol + 1;          // the positions the line holds
}  // namespace micr_position

// The bottom of a check that only the MICR line may print in.
inline constexpr Distance kMicrClearBand = Distance::thousandths(625);

// The check's right edge, from the left of the area the labels flow in: the
// right edge of the definition's label, but not beyond the paper's.
Distance CheckRightEdge(const DynalblsFile& def);

// Places the detail controls bound to `micrLine` so that the line's
// characters stand at their positions from `checkRight` (from the area's
// left); their heights and tops stay. False when the face has none.
bool PlaceMicrLines(report::ReportLayout& layout, const Variable& micrLine, Distance checkRight);

// Clears the bottom 5/8 inch of each check of a face for its MICR line: the
// check's bottom edge is the rule under the line. What reaches into it moves
// up by the least that clears it (a text by the bottom of its font's line),
// with what it would then run into above it; a box reaching lower is cut at
// the band.
void KeepMicrBandClear(report::ReportLayout& layout, const Variable& micrLine);

// Why the MICR line of a face would print where a sorter does not read it on
// the stock of the definition in `def`'s buffer (its top margin and vertical
// print adjustment included), as the message says it; empty when every MICR
// line stands in its band on every check of a sheet (the checks the labels'
// flow puts on it). The characters' foot must stand 3/16 inch above the
// check's bottom edge, give or take 1/16. That edge is the check's own cut:
// the rule drawn nearest under its line (it moves with the face), else its
// label's bottom; the paper's bottom edge where the paper ends above it. So
// the stock is accepted for the top margins of one range: as the margin
// grows the line keeps its place above its rule until the paper's edge
// comes first. The message suggests the smallest mend that is accepted: the
// print adjustment when it alone puts the line off, else the top margin.
std::string MicrBandRefusal(const report::ReportLayout& layout, const Variable& micrLine, const DynalblsFile& def);

constexpr size_t kCheckCityLineWidth = 40;

// The fields the lines are made of, from a check on check stock (CHECKS) or
// on blank paper (BLANK).
struct CheckLineFields {
  std::string_view city, state, zip, transit, number, account, onUsSign, transitSign;
};
CheckLines ComposeCheckLines(const CheckLineFields& check);
template <class Check>
CheckLines ComposeCheckLines(const Check& c) {
  return ComposeCheckLines(CheckLineFields{c.City.value(), c.State.value(), c.Zip.value(), c.Transit.value(),
                                           c.CheckNumber.value(), c.AccountNumber.value(), c.CkSign.value(),
                                           c.ANSign.value()});
}

// Every fault of the check's MICR line, one of each field at most: the
// transit, the check number, the account number.
std::vector<MicrFault> MicrFaultsOf(const CheckLineFields& check);

// What a fault tells the user about the check ("its transit number is not nine digits").
std::string MicrFaultText(MicrFault fault);

// Why a check cannot be printed as it is, for the messages of a run ("its
// transit number is not nine digits: correct the Transit in the check form
// (Post Checks To Print, Open)"); empty when it can. Every fault of its MICR
// line, and a blank account holder's name (the first line of its name and
// address), each with its mend: the field to correct and the window it is
// in; a number the check does not take from that window says where it comes
// from instead.
struct RefusalHints {
  const char* form;              // "the check form (Post Checks To Print, Open)"
  const char* number = nullptr;  // where a check number comes from otherwise
};
std::string RefusalOf(const CheckLineFields& check, std::string_view holder, const RefusalHints& hints);
// Each of them apart, in that order.
std::vector<std::string> RefusalsOf(const CheckLineFields& check, std::string_view holder, const RefusalHints& hints);
template <class Check>
std::vector<std::string> RefusalsOf(const Check& c, const RefusalHints& hints) {
  return RefusalsOf(CheckLineFields{c.City.value(), c.State.value(), c.Zip.value(), c.Transit.value(),
                                    c.CheckNumber.value(), c.AccountNumber.value(), c.CkSign.value(), c.ANSign.value()},
                    c.CheckName.value(), hints);
}
// The refusals of one check as one text, each named once: "it has no check
// number: ...; and its amount is $0.00: ...".
std::string JoinedRefusals(const std::vector<std::string>& refusals);
template <class Check>
std::string RefusalOf(const Check& c, const RefusalHints& hints) {
  return RefusalOf(CheckLineFields{c.City.value(), c.State.value(), c.Zip.value(), c.Transit.value(),
                                   c.CheckNumber.value(), c.AccountNumber.value(), c.CkSign.value(), c.ANSign.value()},
                   c.CheckName.value(), hints);
}

// A check as the messages of a run name it: "Nina Smith (check 1001)", its
// number left out while it has none.
std::string NamedCheck(std::string_view first, std::string_view last, std::string_view number);
template <class Check>
std::string NamedCheck(const Check& c) {
  return NamedCheck(c.FirstName.value(), c.LastName.value(), c.CheckNumber.value());
}

}  // namespace tolve
