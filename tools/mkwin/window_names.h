#pragma once
// The controls of a window or report structure file by their USE labels, as
// a C++ header: the build writes one for every .win and .rpt file so
// procedures and tests name controls, never number them. A control renamed or renumbered in the
// structure then leaves no stale number behind: a name the structure lacks
// no longer compiles.
//
//   resources/windows/UpdateMAIL.win        header windows/UpdateMAIL.h
//     83 BUTTON "OK" USE(?Ok)          ->   win::UpdateMAIL::Ok = 83
//     5 ENTRY USE(MAI:FirstName)       ->   win::UpdateMAIL::MAI_FirstName = 5
//
// A label's "?" is dropped and every other character a C++ name cannot hold
// (":" "$") becomes "_". A label used again in one window (labels compare
// without regard to case) names its later controls Label_2, Label_3. Controls
// without a USE label get no name. The first window of a file is the
// namespace itself; each further window is a namespace inside it named after
// its LABEL (S_QBE_RSC's LABEL(P14$WINDOW) is win::S_QBE_RSC::P14_WINDOW).
//
// A report's header names its controls and its labelled bands in one
// namespace, rpt::<Structure>, counting a label used again in the order form,
// page header, group headers and footers, details, page footer:
//
//   resources/reports/PrintTaggedChecks.rpt   header reports/PrintTaggedChecks.h
//     DETAIL ... USE(?Detail) NUMBER(-2)  ->  rpt::PrintTaggedChecks::Detail = -2
//     2 STRING USE(CHE:CheckName)         ->  rpt::PrintTaggedChecks::CHE_CheckName = 2
//     52 STRING USE(CHE:CheckName)        ->  rpt::PrintTaggedChecks::CHE_CheckName_2 = 52
//     20 STRING "..." USE(?Signature)     ->  rpt::PrintTaggedChecks::Signature = 20
#include <string>
#include <string_view>

namespace tolve::mkwin {

// The header's text for the structure `text` of the procedure `name`, read
// from `where` (named in the header and in errors). Throws ui::StructureError
// for a malformed structure.
std::string windowNamesHeader(std::string_view text, std::string_view name, std::string_view where);

// The same for the report structure `text` (one REPORT a file).
std::string reportNamesHeader(std::string_view text, std::string_view name, std::string_view where);

// The C++ name of a USE label ("?Ok" -> "Ok", "MAI:FirstName" -> "MAI_FirstName").
std::string identifierOf(std::string_view label);

}  // namespace tolve::mkwin
