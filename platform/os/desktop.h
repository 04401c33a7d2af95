#pragma once
// Internal to this layer: the one way programs are found and started, and the
// check every text handed to the desktop passes. Free of Qt, so that a process
// that only starts programs does not load it (links: desktop_links.h).
//
//   const std::string player = detail::findProgram("aplay");  // "/usr/bin/aplay", or "" when missing
//   if (!player.empty()) detail::startProgram(player, {"-q", "/data/Chimes.wav"});
//
// Names, paths and arguments here are UTF-8: program text is converted before.
#include <string>
#include <string_view>
#include <vector>

namespace tolve::os::detail {

// The full path of a program: a name (no "/") is looked up in the folders of
// PATH in order, an empty element skipped (it would mean the current folder);
// a path must name an executable regular file itself. Empty when there is none.
std::string findProgram(const std::string& name);

// `path` made absolute (against the current folder) and normalized, when it
// names a regular file we may use as `mode` asks (access(2): R_OK, X_OK).
// Empty otherwise.
std::string usableFile(const std::string& path, int mode);

// Starts a found program detached, in a session of its own, with `args` as its
// arguments (never through a shell), or hands it to a test's hook. True when
// the program was started: false when it could not be run at all.
bool startProgram(const std::string& program, const std::vector<std::string>& args);

inline bool hasControlCharacter(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace tolve::os::detail
