#include "shell/frame/procedure.h"

#include <utility>

#include "platform/ui/keys.h"
#include "platform/ui/modal_window.h"
#include "platform/ui/window.h"
#include "shell/dictionary/globals.h"
#include "shell/files/open_data_file.h"
#include "shell/frame/bind_fields.h"
#include "shell/positions/window_position.h"
#include "shell/registry/procedure_registry.h"

namespace tolve {

namespace {
constexpr std::string_view kPositionsFile = "tolve.INI";
}

// Thrown by ExitProcedure, caught by the body of the procedure that threw it.
struct Procedure::Unwind {
  const Procedure* owner;
};

Procedure::Procedure(std::string name) : name_(std::move(name)) {}

Procedure::~Procedure() = default;

void Procedure::usesFile(data::RecordFile& file) { files_.push_back(&file); }

void Procedure::useResizer(int strategy) { resizerStrategy_ = strategy; }

void Procedure::resetLocals() {
  workingRequest = requestAtEntry = Request::None;
  ownResponse = Response::None;
  filesOpened = windowOpened = refreshedOnce = forceRefresh = false;
  filesAcquired_ = 0;
  exiting_ = false;
}

void Procedure::run() {
  resetLocals();
  window_ = LoadProcedureWindow();
  // The body's clean-up (after an exception that is not this procedure's own
  // exit, its files are given back first so the use counts stay true).
  auto cleanUp = [this](bool failed) {
    if (failed) {
      try {
        releaseFiles();
      } catch (...) {
      }
      filesOpened = false;
    }
    if (resizer.isSetUp()) resizer.Release();
    ui::DisposeWindow(window_);
  };
  try {
    Globals& g = globals();
    workingRequest = requestAtEntry = g.ProcedureRequest.value();
    ownResponse = Response::Cancelled;
    forceRefresh = false;
    g.ProcedureRequest = Request::None;
    g.ProcedureResponse = Response::None;
    // A right click that opened this procedure is not its own.
    if (ui::CurrentKeyCode() == ui::KeyMouseRightClick) ui::SetCurrentKeyCode(0);

    OpenProcedure();
    if (window_ && window_->isOpen()) {
      ui::RunEventLoop(*window_, [this] {
        HandleCommonEvent();
        const ui::AfterEvent after = HandleEvent();
        focusAfterCall();
        return after;
      });
    }
    ExitProcedure();
  } catch (const Unwind& unwind) {
    if (unwind.owner != this) {
      cleanUp(true);
      throw;
    }
  } catch (const FileNotOpened&) {
    // A file the data server could not open (the warning said why): this
    // procedure ends cancelled, and its caller goes on.
    cleanUp(true);
    globals().ProcedureResponse = Response::Cancelled;
    return;
  } catch (...) {
    // Anything else ends the procedure too: a fatal stop, a failure of the runtime.
    cleanUp(true);
    throw;
  }
  cleanUp(false);
}

std::unique_ptr<ui::Window> Procedure::LoadProcedureWindow() {
  auto w = windowResource_.empty() ? ui::LoadWindow(name_, Bindings(), windowLabel_)
                                   : ui::LoadWindow(windowResource_, Bindings(), windowLabel_, name_);
  for (data::RecordFile* file : boundFiles_) BindFileFields(*w, *file);
  return w;
}

void Procedure::OpenFiles() {
  // On a data server the files are checked together, in one exchange.
  const data::OpeningTogether together(files_);
  for (data::RecordFile* file : files_) {
    AcquireFile(*file);
    ++filesAcquired_;
  }
  filesOpened = true;
}

void Procedure::OpenProcedureWindow() {
  if (fixedMinimum_) {
    ui::SetProperty(*window_, 0, ui::PropMinWidth, ui::GetPropertyInt(*window_, 0, ui::PropWidth));
    ui::SetProperty(*window_, 0, ui::PropMinHeight, ui::GetPropertyInt(*window_, 0, ui::PropHeight));
  }
  ui::OpenWindowStructure(*window_);
  windowOpened = true;
  if (resizerStrategy_ != 0) resizer.Setup(*window_, resizerStrategy_);
  if (keepsPosition_) RestoreWindowPosition(kPositionsFile, name_, *window_);
  if (resizerStrategy_ != 0) resizer.Resize();
}

void Procedure::OpenProcedure() {
  OpenFiles();
  PrepareProcedure();
  OpenProcedureWindow();
  ProcedureSettings();
}

void Procedure::releaseFiles() {
  // Only the files actually taken: an open that ended the program midway
  // gives back what it had.
  size_t taken = filesAcquired_;
  filesAcquired_ = 0;
  for (size_t i = 0; i < taken && i < files_.size(); ++i) ReleaseFile(*files_[i]);
}

void Procedure::ExitProcedure() {
  if (!exiting_) {
    exiting_ = true;
    if (filesOpened) {
      releaseFiles();
      filesOpened = false;
    }
    if (windowOpened) {
      if (keepsPosition_) SaveWindowPosition(kPositionsFile, name_, *window_);
      ui::CloseWindowStructure(*window_);
    }
    CloseDownProcedure();
    globals().ProcedureResponse = ownResponse != Response::None ? ownResponse : Response::Cancelled;
  }
  throw Unwind{this};
}

void Procedure::RefreshWindow() {
  if (!window_) return;
  if (ui::GetPropertyInt(*window_, 0, ui::PropAcceptAll) != 0) return;
  ui::DisplayControls(*window_, 0, 0);
  forceRefresh = false;
}

void Procedure::InitialRefresh() { RefreshWindow(); }

int Procedure::EventControl() { return ui::CurrentEventControl(); }

void Procedure::HandleCommonEvent() {
  switch (ui::CurrentEvent()) {
    case ui::Event::OpenWindow:
      if (!refreshedOnce) {
        InitialRefresh();
        refreshedOnce = true;
      }
      if (startControl_ > 0) ui::SelectControl(*window_, startControl_);
      break;
    case ui::Event::GainFocus:
      forceRefresh = true;
      if (refreshedOnce) {
        RefreshWindow();
      } else {
        InitialRefresh();
        refreshedOnce = true;
      }
      break;
    case ui::Event::Sized:
      if (resizerStrategy_ != 0) {
        resizer.Resize();
        forceRefresh = true;
        RefreshWindow();
      }
      break;
    case ui::Event::CloseDown:
      if (resizerStrategy_ != 0) resizer.Release();
      break;
    default:
      break;
  }
}

Response Procedure::callProcedure(std::string_view name, Request request) {
  const int from = window_ && window_->isOpen() ? ui::CurrentEventControl() : 0;
  PrepareCall();
  globals().ProcedureRequest = request;
  const Response response = CallProcedure(name);
  workingRequest = requestAtEntry;
  RefreshWindow();
  // Decided once the handling of the press is done: it may fill the fields from the choice.
  if (from != 0) afterCall_ = {from, request, response};
  return response;
}

void Procedure::focusAfterCall() {
  const AfterCall call = std::exchange(afterCall_, AfterCall{});
  if (call.button == 0 || !window_ || !window_->isOpen() || window_->focus() != call.button) return;
  const ui::Control* c = window_->control(call.button);
  if (c && c->kind == ui::ControlKind::Button) FocusAfterCall(call.button, call.request, call.response);
}

void Procedure::closeWithResponse(Response response) {
  ownResponse = response;
  ui::PostEvent(*window_, ui::Event::CloseWindow);
}

// ---- PlainWindow ---------------------------------------------------------------

void PlainWindow::onAccepted(int control, std::function<void()> action) { accepted_[control] = std::move(action); }

void PlainWindow::callsOnAccepted(int control, std::string name, Request request) {
  onAccepted(control, [this, name = std::move(name), request] { callProcedure(name, request); });
}

void PlainWindow::closesOnAccepted(int control, Response response) {
  onAccepted(control, [this, response] { closeWithResponse(response); });
}

ui::AfterEvent PlainWindow::HandleEvent() {
  if (ui::CurrentEvent() == ui::Event::Accepted) {
    auto it = accepted_.find(ui::CurrentEventControl());
    if (it != accepted_.end()) {
      auto action = it->second;  // the handling may change the table
      action();
    }
  }
  return ui::AfterEvent::CarryOutDefault;
}

}  // namespace tolve
