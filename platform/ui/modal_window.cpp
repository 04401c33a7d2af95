/*
 * Drives a window's event loop by taking turns between the handler and AwaitNextEvent, and ties a
 * loaded window to a scope whose end disposes of it.
 */
#include "platform/ui/modal_window.h"

#include <utility>

namespace tolve::ui {

void RunEventLoop(Window& w, const std::function<AfterEvent()>& handleEvent) {
  BeginEventLoop(w);
  // The loop calls the handler before it tests anything, so a closed window must leave here.
  if (!w.isOpen()) return;
  AfterEvent after = AfterEvent::CarryOutDefault;
  do {
    after = handleEvent();
  } while (!AwaitNextEvent(w, after));
}

ModalWindow::ModalWindow(std::string_view resource, const Bindings& bindings, std::string_view label)
    : window_(LoadWindow(resource, bindings, label)) {}

ModalWindow::ModalWindow(std::unique_ptr<Window> loaded) : window_(std::move(loaded)) {}

ModalWindow::~ModalWindow() { DisposeWindow(window_); }

void ModalWindow::open() { OpenWindowStructure(*window_); }

void ModalWindow::close() { PostEvent(*window_, Event::CloseWindow); }

}  // namespace tolve::ui
