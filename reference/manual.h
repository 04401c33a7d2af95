#pragma once
// The program's manual, opened in the word processor of the settings. The
// manual is the file named by "Manual" in section "Settings" of tolve.INI, by
// default MANUAL.DOC in the data folder; it goes to the word processor as one
// argument, blanks and all.
//
//   onAccepted(ctl::PrintManual, [] { OpenManual(); });
//
// A manual that is not there, or a word processor that does not start, is told
// in a short message naming the setting to change.
namespace tolve {

// Returns true when the word processor was started on the manual.
bool OpenManual();

}  // namespace tolve
