#pragma once
// The user's own folders, where a file the program offers to write is put
// unless the user chooses another place.
//
//   const std::filesystem::path pdf = os::documentsFolder() / "Check Register.pdf";
#include <filesystem>

namespace tolve::os {

// The user's documents folder (the desktop's, as XDG names it) when it
// exists, else the home folder; the current folder when neither is known.
std::filesystem::path documentsFolder();

}  // namespace tolve::os
