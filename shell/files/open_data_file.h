#pragma once
// Opening the data files for procedures, and the use counts by which they share
// them: the first procedure to use a file opens it, the last one to leave
// closes it. A file that cannot be made usable ends the program: no procedure
// ever goes on with a file that failed to open. One exception: a file the data
// server could not open because its connection was lost or refused (the
// server full, or restarting past the wait) is said, and only the procedure
// that wanted it ends (FileNotOpened); the next opening connects again.
#include <string_view>

#include "platform/data/record_file.h"

namespace tolve {

// Opens `file` shared for reading and writing. A missing file is created
// empty when `createIfMissing`; otherwise, and on any failure that cannot be
// mended, the program ends with a message (FatalStop). Returns only with the
// file open, or throws FileNotOpened (above); a file that is already open
// counts as opened.
void OpenDataFile(data::RecordFile& file, bool createIfMissing = true, int openMode = data::kReadWriteDenyNone);

// The use-count rule: AcquireFile opens the file (through OpenDataFile, created
// when missing unless its declaration forbids it) only when its count is 0, and
// counts one more user in every case; ReleaseFile counts one user less and
// closes the file when none is left. Files without a counter are opened and
// closed by each user (a counter that goes astray would keep a file open).
void AcquireFile(data::RecordFile& file);
void ReleaseFile(data::RecordFile& file);
// The file's current count (0 for a file without a counter).
long FileUsers(const data::RecordFile& file);

// Ends the program after a failure it cannot go on from: shows `message` (when
// not empty and a window runtime is there to show it), then unwinds every
// procedure and ends the process with `exitCode`, which is never 0.
[[noreturn]] void FatalStop(std::string_view message, int exitCode = 1);

// What OpenDataFile throws for a file the data server could not open for want
// of a connection, after warning 30 said why. Procedure::run catches it: the
// procedure ends cancelled, its files given back, and its caller goes on.
struct FileNotOpened {};

// What FatalStop throws. RunProgram catches it and returns its code; nothing
// else may catch it without throwing it on.
struct ProgramHalt {
  int exitCode = 1;
};

}  // namespace tolve
