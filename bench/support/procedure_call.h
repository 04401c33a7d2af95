#pragma once
// One procedure of the program called on the headless backend under a
// scripted user, timed: the globals, the record buffers and the tags are
// cleared, the area's procedures registered, the procedure called by name.
// Free of the benchmark library, so that a whole-process program built on it
// (tolve_exchange_names) loads no more than the program's own libraries.
//
//   double s = bench::timeProcedure("Export", RegisterExchangeProcedures, bench::exportScript(path));
#include <functional>
#include <utility>

#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"

namespace tolve::bench {

// The call of `procedure` under `script`, from blank globals, buffers and
// tags: its outcome and the seconds it took.
std::pair<ui::headless::Outcome, double> callUnder(const char* procedure, void (*registerArea)(ui::Registry&),
                                                   ui::headless::Script& script);

// Calls a procedure under a whole script (its windows and dialogs); the
// seconds the call took. A script that fails throws.
double timeProcedure(const char* procedure, void (*registerArea)(ui::Registry&),
                     const std::function<void(ui::headless::Script&)>& script);

}  // namespace tolve::bench
