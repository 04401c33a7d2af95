#pragma once
// Dialling: the number is handed to the desktop as a "tel:" link (the same
// door as web links, so tests replace it with setLinkOpenerForTesting).
#include "platform/os/result.h"

#include <string_view>

namespace tolve::os {

// Dials `number` as the user typed it: digits and "+*#(),. -" only, at least
// one digit; anything else is refused with a message. `calledParty` names the
// person called; a "tel:" link has no room for it, so the desktop's dialler
// shows the number alone.
OsResult dial(std::string_view number, std::string_view calledParty = {});

}  // namespace tolve::os
