#include "shell/dictionary/run_state.h"

#include <map>

namespace tolve {

namespace {

std::map<std::type_index, std::unique_ptr<detail::RunSlot>>& slots() {
  static std::map<std::type_index, std::unique_ptr<detail::RunSlot>> all;
  return all;
}

unsigned generation = 1;

}  // namespace

std::unique_ptr<detail::RunSlot>& detail::runSlot(std::type_index type) { return slots()[type]; }

unsigned detail::runGeneration() { return generation; }

void ResetRunState() {
  // Moved out first: a state's destructor then finds the run already blank.
  ++generation;
  auto dropped = std::move(slots());
  slots().clear();
}

}  // namespace tolve
