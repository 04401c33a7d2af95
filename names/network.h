#pragma once
// The distributor network kept in the names list MAIL: a record's sponsor is
// the record whose MAI:IDNumber equals its MAI:SponsorID; the upline of a
// distributor is its sponsor, the sponsor's sponsor and so on. MLMPanel marks
// an upline (MAI:FromWhat = "X"), ViewP2Upline and PrintUplineReport show the
// marked names, ClearUpline clears them.
//
//   const int marked = MarkUpline();   // from the distributor in the buffer
//   CallProcedure("ViewP2Upline");
#include <cstdint>

#include "platform/data/record_file.h"

namespace tolve {

// The most sponsors one upline walk follows (it also ends a chain that loops).
constexpr int kMaxUplineLevels = 12;

// Marks the upline of the distributor in the MAIL buffer: at most 12 sponsors,
// each found through MAI:KEYIDNUMBER (the first of equal numbers), get
// MAI:FromWhat = "X". The walk ends at a blank or unknown sponsor identity. A
// write that fails is reported (standard warning 15) and ends the walk; the
// marks written before it stay. The starting record is never marked and is
// back in the buffer afterwards, read again, however the walk ended. Returns
// the number of sponsors marked now, or -1 after a failed write.
int MarkUpline();

// The names that carry the upline mark ("X"), read through the index MAIL keeps of them.
data::Filter UplineFilter();

}  // namespace tolve
