#pragma once
// No core file of this process: one would hold every secret in its memory
// (the sealing key, card and bank numbers as the windows show them). Called
// first thing at the start of the program; it also keeps other programs of the
// same user from reading the process's memory (it is no longer dumpable).
//
//   int main() { tolve::os::forbidCoreDumps(); ... }
namespace tolve::os {

// The core file size limit 0, and the process not dumpable. False when the
// system refused either (the program goes on).
bool forbidCoreDumps();

}  // namespace tolve::os
