#pragma once
// A pop-up window run for the length of a scope, and the event loop it runs.
//
// ModalWindow loads its window when it is made, opens it with open(), runs
// its modal event loop with run(handler), and closes and frees the window
// when the scope is left, however it is left (a return from the handler's
// routine, a procedure's exit unwinding through it, a fatal stop). Between
// the steps the window is the caller's to set up: pictures before open(),
// properties and DisplayControls between open() and run(). `*modal` and
// `modal->` reach the window, as the pointer LoadWindow returns would.
//
//   LongVariable page;
//   ui::ModalWindow jump("JumpToPage", {.inOrder = {&page}});
//   jump.open();
//   jump.run([&] {
//     if (ui::AcceptedControl() == kOk || ui::AcceptedControl() == kCancel) jump.close();
//   });
//
// The handler is called once for each event, the event being CurrentEvent().
// It returns nothing, and the runtime carries out its default action (the
// close box closes the window, a STD(Close) button posts EVENT:CloseWindow),
// or it returns what AwaitNextEvent does next (an AfterEvent: carry out the
// default, skip it, or leave the loop at once; the window stays open until
// the scope ends).
// run() returns when the window has closed or the handler left; a window that
// closed before its first event runs no handler. close() only posts
// EVENT:CloseWindow: the handler sees that event too, and the loop ends when
// the runtime closes the window.
//
// RunEventLoop is the loop alone, for a window that outlives one loop: a
// procedure's own window, a progress window whose loop is entered at each pause.
#include <concepts>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace tolve::ui {

// Begins the loop of the open window `w` and hands each event to
// `handleEvent`, whose result goes to AwaitNextEvent, until the loop is over.
void RunEventLoop(Window& w, const std::function<AfterEvent()>& handleEvent);

class ModalWindow {
 public:
  // Loads window `label` (empty: the first) of structure `resource`, bound to `bindings`.
  explicit ModalWindow(std::string_view resource, const Bindings& bindings = {}, std::string_view label = {});
  // Takes over a window loaded elsewhere.
  explicit ModalWindow(std::unique_ptr<Window> loaded);
  ~ModalWindow();  // closes the window when it is open, then frees it
  ModalWindow(const ModalWindow&) = delete;
  ModalWindow& operator=(const ModalWindow&) = delete;

  Window& window() const { return *window_; }
  Window& operator*() const { return *window_; }
  Window* operator->() const { return window_.get(); }

  // Shows the window as the innermost one (EVENT:OpenWindow is queued).
  void open();
  // The window's event loop, each event handed to `handleEvent` (see above).
  template <class Handler>
  requires std::invocable<Handler&>
  void run(Handler&& handleEvent) {
    if constexpr (std::is_void_v<std::invoke_result_t<Handler&>>) {
      RunEventLoop(*window_, [&] {
        handleEvent();
        return AfterEvent::CarryOutDefault;
      });
    } else {
      RunEventLoop(*window_, [&] { return handleEvent(); });
    }
  }
  // Asks the window to close: EVENT:CloseWindow is posted to it.
  void close();

 private:
  std::unique_ptr<Window> window_;
};

}  // namespace tolve::ui
