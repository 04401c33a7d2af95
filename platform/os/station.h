#pragma once
// This station (a process of this machine sharing the data folder) by a name
// that no later process takes, and whether the station a name stands for is
// still running. Records a station holds for itself name it, so that what a
// dead station held holds nothing.
//
//   const std::string me = os::StationName();   // "4711:123456789"
//   os::StationAlive(me);                       // true
#include <string>
#include <string_view>

namespace tolve::os {

// The process id and its start time.
std::string StationName();
// False once the process named has ended (a process id reused by a later
// process starts at another time).
bool StationAlive(std::string_view name);

}  // namespace tolve::os
