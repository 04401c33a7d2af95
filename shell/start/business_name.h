#pragma once
// The business name: the payee of every check and draft printed on check
// stock (the global BusinessName), kept as the key "BusinessName" of the
// section "Settings" in tolve.INI. While none is set the program asks for it
// once at start, and no check or draft prints: the report refuses, saying
// where to set it.
//
//   if (globals().BusinessName.isBlankOrZero()) AskBusinessName();   // at start
//   if (!BusinessNameIsSet()) return;                               // before printing checks
namespace tolve {

// Asks for the name (window BusinessName): OK with a name sets the global and
// keeps it in the settings (a failed write is told; the name holds for this
// run); Cancel leaves it unset. True when a name was set.
bool AskBusinessName();

// True when the business name is set; otherwise says that no check or draft
// prints without it and where to set it.
bool BusinessNameIsSet();

}  // namespace tolve
