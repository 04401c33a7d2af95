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
#include <benchmark/benchmark.h>

#include <functional>

#include "bench/support/opening.h"
#include "bench/support/procedure_call.h"
#include "platform/ui/headless/headless.h"
#include "platform/ui/registry.h"

namespace tolve::bench {

double timeWindow(const char* procedure, void (*registerArea)(ui::Registry&),
                  const std::function<void(ui::headless::WindowScript&)>& steps);

// Runs a process made and run by `call` under an empty script (no dialog
// expected); a run that fails or does not complete skips the row of `state`.
void runProcess(benchmark::State& state, const std::function<void()>& call);

// Times the window of `procedure` opened on its first page and closed, at
// every iteration of `state` (manual time): cold, with no connection kept
// from an earlier opening; warm, after one opening before the timing. A cold
// opening carries the goal 3; a warm one none (its twin reads only the data,
// so the ratio is the window's own cost over it).
void timeOpenings(benchmark::State& state, Opening opening, const char* procedure, void (*registerArea)(ui::Registry&));

}  // namespace tolve::bench
