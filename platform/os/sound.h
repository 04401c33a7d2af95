#pragma once
// Sound: a WAV file played in the background by the first sound player found
// on PATH (paplay, aplay, pw-play), started detached with an argument list.
#include <string>

namespace tolve::os {

// Starts playing and returns at once. False, and nothing else, when the file
// or a player is missing or the player does not start: a sound never stops
// the program. Goes through the program starter that tests replace
// (setProgramStarterForTesting).
bool playSoundAsync(const std::string& path);

}  // namespace tolve::os
