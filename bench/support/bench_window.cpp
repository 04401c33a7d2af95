/*
 * Runs windows and processes under a headless script and turns each run into a time or a skipped
 * row. timeWindow() queues its clock readings as script checks around the steps, so opening and
 * closing fall outside them.
 */
#include "bench/support/bench_window.h"

#include <chrono>
#include <cstdio>

#include "bench/support/procedure_call.h"
#include "shell/dictionary/globals.h"

namespace tolve::bench {

using Clock = std::chrono::steady_clock;

double timeWindow(const char* procedure, void (*registerArea)(ui::Registry&),
                  const std::function<void(ui::headless::WindowScript&)>& steps) {
  ui::headless::Script script;
  Clock::time_point t0, t1;
  auto& s = script.on(procedure);
  if (steps) {
    s.check([&](ui::Window&) { t0 = Clock::now(); });
    steps(s);
    s.check([&](ui::Window&) { t1 = Clock::now(); });
  }
  s.close();
  auto [outcome, seconds] = callUnder(procedure, registerArea, script);
  if (!outcome.ok) std::fprintf(stderr, "%s failed: %s\n", procedure, outcome.failure.c_str());
  return steps ? std::chrono::duration<double>(t1 - t0).count() : seconds;
}

void timeOpenings(benchmark::State& state, Opening opening, const char* procedure,
                  void (*registerArea)(ui::Registry&)) {
  // This opening is not timed; it leaves behind the connections that the timed ones reuse.
  if (opening == Opening::Warm) timeWindow(procedure, registerArea, {});
  if (opening == Opening::Cold) state.counters["goal"] = 3;
  for (auto _ : state) {
    // Stays outside the time reported, which timeWindow() measures itself.
    beforeOpening(opening);
    state.SetIterationTime(timeWindow(procedure, registerArea, {}));
  }
}

void runProcess(benchmark::State& state, const std::function<void()>& call) {
  ui::headless::Script script;
  auto outcome = ui::headless::run(script, call);
  // A run without a failure still skips the row when its response is not Completed.
  if (!outcome.ok || globals().ProcedureResponse.value() != Response::Completed)
    state.SkipWithError(outcome.ok ? "the process did not complete" : outcome.failure.c_str());
}

}  // namespace tolve::bench
