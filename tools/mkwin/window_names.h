#pragma once
// The controls of a window structure file by their USE labels, as a C++
// header: the build writes one for every .win file so procedures and tests
// name controls, never number them. A control renamed or renumbered in the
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
#include <string>
#include <string_view>

namespace tolve::mkwin {

// The header's text for the structure `text` of the procedure `name`, read
// from `where` (named in the header and in errors). Throws ui::StructureError
// for a malformed structure.
std::string windowNamesHeader(std::string_view text, std::string_view name, std::string_view where);

// The C++ name of a USE label ("?Ok" -> "Ok", "MAI:FirstName" -> "MAI_FirstName").
std::string identifierOf(std::string_view label);

}  // namespace tolve::mkwin
