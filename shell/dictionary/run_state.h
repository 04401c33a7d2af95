#pragma once
// What the program remembers for one run beside its globals and record
// buffers: a form's last completed record (Ctrl+'), where a search window
// stood, the error kept for the next warning, the tag counts, the
// comma-separated engine's file. Each part keeps its own state type here,
// made blank on first use; ResetRunState drops every part's state at once.
// Start-up runs it, and so does every test of the program's procedures, so
// nothing one run (or one test) leaves behind reaches the next.
//
//   struct Recall {
//     std::map<std::string, RecordCopy> copies;
//   };
//   RecordCopy& copy = runState<Recall>().copies[name()];
//   ResetRunState();  // the next runState<Recall>() is a blank Recall
//
// The state lives in the process (procedures run one at a time on the
// program's thread); a state type must not reach another's in its destructor.
#include <memory>
#include <typeindex>

namespace tolve {

namespace detail {
struct RunSlot {
  virtual ~RunSlot() = default;
};
template <class T>
struct RunSlotOf final : RunSlot {
  T value{};
};
// The slot of a state type: empty until its first use in this run.
std::unique_ptr<RunSlot>& runSlot(std::type_index type);
// Grows each time every state is dropped.
unsigned runGeneration();
}  // namespace detail

// The run's state of type T. Each type remembers its state until the states
// are dropped (an export asks for its engine several times a record).
template <class T>
T& runState() {
  static unsigned generation = 0;
  static T* known = nullptr;
  if (known && generation == detail::runGeneration()) return *known;
  std::unique_ptr<detail::RunSlot>& slot = detail::runSlot(typeid(T));
  if (!slot) slot = std::make_unique<detail::RunSlotOf<T>>();
  known = &static_cast<detail::RunSlotOf<T>&>(*slot).value;
  generation = detail::runGeneration();
  return *known;
}

// Drops the state of every part: each starts blank at its next use.
void ResetRunState();

}  // namespace tolve
