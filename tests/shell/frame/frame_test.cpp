// The procedure frame on the headless backend: the request and response
// protocol across nested procedures, leaving from OpenProcedure, posted events,
// the right click that opened a procedure, rejected input, procedures that are
// not built, and files shared under their use counts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "shell/files/open_data_file.h"
#include "shell/registry/procedure_registry.h"
#include "tests/support/shell/probe.h"

namespace tolve::testing {
namespace {

using ui::headless::Script;

constexpr const char* kWindow =
    "WINDOW \"Test\" AT(10,10,200,100)\n"
    "  BUTTON \"&Call\" AT(10,10,40,14) USE(?Call)\n"
    "  BUTTON \"&Done\" AT(60,10,40,14) USE(?Done)\n"
    "  BUTTON \"C&lose\" AT(110,10,40,14) USE(?Close)\n"
    "  ENTRY AT(10,40,60,10) USE(Amount) PICTURE(@n3)\n"
    "END\n";

struct Seen {
  // Each starts at a code nobody leaves, so a value never recorded shows.
  Request requestAtEntry = static_cast<Request>(-1);
  Request workingRequest = static_cast<Request>(-1);
  Request globalRequest = static_cast<Request>(-1);
  Response globalResponse = static_cast<Response>(-1);
  int keyCode = -1;
};

class Frame : public ShellTest {
 protected:
  // "Outer" calls "Inner" with `request` from ?Call, completes on ?Done and
  // cancels on ?Close; "Inner" records what it saw at entry and on opening.
  void registerPair(Request innerRequest, Seen& outer, Seen& inner) {
    registerProbe(registry, "Outer", kWindow, [&outer, innerRequest](Probe& p) {
      // Like a browse calling its form: the working request changes for the call.
      p.onAccepted(1, [&p, innerRequest] {
        p.workingRequest = Request::Insert;
        p.callProcedure("Inner", innerRequest);
      });
      p.closesOnAccepted(2, Response::Completed);
      p.closesOnAccepted(3, Response::Cancelled);
      p.handle = [&outer](Probe& self) {
        if (ui::CurrentEvent() == ui::Event::GainFocus) {
          outer.workingRequest = self.workingRequest;
          outer.requestAtEntry = self.requestAtEntry;
          outer.globalResponse = globals().ProcedureResponse.value();
        }
        return ui::AfterEvent::CarryOutDefault;
      };
    });
    registerProbe(registry, "Inner", kWindow, [&inner](Probe& p) {
      p.closesOnAccepted(2, Response::Completed);
      p.prepare = [&inner](Probe& self) {
        inner.requestAtEntry = self.requestAtEntry;
        inner.workingRequest = self.workingRequest;
        inner.globalRequest = globals().ProcedureRequest.value();
        inner.globalResponse = globals().ProcedureResponse.value();
        inner.keyCode = ui::CurrentKeyCode();
      };
    });
  }
};

TEST_F(Frame, NestedCallsCarryTheRequestInAndTheResponseOut) {
  struct Case {
    const char* innerAction;  // how the inner procedure ends
    Response innerResponse;
  };
  for (Case c : {Case{"close box", Response::Cancelled}, Case{"&Done", Response::Completed}}) {
    SCOPED_TRACE(c.innerAction);
    Seen outer, inner;
    registerPair(Request::Change, outer, inner);

    Script script;
    script.on("Outer").press("&Call").press("&Done");
    if (std::string(c.innerAction) == "close box")
      script.on("Inner").close();
    else
      script.on("Inner").press(c.innerAction);
    globals().ProcedureRequest = Request::Select;
    expectOk(ui::headless::run(script, [] { CallProcedure("Outer"); }));

    // The callee took the request and cleared both globals at entry.
    EXPECT_EQ(inner.requestAtEntry, Request::Change);
    EXPECT_EQ(inner.workingRequest, Request::Change);
    EXPECT_EQ(inner.globalRequest, Request::None);
    EXPECT_EQ(inner.globalResponse, Response::None);
    // The caller read the callee's response and kept its own mode.
    EXPECT_EQ(outer.globalResponse, c.innerResponse);
    EXPECT_EQ(outer.requestAtEntry, Request::Select);
    EXPECT_EQ(outer.workingRequest, Request::Select);
    EXPECT_EQ(globals().ProcedureResponse.value(), Response::Completed);
    EXPECT_EQ(globals().ProcedureRequest.value(), Request::None);
  }
}

TEST_F(Frame, AProcedureClosedAtOnceLeavesCancelled) {
  registerProbe(registry, "Quick", kWindow, nullptr);
  Script script;
  script.on("Quick").close();
  globals().ProcedureResponse = Response::Completed;  // left over from an earlier call
  expectOk(ui::headless::run(script, [] { CallProcedure("Quick"); }));
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Cancelled);
}

TEST_F(Frame, ExitFromOpenProcedureLeavesBeforeTheWindowOpens) {
  bool windowWasOpened = true;
  registerProbe(registry, "Refuses", kWindow, [&](Probe& p) {
    p.usesFile(CONFIG);
    p.prepare = [&](Probe& self) {
      EXPECT_EQ(FileUsers(CONFIG), 1);
      windowWasOpened = self.windowOpened;
      self.ownResponse = Response::Completed;
      self.ExitProcedure();
    };
  });
  Script script;
  expectOk(ui::headless::run(script, [] { CallProcedure("Refuses"); }));
  EXPECT_FALSE(windowWasOpened);
  EXPECT_TRUE(script.opened().empty());
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Completed);
  EXPECT_EQ(FileUsers(CONFIG), 0);  // its files were given back
  EXPECT_FALSE(CONFIG.isOpen());
  EXPECT_EQ(ini("Refuses", "XPosit"), "");  // no position saved for a window never opened
}

