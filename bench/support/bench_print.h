#pragma once
// Printing a report on special stock to a PDF file in a benchmark: the label
// definition browse answers with a letter-paper definition of the given
// label size and margins, and the script chooses the fake printer, printing
// to the file, without preview.
//
//   registerDefinition(registry, {"8.25", "10.427", "0.25", "0.125"});
//   ui::headless::Script script;
//   printToFileScript(script, pdf);
#include <string>

#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"

namespace tolve::bench {

// A label on letter paper, in inches as the definition form keeps them.
struct LetterLabel {
  const char* width;
  const char* height;
  const char* left;
  const char* top;
};

// Registers "BrowseDynaLbls" choosing that definition.
void registerDefinition(ui::Registry& registry, LetterLabel label);

// The printer dialog (the fake printer, to `pdf`) and the preview question (No).
void printToFileScript(ui::headless::Script& script, const std::string& pdf);

}  // namespace tolve::bench
