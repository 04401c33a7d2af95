#pragma once
// Timing one window of the program on the headless backend: the globals, the
// record buffers and the tags are cleared, the area's procedures registered,
// the window opened by name under a script, `steps` run, and the window closed.
//
//   double s = bench::timeWindow("PostChecks", RegisterChecksProcedures,
//                                [](auto& w) { w.scroll(ctl::List, Event::PageDown); });
//
// Returns the seconds the steps took, or the whole run (opening and closing)
// when `steps` is empty. A script that fails is told on stderr.
#include <functional>

#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"

namespace tolve::bench {

double timeWindow(const char* procedure, void (*registerArea)(ui::Registry&),
                  const std::function<void(ui::headless::WindowScript&)>& steps);

// Calls a procedure the same way under a whole script (its windows and
// dialogs); the seconds the call took. A script that fails throws.
double timeProcedure(const char* procedure, void (*registerArea)(ui::Registry&),
                     const std::function<void(ui::headless::Script&)>& script);

}  // namespace tolve::bench