TEST_F(Frame, PostedEventsAreHandledLikeTheUsersOwn) {
  // On opening the procedure posts a press of ?Done to itself; nothing is scripted.
  registerProbe(registry, "Posts", kWindow, [](Probe& p) {
    p.closesOnAccepted(2, Response::Completed);
    p.handle = [](Probe&) {
      if (ui::CurrentEvent() == ui::Event::OpenWindow) ui::PostEvent(ui::Event::Accepted, 2);
      return ui::AfterEvent::CarryOutDefault;
    };
  });
  Script script;
  expectOk(ui::headless::run(script, [] { CallProcedure("Posts"); }));
  EXPECT_EQ(globals().ProcedureResponse.value(), Response::Completed);
}

TEST_F(Frame, ARightClickThatOpenedAProcedureIsNotItsOwn) {
  for (int key : {ui::KeyMouseRightClick, ui::KeyEnter}) {
    SCOPED_TRACE(key);
    Seen outer, inner;
    registerPair(Request::None, outer, inner);
    Script script;
    script.on("Inner").close();
    ui::SetCurrentKeyCode(key);
    expectOk(ui::headless::run(script, [] { CallProcedure("Inner"); }));
    EXPECT_EQ(inner.keyCode, key == ui::KeyMouseRightClick ? 0 : key);
  }
}

// A procedure's rejected input is said, keeps the focus and stays as typed.
TEST_F(Frame, RejectedInputIsSaidAndKeptWithTheFocusOnTheControl) {
  LongVariable amount;
  int focusAfter = 0;
  int amountControl = -1;
  std::string shownAfter;
  registerProbe(registry, "Entry", kWindow, [&](Probe& p) { p.bindings.byLabel = {{"Amount", &amount}}; });
  Script script;
  script.on("Entry")
      .type("Amount", "12x")
      .answerMessage(ui::ButtonOk, "\"12x\" is not a number.\nAmount takes a number, at most 999.")
      .check([&](ui::Window& w) {
        focusAfter = w.focus();
        amountControl = w.find("Amount");
        shownAfter = w.control(amountControl)->shown;
      })
      .close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Entry"); }));
  EXPECT_EQ(focusAfter, amountControl);
  EXPECT_EQ(amount.value(), 0);
  EXPECT_EQ(shownAfter, "12x");  // kept for correction, not replaced by the variable's 0
}

TEST_F(Frame, AProcedureNotBuiltSaysSoAndEndsCancelled) {
  registerProbe(registry, "Caller", kWindow, [](Probe& p) { p.callsOnAccepted(1, "NotThereYet", Request::Insert); });
  Response responseAfterCall = static_cast<Response>(-1);
  Request requestAfterCall = static_cast<Request>(-1);
  Script script;
  script.on("Caller")
      .press("&Call")
      .answerMessage(ui::ButtonOk, "This part of the program is not built yet.")
      .check([&](ui::Window&) {
        responseAfterCall = globals().ProcedureResponse.value();
        requestAfterCall = globals().ProcedureRequest.value();
      })
      .close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Caller"); }));
  EXPECT_EQ(responseAfterCall, Response::Cancelled);
  EXPECT_EQ(requestAfterCall, Request::None);  // the request meant for it does not reach the next procedure
}

TEST_F(Frame, TwoProceduresShareAFileUnderItsUseCount) {
  std::vector<std::pair<long, bool>> seen;  // count and open, at each check
  auto probe = [&](ui::Window&) { seen.emplace_back(FileUsers(CONFIG), CONFIG.isOpen()); };
  registerProbe(registry, "Browse", kWindow, [](Probe& p) {
    p.usesFile(CONFIG);
    p.callsOnAccepted(1, "Form");
  });
  registerProbe(registry, "Form", kWindow, [](Probe& p) { p.usesFile(CONFIG); });
  Script script;
  script.on("Browse").check(probe).press("&Call").check(probe).close();
  script.on("Form").check(probe).close();
  expectOk(ui::headless::run(script, [] { CallProcedure("Browse"); }));
  EXPECT_EQ(seen, (std::vector<std::pair<long, bool>>{{1, true}, {2, true}, {1, true}}));
  EXPECT_EQ(FileUsers(CONFIG), 0);
  EXPECT_FALSE(CONFIG.isOpen());
  EXPECT_TRUE(storedFileExists(CONFIG.storageName()));  // created when missing
}

TEST_F(Frame, AFileThatMayNotBeCreatedEndsTheProgram) {
  registerProbe(registry, "NeedsPlf", kWindow, [](Probe& p) {
    p.usesFile(CONFIG);
    p.usesFile(PLF);
  });
  Script script;
  script.on("").answerMessage(ui::ButtonOk, "PLF");
  int halted = 0;
  expectOk(ui::headless::run(script, [&] {
    try {
      CallProcedure("NeedsPlf");
    } catch (const ProgramHalt& h) {
      halted = h.exitCode;
    }
  }));
  EXPECT_NE(halted, 0);
  EXPECT_TRUE(script.opened().empty());
  EXPECT_FALSE(storedFileExists(PLF.storageName()));
  EXPECT_EQ(FileUsers(CONFIG), 0);  // what it had taken was given back
  EXPECT_FALSE(CONFIG.isOpen());
}

}  // namespace
}  // namespace tolve::testing
