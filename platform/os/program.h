#pragma once
// Starting other programs: detached, with an argument list, never through a shell.
#include "platform/os/result.h"

#include <functional>
#include <string>
#include <vector>

namespace tolve::os {

// Starts `command` with `args` and does not wait for it. The command is a
// program name looked up on PATH (an empty element, the current folder, is
// skipped) or a path to one, and may carry fixed arguments of its own, split
// with the usual quoting rules and placed before `args`; nothing else
// interprets it. The program runs in a session of its own and is no child of
// ours. Fails with a short message when the program is not found or does not
// start.
OsResult runProgram(const std::string& command, const std::vector<std::string>& args = {});

// The word processor and the file-transfer program, from tolve.INI section
// "Settings", keys "WordProcessor" (default "write.exe") and "FileTransfer"
// (default "ftp.exe").
std::string wordProcessorCommand();
std::string fileTransferCommand();

// Starts the word processor: the setting's command; while the setting is unset
// or still the old default "write.exe", the first word processor found on this
// desktop (LibreOffice Writer, AbiWord, Calligra Words). `args` (a document,
// each one argument however it is spelt) follow the command's own. A failure's
// message names the setting, so the user knows what to change.
OsResult runWordProcessor(const std::vector<std::string>& args = {});

// Starts a found program (its full path) with its arguments: true when started.
// Replaced in tests so that nothing really runs; an empty function restores it.
using ProgramStarter = std::function<bool(const std::string& program, const std::vector<std::string>& args)>;
void setProgramStarterForTesting(ProgramStarter starter);

}  // namespace tolve::os
