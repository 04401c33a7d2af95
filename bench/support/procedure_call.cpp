/*
 * Runs a named procedure under a headless script and measures it with a steady clock. State is
 * cleared and the registry filled before the clock starts, so only the scripted run is timed; the
 * throwing variant builds its script first and then goes through the same call.
 */
#include "bench/support/procedure_call.h"

#include <chrono>
#include <stdexcept>
#include <string>

#include "shell/dictionary/dictionary.h"
#include "shell/dictionary/globals.h"
#include "shell/registry/procedure_registry.h"
#include "shell/tagging/tagging.h"

namespace tolve::bench {

std::pair<ui::headless::Outcome, double> callUnder(const char* procedure, void (*registerArea)(ui::Registry&),
                                                   ui::headless::Script& script) {
  using Clock = std::chrono::steady_clock;
  ClearGlobals();
  ClearAllRecordBuffers();
  ClearTaggingData();
  ui::Registry registry;
  ui::installRegistry(&registry);
  registerArea(registry);
  const Clock::time_point start = Clock::now();
  auto outcome = ui::headless::run(script, [procedure] { CallProcedure(procedure); });
  const Clock::time_point end = Clock::now();
  // The registry is a local object, so its installed address must be withdrawn before this
  // function returns.
  ui::installRegistry(nullptr);
  return {std::move(outcome), std::chrono::duration<double>(end - start).count()};
}

double timeProcedure(const char* procedure, void (*registerArea)(ui::Registry&),
                     const std::function<void(ui::headless::Script&)>& steps) {
  ui::headless::Script script;
  steps(script);
  // A failed outcome must not pass for a measurement, so it throws below.
  auto [outcome, seconds] = callUnder(procedure, registerArea, script);
  if (!outcome.ok) throw std::runtime_error(std::string(procedure) + " failed: " + outcome.failure);
  return seconds;
}

}  // namespace tolve::bench
