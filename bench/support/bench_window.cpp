#include "bench/support/bench_window.h"

#include <chrono>
#include <cstdio>

#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace tolve::bench {

double timeWindow(const char* procedure, void (*registerArea)(ui::Registry&),
                  const std::function<void(ui::headless::WindowScript&)>& steps) {
  using Clock = std::chrono::steady_clock;
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  registerArea(registry);
  ui::headless::Script script;
  Clock::time_point t0, t1;
  auto& s = script.on(procedure);
  if (steps) {
    s.check([&](ui::Window&) { t0 = Clock::now(); });
    steps(s);
    s.check([&](ui::Window&) { t1 = Clock::now(); });
  }
  s.close();
  const Clock::time_point start = Clock::now();
  auto outcome = ui::headless::run(script, [procedure] { CallProcedure(procedure); });
  const Clock::time_point end = Clock::now();
  ui::installRegistry(nullptr);
  if (!outcome.ok) std::fprintf(stderr, "%s failed: %s\n", procedure, outcome.failure.c_str());
  return std::chrono::duration<double>(steps ? t1 - t0 : end - start).count();
}

}  // namespace tolve::bench
