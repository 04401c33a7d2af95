// The modal-window helper on the headless backend: what the handler's result
// does with the runtime's default action, close(), and the window closed
// however its scope is left.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/modal_window.h"
#include "tests/platform/ui/expect_ok.h"

namespace tolve::ui {
namespace {

using headless::Script;
using Log = std::vector<std::string>;

// The numbers in the logs come from this order: Go is control 1, Done control 2.
constexpr const char* kStructure =
    "WINDOW \"Pop\"\n"
    "  BUTTON \"&Go\" USE(?Go)\n"
    "  BUTTON \"&Done\" USE(?Done) STD(Close)\n"
    "END\n";

ModalWindow pop(const char* name) { return ModalWindow(LoadWindowFromText(kStructure, name, {})); }

std::string logged() {
  // Drops the six characters of the "EVENT:" prefix, so EVENT:Accepted is logged as "Accepted".
  std::string out(eventName(CurrentEvent()).substr(6));
  // An event of the window itself has control 0 and is logged bare, as "OpenWindow"; a button's
  // reads "Accepted 1".
  if (CurrentEventControl()) out += " " + std::to_string(CurrentEventControl());
  return out;
}

TEST(ModalWindow, AHandlerWithoutResultLeavesEachEventItsDefault) {
  Script script;
  Log log;
  bool closedAfterRun = false;
  script.on("Pop").press("&Go").press("&Done");
  expectOk(headless::run(script, [&] {
    {
      ModalWindow w = pop("Pop");
      w.open();
      w.run([&] { log.push_back(logged()); });
      // Read while w is still in scope: past the brace the window is closed in either case, and
      // this would no longer show that run() had ended by closing it.
      closedAfterRun = !w->isOpen();
    }
    EXPECT_TRUE(OpenWindows().empty());
  }));
  // STD(Close) posted the close, and the close was carried out.
  EXPECT_EQ(log, (Log{"OpenWindow", "Accepted 1", "Accepted 2", "CloseWindow"}));
  EXPECT_TRUE(closedAfterRun);
}

TEST(ModalWindow, TheHandlersResultSkipsTheDefaultOrLeavesTheLoopWithTheWindowOpen) {
  Script script;
  Log log;
  bool openAfterRun = false;
  // The close box is refused (its default skipped); Go leaves the loop.
  script.on("Pop").close().press("&Go");
  expectOk(headless::run(script, [&] {
    {
      ModalWindow w = pop("Pop");
      w.open();
      w.run([&] {
        log.push_back(logged());
        // Were the default carried out here, the window would close before the script's press of
        // Go could arrive.
        if (CurrentEvent() == Event::CloseWindow) return ui::AfterEvent::SkipDefault;
        return AcceptedControl() == 1 ? ui::AfterEvent::LeaveLoop : ui::AfterEvent::CarryOutDefault;
      });
      // LeaveLoop ends run() without closing, so the window is still the innermost one. It is then
      // the end of the scope that empties OpenWindows().
      openAfterRun = w->isOpen() && InnermostWindow() == &*w;
    }
    EXPECT_TRUE(OpenWindows().empty());
  }));
  EXPECT_EQ(log, (Log{"OpenWindow", "CloseWindow", "Accepted 1"}));
  EXPECT_TRUE(openAfterRun);
}

TEST(ModalWindow, CloseIsAnEventTheHandlerSeesBeforeTheWindowCloses) {
  Script script;
  Log log;
  script.on("Pop").press("&Go");
  expectOk(headless::run(script, [&] {
    ModalWindow w = pop("Pop");
    w.open();
    w.run([&] {
      log.push_back(logged());
      // Closes nothing on the spot: CloseWindow comes back through this same handler, which is why
      // it is logged after "Accepted 1".
      if (AcceptedControl() == 1) w.close();
    });
  }));
  EXPECT_EQ(log, (Log{"OpenWindow", "Accepted 1", "CloseWindow"}));
}

TEST(ModalWindow, LeavingTheScopeByAnExceptionClosesTheWindowAndTheCallerGoesOn) {
  Script script;
  Log outer;
  script.on("Outer").press("&Go").press("&Done");
  expectOk(headless::run(script, [&] {
    ModalWindow o = pop("Outer");
    o.open();
    o.run([&] {
      outer.push_back(logged());
      // Only Go opens the inner window; the outer window's other events are just logged.
      if (AcceptedControl() != 1) return;
      try {
        ModalWindow inner = pop("Inner");
        inner.open();
        // Throws on the first event the handler gets, so "Inner" needs no steps in the script.
        inner.run([] { throw std::runtime_error("stopped"); });
      } catch (const std::runtime_error&) {
      }
      EXPECT_EQ(OpenWindows(), (std::vector<Window*>{&*o}));
    });
  }));
  // GainFocus is the outer window's again once the inner one is gone, and the press of Done that
  // follows shows its loop still running.
  EXPECT_EQ(outer, (Log{"OpenWindow", "Accepted 1", "GainFocus", "Accepted 2", "CloseWindow"}));
  EXPECT_EQ(script.opened(), (std::vector<std::string>{"Outer", "Inner"}));
}

}  // namespace
}  // namespace tolve::ui
