#pragma once
// The procedure frame shared by every window and report of the program, and the
// plain-window skeleton built on it.
//
// A procedure is a class deriving from a skeleton; it declares its files, its
// window and its controls' handling, and overrides only the routines in which it
// departs. run() is the body: it loads the window, takes over the call protocol
// (the request left in ProcedureRequest, the response left in
// ProcedureResponse), opens the procedure (files under their use counts, the
// window at its saved position), runs the window's event loop and leaves
// through ExitProcedure, which can be called from any routine (also from
// OpenProcedure before the window is open) and always ends in the body's
// clean-up.
//
//   namespace ctl = win::Phones;  // windows/Phones.h, from the structure
//
//   class Phones : public PlainWindow {
//    public:
//     Phones() : PlainWindow("Phones") {
//       usesFile(MAIL);
//       onAccepted(ctl::DialHome, [] { DialNumber(MAIL.HomePhone.text()); });
//       closesOnAccepted(ctl::Close, Response::Cancelled);
//     }
//   };
//   registerProcedure<Phones>(registry, "Phones");
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/record_file.h"
#include "platform/ui/registry.h"
#include "platform/ui/runtime.h"
#include "shell/dictionary/globals.h"
#include "shell/resizer/window_resizer.h"

namespace tolve {

class Procedure {
 public:
  // `name` is the procedure's name: its window resource (windows/<name>.win)
  // and its section in tolve.INI.
  explicit Procedure(std::string name);
  virtual ~Procedure();
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

  // The body: returns when the procedure has closed.
  void run();

  const std::string& name() const { return name_; }
  // The procedure's window (nullptr before it is loaded and after the body ended).
  ui::Window* window() const { return window_.get(); }

  // Frame locals, the same in every skeleton.
  Request workingRequest = Request::None;  // the request being carried out
  Request requestAtEntry = Request::None;  // ProcedureRequest at entry
  Response ownResponse = Response::None;   // left in ProcedureResponse on exit
  bool filesOpened = false;
  bool windowOpened = false;
  bool refreshedOnce = false;
  bool forceRefresh = false;

 protected:
  // ---- Declarations (constructor of the procedure) ----
  // A file the procedure uses, opened in this order under its use count.
  void usesFile(data::RecordFile& file);
  const std::vector<data::RecordFile*>& files() const { return files_; }
  // Controls whose USE names a field of `file` ("ORD:Memo") show and edit that
  // field (a form does so for its own file by itself).
  void bindsFileFields(data::RecordFile& file) { boundFiles_.push_back(&file); }
  // The window structure's resource when it is not named after the procedure
  // (procedures that share one structure); the window keeps the procedure's name.
  void setWindowResource(std::string resource) { windowResource_ = std::move(resource); }
  // The window label inside the procedure's resource (empty: its first window).
  void setWindowLabel(std::string label) { windowLabel_ = std::move(label); }
  // The control selected when the window opens (1 unless said otherwise; 0 none).
  void setStartControl(int control) { startControl_ = control; }
  int startControl() const { return startControl_; }
  // The window resizer with its strategy (WindowResizer::EverythingScales or
  // ByControlType): the controls are laid out anew at each EVENT:Sized.
  void useResizer(int strategy);
  // The window cannot be made smaller than its design size.
  void fixMinimumSize() { fixedMinimum_ = true; }
  // Procedures that keep no window position (reports, processes).
  void keepNoPosition() { keepsPosition_ = false; }

  // ---- The frame's routines ----
  // Loads the window (the resource named after the procedure, with Bindings()).
  // Forms and browses then bind their file's fields (shell/frame/bind_fields.h).
  virtual std::unique_ptr<ui::Window> LoadProcedureWindow();
  // The variables bound to the window's controls.
  virtual ui::Bindings Bindings() { return {}; }
  // Opens the files, prepares, opens the window at its saved position, sets up.
  virtual void OpenProcedure();
  // Releases files and window, stores the response and leaves the procedure:
  // control goes on at the body's clean-up. Never returns.
  [[noreturn]] void ExitProcedure();
  // Redisplays every control from its variable (not during an accept-all pass).
  virtual void RefreshWindow();
  virtual void InitialRefresh();
  virtual int EventControl();
  // Runs before the procedure calls another procedure from a control.
  virtual void PrepareCall() {}
  // Where the focus goes when a button's call of another procedure has
  // returned (`request` as called, `response` as it ended) and the focus is
  // still on that button: the skeletons move it on, so that the next Enter
  // goes on with the work instead of opening that window again.
  virtual void FocusAfterCall(int /*button*/, Request /*request*/, Response /*response*/) {}
  // The events every procedure handles first in each pass of its loop.
  virtual void HandleCommonEvent();
  // The procedure's own handling of the current event; returns what the loop
  // does next: carry out the runtime's default action, skip it, or leave.
  virtual ui::AfterEvent HandleEvent() { return ui::AfterEvent::CarryOutDefault; }

  // ---- Steps of OpenProcedure and ExitProcedure a procedure may fill in ----
  virtual void PrepareProcedure() {}    // after the files are open, before the window opens
  virtual void ProcedureSettings() {}   // after the window is open (timer, alert keys, icons)
  virtual void CloseDownProcedure() {}  // after the window has closed, before the response is stored

  // Pieces of the plain OpenProcedure, for skeletons that rearrange it.
  void OpenFiles();
  void OpenProcedureWindow();

  // ---- Helpers for the handling ----
  // Calls another procedure from a control: PrepareCall, the request for the
  // callee, the call, then workingRequest back to requestAtEntry and a refresh.
  // Returns how it ended (its ProcedureResponse; Cancelled when it is not built).
  Response callProcedure(std::string_view name, Request request = Request::None);
  // Closes the window with this response (EVENT:CloseWindow is posted).
  void closeWithResponse(Response response);

  WindowResizer resizer;

 private:
  struct Unwind;
  void releaseFiles();
  void resetLocals();
  void focusAfterCall();

  std::string name_;
  std::string windowLabel_;
  std::string windowResource_;
  std::vector<data::RecordFile*> files_;
  std::vector<data::RecordFile*> boundFiles_;
  size_t filesAcquired_ = 0;
  std::unique_ptr<ui::Window> window_;
  int startControl_ = 1;
  int resizerStrategy_ = 0;
  bool keepsPosition_ = true;
  bool fixedMinimum_ = false;
  bool exiting_ = false;
  // The last call from a control in the handling of the current event.
  struct AfterCall {
    int button = 0;
    Request request = Request::None;
    Response response = Response::None;
  };
  AfterCall afterCall_;
};

// The plain-window skeleton: a window with controls that react to
// EVENT:Accepted of their own number.
class PlainWindow : public Procedure {
 public:
  using Procedure::Procedure;

 protected:
  // The handling of a control's EVENT:Accepted.
  void onAccepted(int control, std::function<void()> action);
  // A control that calls a procedure (callProcedure with the request).
  void callsOnAccepted(int control, std::string name, Request request = Request::None);
  // A control that closes the window with this response.
  void closesOnAccepted(int control, Response response);

  ui::AfterEvent HandleEvent() override;

 private:
  std::map<int, std::function<void()>> accepted_;
};

// Registers a procedure class under its name: each call runs a fresh frame.
template <class P>
void registerProcedure(ui::Registry& registry, const std::string& name) {
  registry.registerProcedure(name, [] {
    P procedure;
    procedure.run();
  });
}

}  // namespace tolve
