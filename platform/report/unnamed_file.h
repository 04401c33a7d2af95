#pragma once
// Files for what no other process may read and nothing may outlive: a
// report's queued pages, a printer job's spool. Such a file is made unnamed in
// its folder (O_TMPFILE), or, where the file system cannot, named and removed
// at once; it is its owner's alone and is gone when its descriptor is closed
// or its process dies, however it dies.
//
//   std::string why;
//   const int fd = MakeUnnamedFile(TemporaryFolder(), why);
//   if (fd < 0) return fail("The pages could not be kept: " + why);
//   ... pwrite, pread ...
//   ::close(fd);  // nothing of it is left
#include <string>

namespace tolve::report {

// The folder temporary files go in: $TMPDIR when it names one, else /tmp.
std::string TemporaryFolder();

// A descriptor (read and write, closed on exec) of a new file in `folder`
// that no name reaches; -1 with `error` (why, in words) when none can be made.
int MakeUnnamedFile(const std::string& folder, std::string& error);

// Why writing the file `file` failed, in words, from an errno value: "the
// folder /x does not exist", "there is no room left on the disk", "there is
// no right to write in the folder /x"...
std::string FileErrorText(int error, const std::string& file);

}  // namespace tolve::report
