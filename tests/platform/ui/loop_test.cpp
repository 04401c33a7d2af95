// The event loop on the headless backend: nested modal windows, posted events,
// the accept-all pass, timers on the virtual clock, keys, input through
// pictures, and a script that fails where the program needs an unscripted answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/runtime.h"
#include "platform/values/variable.h"
#include "tests/platform/ui/expect_ok.h"

namespace tolve::ui {
namespace {

using headless::Script;

// One line per event a procedure handled: "<window> <event> <control>".
using Log = std::vector<std::string>;

// Gives one log line such as "Outer Accepted 1". The substr(6) drops the six characters of the
// "EVENT:" prefix, so the expected logs hold the bare event name. A control of 0 stands for the
// window itself and adds no number, as in "Outer OpenWindow".
std::string entry(const Window& w, Event e, int control) {
  std::string out = w.name() + " " + eventName(e).substr(6);
  if (control) out.append(" ").append(std::to_string(control));
  return out;
}

// A procedure's frame in miniature: load, open, loop, close.
void runWindow(const char* name, const char* structure, Log& log, const std::function<void(Window&)>& handle,
               const Bindings& bindings = {}) {
  // Controls are numbered by their place in the structure text, starting at 1. The tests compare
  // AcceptedControl() with those numbers, so adding or moving a control in a structure shifts the
  // numbers in the handlers and in the expected logs.
  auto w = LoadWindowFromText(structure, name, bindings);
  OpenWindowStructure(*w);
  // The body runs before the first await, because BeginEventLoop has already made an event
  // current. That is how OpenWindow comes to be the first line of a window's log.
  BeginEventLoop(*w);
  do {
    // Logged before the handler runs. When the handler opens a nested window, the outer event's
    // line therefore stands ahead of the inner window's lines, and the expected logs depend on
    // that order.
    log.push_back(entry(*w, CurrentEvent(), CurrentEventControl()));
    handle(*w);
  } while (!AwaitNextEvent());
  CloseWindowStructure(*w);
}

// Call is control 1 and Other is control 2. The scripts name a button either by its text, "&Call",
// or by its USE name, "?Call".
constexpr const char* kTwoButtons =
    "WINDOW \"Two\"\n"
    "  BUTTON \"&Call\" USE(?Call)\n"
    "  BUTTON \"&Other\" USE(?Other)\n"
    "END\n";

TEST(EventLoop, NestedWindowsRunModallyAndOnlyTheInnermostTakesInput) {
  Script script;
  Log log;
  size_t outerEventsWhileInner = 0;
  script.on("Outer").press("&Call").press("?Other").close();
  script.on("Inner")
      .check([&](Window&) {
        EXPECT_EQ(OpenWindows().size(), 2u);
        EXPECT_EQ(InnermostWindow()->name(), "Inner");
        // Reads the log size while Inner waits for its first input. By then it holds Outer
        // OpenWindow, Outer Accepted 1 and Inner OpenWindow, which makes the 3 expected below; a
        // higher count would mean the outer window had gone on taking input.
        outerEventsWhileInner = log.size();
      })
      .press("?Other")
      .press("?Call");
  expectOk(headless::run(script, [&] {
    runWindow("Outer", kTwoButtons, log, [&](Window&) {
      if (AcceptedControl() == 1)
        runWindow("Inner", kTwoButtons, log, [&](Window&) {
          // Inner has no scripted close, so this posted event is what ends its loop. Control then
          // returns into Outer's handler, and Outer's next event is GainFocus, ahead of its second
          // scripted press.
          if (AcceptedControl() == 1) PostEvent(Event::CloseWindow);
        });
    });
  }));
  EXPECT_EQ(log,
            (Log{"Outer OpenWindow", "Outer Accepted 1", "Inner OpenWindow", "Inner Accepted 2", "Inner Accepted 1",
                 "Inner CloseWindow", "Outer GainFocus", "Outer Accepted 2", "Outer CloseWindow"}));
  EXPECT_EQ(outerEventsWhileInner, 3u);  // the outer window's "&Other" waited for the inner one to close
  EXPECT_EQ(script.opened(), (std::vector<std::string>{"Outer", "Inner"}));
}

TEST(EventLoop, PostedEventsAreHandledLikeUserEventsButLeaveTheKeyCode) {
  Script script;
  Log log;
  std::vector<int> keyCodes;
  script.on("W").press("?Other");
  expectOk(headless::run(script, [&] {
    runWindow("W", kTwoButtons, log, [&](Window&) {
      if (AcceptedControl() == 1) {
        keyCodes.push_back(CurrentKeyCode());
        PostEvent(Event::CloseWindow);  // closed by the default action, as by the close box
      }
      if (AcceptedControl() == 2) {
        // Set just before posting, so that the handling of control 1 can show what a posted event
        // does to the key code. The posted Accepted leaves KeyInsert in place, where a real press
        // would have put KeyMouseLeftClick there, as the second run below shows.
        SetCurrentKeyCode(KeyInsert);
        PostEvent(Event::Accepted, 1);
      }
    });
  }));
  EXPECT_EQ(log, (Log{"W OpenWindow", "W Accepted 2", "W Accepted 1", "W CloseWindow"}));
  EXPECT_EQ(keyCodes, (std::vector<int>{KeyInsert}));

  // A user's press sets the key code when its event is taken.
  Script byUser;
  byUser.on("W").press("&Call");
  // The log is passed on to the second run without being cleared, which does no harm since it was
  // compared above. The key codes are compared again and have to start empty.
  keyCodes.clear();
  expectOk(headless::run(byUser, [&] {
    runWindow("W", kTwoButtons, log, [&](Window&) {
      if (AcceptedControl() == 1) {
        keyCodes.push_back(CurrentKeyCode());
        PostEvent(Event::CloseWindow);
      }
    });
  }));
  EXPECT_EQ(keyCodes, (std::vector<int>{KeyMouseLeftClick}));
}

TEST(EventLoop, SkipAndLeaveAsTheLoopIsTold) {
  Script script;
  Log log;
  script.on("W").close().press("&Call");
  expectOk(headless::run(script, [&] {
    auto w = LoadWindowFromText(kTwoButtons, "W");
    OpenWindowStructure(*w);
    BeginEventLoop(*w);
    // Worked out afresh for each event and handed to the await, which applies it to the event just
    // handled. The refused close leaves the window open for the next scripted action, the press on
    // Call. With CarryOutDefault the close would end the loop and that press would never be
    // played.
    AfterEvent after = AfterEvent::CarryOutDefault;
    do {
      log.push_back(entry(*w, CurrentEvent(), CurrentEventControl()));
      // The first close is refused (a form that stays open); the button leaves the loop at once.
      after = CurrentEvent() == Event::CloseWindow ? AfterEvent::SkipDefault
              : AcceptedControl() == 1             ? AfterEvent::LeaveLoop
                                                   : AfterEvent::CarryOutDefault;
    } while (!AwaitNextEvent(after));
    EXPECT_TRUE(w->isOpen());  // leaving the loop does not close the window
  }));
  EXPECT_EQ(log, (Log{"W OpenWindow", "W CloseWindow", "W Accepted 1"}));
}

// The numbers the tests use are Name 1, Amount 2, Hidden 3, Done 4, the STRING 5 and OK 6. The
// STRING shows F:Name again, so the inOrder bindings list five variables with name at both ends,
// while the button takes none.
constexpr const char* kLoopForm =
    "WINDOW \"Form\"\n"
    "  ENTRY AT(0,0,50,10) USE(F:Name) PICTURE(@s10) REQ\n"
    "  ENTRY AT(0,12,50,10) USE(F:Amount) PICTURE(@n7.2)\n"
    "  ENTRY AT(0,24,50,10) USE(F:Hidden) HIDE\n"
    "  CHECK \"Done\" USE(F:Done)\n"
    "  STRING USE(F:Name)\n"
    "  BUTTON \"&OK\" USE(?OK) DEFAULT\n"
    "END\n";

TEST(EventLoop, UnwindingEndsEveryLoopOfTheWindowAtItsNextAwait) {
  Script script;
  Log log;
  int outerAfter = 0;
  script.on("Unwind").press("&Call");
  expectOk(headless::run(script, [&] {
    auto w = LoadWindowFromText(kTwoButtons, "Unwind");
    OpenWindowStructure(*w);
    BeginEventLoop(*w);
    do {
      if (AcceptedControl() == 1) {
        // A second loop on the same window, whose handling unwinds both.
        PostEvent(Event::Accepted, 2);
        // The window is already open, so the second loop brings no OpenWindow of its own. The
        // Accepted 2 posted just before is its first event, and the single line of the log.
        BeginEventLoop(*w);
        do {
          log.push_back(entry(*w, CurrentEvent(), CurrentEventControl()));
          UnwindEventLoops();
        } while (!AwaitNextEvent());
        // In a do-while, continue jumps to the condition and not to the top of the body. The outer
        // AwaitNextEvent therefore runs next, finds the unwinding in force and ends this loop too,
        // without reaching the count below.
        continue;
      }
      ++outerAfter;
    } while (!AwaitNextEvent());
    EXPECT_TRUE(w->isOpen());  // ends the loops, not the window
    CloseWindowStructure(*w);
  }));
  EXPECT_EQ(log, (Log{"Unwind Accepted 2"}));
  EXPECT_EQ(outerAfter, 1);  // EVENT:OpenWindow only
}

// Two presses of OK show both ends of the pass. The first meets a blank required name, so Selected
// 1 comes in place of Accepted 1 and nothing further is accepted. After "Anna" is typed, Enter
// presses OK again and the pass goes through 1, 2 and 4 to Completed, leaving out the hidden entry
// 3 and the STRING 5.
TEST(EventLoop, AcceptAllPassAcceptsEveryInputControlThenCompletes) {
  StringVariable name(10), hidden(5), done(1);
  DecimalVariable amount(7, 2);
  Script script;
  Log log;
  std::vector<std::string> acceptAllDuring;
  script.on("Form")
      .press("&OK")  // the name is required and blank: the pass stops on it
      .type("F:Name", "Anna")
      .key(0, KeyEnter);  // Enter presses the default button
  expectOk(headless::run(script, [&] {
    runWindow("Form", kLoopForm, log,
              [&](Window& w) {
                // Controls up to 4 are the inputs, so the button's own Accepted 6 is left out of
                // the record. Four readings result: one for the name typed by the user, outside a
                // pass, and three for controls 1, 2 and 4 during it, which read "1".
                if (CurrentEvent() == Event::Accepted && CurrentEventControl() <= 4)
                  acceptAllDuring.push_back(GetProperty(0, PropAcceptAll));
                // SelectControl(0) in the button's handling is what starts the accept-all pass.
                // Its events reach this same handler afterwards, through the ordinary loop.
                if (AcceptedControl() == 6) SelectControl(0);
                if (CurrentEvent() == Event::Completed) {
                  EXPECT_EQ(GetProperty(0, PropAcceptAll), "");
                  PostEvent(Event::CloseWindow);
                }
                if (CurrentEvent() == Event::Selected) {
                  EXPECT_EQ(w.focus(), 1);
                }
              },
              {.inOrder = {&name, &amount, &hidden, &done, &name}});
  }));
  EXPECT_EQ(log, (Log{"Form OpenWindow", "Form Accepted 6", "Form Selected 1",  // stopped on the blank name
                      "Form Accepted 1",                                        // typed by the user
                      "Form Accepted 6", "Form Accepted 1", "Form Accepted 2",  // the pass: hidden 3 left out
                      "Form Accepted 4", "Form Completed", "Form CloseWindow"}));
  EXPECT_EQ(acceptAllDuring, (std::vector<std::string>{"", "1", "1", "1"}));
}

TEST(EventLoop, SelectingAControlDuringThePassEndsItWithoutCompleting) {
  StringVariable name(10), hidden(5), done(1);
  DecimalVariable amount(7, 2);
  // The required name has to be filled, or the pass would stop on control 1 and never come to the
  // amount, where this test breaks it off.
  name = "Bob";
  Script script;
  Log log;
  script.on("Form").press("&OK").close();
  expectOk(headless::run(script, [&] {
    runWindow("Form", kLoopForm, log,
              [&](Window&) {
                if (AcceptedControl() == 6) SelectControl(0);
                // Naming a control while the pass is running ends the pass there: the log goes
                // from Accepted 2 to Selected 2, with no Accepted 4 and no Completed. The window
                // then waits for the user, and the scripted close is played.
                if (AcceptedControl() == 2) SelectControl(2);  // a check that failed: the user must fix the amount
              },
              {.inOrder = {&name, &amount, &hidden, &done, &name}});
  }));
  EXPECT_EQ(log, (Log{"Form OpenWindow", "Form Accepted 6", "Form Accepted 1", "Form Accepted 2", "Form Selected 2",
                      "Form CloseWindow"}));
}

TEST(EventLoop, TimerFiresOnTheVirtualClock) {
  Script script;
  Log log;
  std::vector<long long> firedAt;
  expectOk(headless::run(script, [&] {
    runWindow("Splash", "WINDOW\nEND\n", log, [&](Window&) {
      // The timer starts from the OpenWindow event and counts in hundredths of a second, so 300 is
      // three seconds of virtual time. It repeats without being set again, which gives firings at
      // 300 and 600. Nothing is scripted for this window; the second firing posts the close.
      if (CurrentEvent() == Event::OpenWindow) SetProperty(0, PropTimer, 300L);
      if (CurrentEvent() == Event::Timer) {
        firedAt.push_back(script.clock());
        if (firedAt.size() == 2) PostEvent(Event::CloseWindow);
      }
    });
  }));
  EXPECT_EQ(firedAt, (std::vector<long long>{300, 600}));
}

TEST(EventLoop, ShortestTimerRunsWhileIdleAndUserInputComesFirst) {
  Script script;
  Log log;
  // ticksAtStop starts at -1, so a press that never arrives cannot pass for one that came before
  // the first tick.
  int ticks = 0, ticksAtStop = -1;
  script.on("Process").wait(50).press("?Other");
  expectOk(headless::run(script, [&] {
    runWindow("Process", "WINDOW TIMER(1)\n  BUTTON USE(?Call)\n  BUTTON USE(?Other)\nEND\n", log, [&](Window&) {
      if (CurrentEvent() == Event::Timer) ++ticks;
      if (AcceptedControl() == 2) {
        ticksAtStop = ticks;
        PostEvent(Event::CloseWindow);
      }
    });
  }));
  EXPECT_EQ(ticksAtStop, 50);  // one slice per hundredth of virtual time, then the press
  EXPECT_EQ(ticks, 50);
}

// The list takes typed characters and Backspace as alert keys without their being alerted, while
// the entry reports just the key set up for it in OpenWindow. KeyF1 + 1 brings no event, yet
// CurrentKeyCode gives it back.
TEST(EventLoop, KeysReachTheProgramAsAlertKeysAndScrollEvents) {
  Script script;
  Log log;
  std::vector<std::string> keys;
  script.on("Keys")
      .typeKeys("?List", "a ")  // characters on a list are alert keys
      .key("?List", KeyBackspace)
      .key("?List", KeyDown)  // arrows and page keys scroll
      .key("?List", KeyPgUp)
      .key("?List", KeyCtrlEnd)
      .key("?Entry", KeyCtrlQuote)  // alerted on the entry
      .key("?Entry", KeyF1 + 1)     // not alerted: no event, but it is the last key
      .check([](Window&) { EXPECT_EQ(CurrentKeyCode(), KeyF1 + 1); })
      .key(0, KeyEsc);  // closes the window
  expectOk(headless::run(script, [&] {
    runWindow("Keys", "WINDOW\n  LIST AT(0,0,50,50) USE(?List)\n  ENTRY USE(?Entry)\nEND\n", log, [&](Window& w) {
      if (CurrentEvent() == Event::OpenWindow) AlertKey(w, 2, KeyCtrlQuote);
      if (CurrentEvent() == Event::AlertKey)
        keys.push_back(keyName(CurrentKeyCode()) + ":" + std::string(1, CurrentKeyChar() ? CurrentKeyChar() : '0'));
    });
  }));
  EXPECT_EQ(keys, (std::vector<std::string>{"KeyA:a", "KeySpace: ", "KeyBackspace:0", "KeyCtrlQuote:0"}));
  // Skips the first four lines, OpenWindow and the three alert keys of the list, which the keys
  // vector has already checked in more detail.
  EXPECT_EQ(std::vector<std::string>(log.begin() + 4, log.end()),
            (std::vector<std::string>{"Keys ScrollDown 1", "Keys PageUp 1", "Keys ScrollBottom 1", "Keys AlertKey 2",
                                      "Keys CloseWindow"}));
}

// The same kind of click gives different events. The IMM region reports MouseDown and MouseUp and
// no Accepted, the plain region reports Accepted, and the image reports an AlertKey because its
// left click is alerted in OpenWindow. The region stands at 5,27, yet the program reads back 30,40
// just as scripted, with no offset added.
TEST(EventLoop, MouseClicksByKindOfControl) {
  Script script;
  Log log;
  std::vector<long> places;
  script.on("Grid")
      .clickAt("?Grid", 30, 40)  // a region that reports the mouse itself
      .click("?Tile")            // a plain region is pressed
      .click("?Page")            // an image whose left click is alerted
      .close();
  expectOk(headless::run(script, [&] {
    runWindow("Grid", "WINDOW\n  REGION AT(5,27,84,72) USE(?Grid) IMM\n  REGION USE(?Tile)\n  IMAGE USE(?Page)\nEND\n",
              log, [&](Window& w) {
                if (CurrentEvent() == Event::OpenWindow) AlertKey(w, 3, KeyMouseLeftClick);
                if (CurrentEvent() == Event::MouseUp) places.insert(places.end(), {MouseX(), MouseY()});
              });
  }));
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
            (std::vector<std::string>{"Grid MouseDown 1", "Grid MouseUp 1", "Grid Accepted 2", "Grid AlertKey 3",
                                      "Grid CloseWindow"}));
  EXPECT_EQ(places, (std::vector<long>{30, 40}));
}

TEST(EventLoop, ARightClickOnAnEmptyListAsksForItsPopup) {
  Script script;
  Log log;
  std::vector<int> keys;
  script.on("Empty").rightClickList("?List").close();
  expectOk(headless::run(script, [&] {
    runWindow("Empty", "WINDOW\n  LIST AT(0,0,50,50) USE(?List)\nEND\n", log, [&](Window&) {
      if (CurrentEvent() == Event::NewSelection) keys.push_back(CurrentKeyCode());
    });
  }));
  // No row to select first: the one selection is the right click itself.
  EXPECT_EQ(keys, std::vector<int>{KeyMouseRightClick});
}

// Options and their radios are numbered along with the other controls: Amount 1, Count 2, Flag 3,
// Kind 4 with radios 5 and 6, Level 7 with radios 8 and 9, Phone 10. Each rejected entry raises a
// message box, so its answer must follow directly in the script; an unanswered box would fail the
// run.
TEST(EventLoop, InputPassesThroughThePictureOrIsRejected) {
  DecimalVariable amount(7, 2);
  LongVariable count, level;
  StringVariable flag(1), kind(1), phone(10);
  phone = "cell";
  Script script;
  Log log;
  std::vector<int> reasons;
  script.on("In")
      .check([](Window& w) { EXPECT_EQ(w.propertyInt(10, PropSelected), 3); })  // the held item, any case
      .type("?Amount", "12x")  // not a number: rejected, nothing stored, and said
      .answerMessage(ButtonOk, "is not a number")
      .type("?Amount", "1,234.5")
      .type("?Count", "11")  // above the range
      .answerMessage(ButtonOk, "is too large")
      .type("?Count", "0")  // below it
      .answerMessage(ButtonOk, "is too small")
      .type("?Count", "7")
      .press("?Flag")
      .press("&Two")
      .press("&Beta")          // an option on a number takes the radio's place
      .selectRow("?Phone", 2)  // a drop list stores the item's text
      .check([&](Window& w) {
        // The typed "1,234.5" is stored without its comma and filled to two decimals, while the
        // screen shows it through @n9.2, nine characters wide with a leading blank.
        EXPECT_EQ(amount.text(), "1234.50");
        EXPECT_EQ(w.control(1)->shown, " 1,234.50");
        EXPECT_EQ(count.value(), 7);
        EXPECT_EQ(flag.text(), "Y");
        // Kind stores the VALUE of the chosen radio, the text "2". Level is bound to a number and
        // its radios have no VALUE, so it stores the place of Beta among them, also 2.
        EXPECT_EQ(kind.text(), "2");
        EXPECT_TRUE(w.isChecked(6));
        EXPECT_EQ(level.value(), 2);
        EXPECT_TRUE(w.isChecked(9) && !w.isChecked(8));
        EXPECT_EQ(phone.text(), "Work      ");
        EXPECT_EQ(w.propertyInt(10, PropSelected), 2);
      })
      .close();
  expectOk(headless::run(script, [&] {
    runWindow("In",
              "WINDOW\n  ENTRY USE(?Amount) PICTURE(@n9.2)\n  SPIN USE(?Count) RANGE(1,10)\n"
              "  CHECK \"Flag\" USE(?Flag) VALUE(\"Y\",\"N\")\n"
              "  OPTION USE(?Kind)\n    RADIO \"&One\" VALUE(\"1\")\n    RADIO \"&Two\" VALUE(\"2\")\n  END\n"
              "  OPTION USE(?Level)\n    RADIO \"&Alpha\"\n    RADIO \"&Beta\"\n  END\n"
              "  LIST USE(?Phone) DROP(3) FROM(\"Home|Work|Cell\")\nEND\n",
              log,
              [&](Window&) {
                if (CurrentEvent() == Event::Rejected) reasons.push_back(RejectCode());
              },
              {.byLabel = {{"?Amount", &amount},
                           {"?Count", &count},
                           {"?Flag", &flag},
                           {"?Kind", &kind},
                           {"?Level", &level},
                           {"?Phone", &phone}}});
  }));
  EXPECT_EQ(reasons, (std::vector<int>{RejectPicture, RejectRangeHigh, RejectRangeLow}));
}

// Text fields shown and typed through pattern pictures keep their own characters
// (a phone number or a time is not a number to be reformatted).
TEST(EventLoop, TextThroughAPatternPictureKeepsItsCharacters) {
  StringVariable phone(15), time(5);
  phone = "5551234567";
  Script script;
  Log log;
  script.on("Pat")
      .check([](Window& w) { EXPECT_EQ(w.control(1)->shown, "555-123-4567"); })
      .type("?Time", "10:30")
      .check([&](Window& w) {
        EXPECT_EQ(time.text(), "10:30");
        EXPECT_EQ(w.control(2)->shown, "10:30");
      })
      .close();
  expectOk(headless::run(script, [&] {
    runWindow("Pat",
              "WINDOW\n  ENTRY USE(?Phone) PICTURE(@P###-###-####P)\n  ENTRY USE(?Time) PICTURE(@P##:##P)\nEND\n", log,
              [](Window&) {}, {.byLabel = {{"?Phone", &phone}, {"?Time", &time}}});
  }));
}

// More digits than any number holds are rejected like any other input out of
// range or picture, never thrown at the backend.
TEST(EventLoop, NumbersTooLongForAnyValueAreRejected) {
  // The 21 digits are more than a 64-bit integer can hold, so the input has to be judged without a
  // plain conversion. Count has a range and reports too high or, with the minus sign, too low.
  // Total has none and reports an overflow. The old value of 5 stays in count throughout.
  LongVariable count, total;
  count = 5;
  Script script;
  Log log;
  std::vector<int> reasons;
  script.on("Long")
      .type("?Count", "123456789012345678901")
      .answerMessage(ButtonOk)
      .type("?Count", "-123456789012345678901")
      .answerMessage(ButtonOk)
      .type("?Total", "123456789012345678901")
      .answerMessage(ButtonOk, "is too large")
      .check([&](Window&) { EXPECT_EQ(count.value(), 5); })
      .close();
  expectOk(headless::run(script, [&] {
    runWindow("Long", "WINDOW\n  SPIN USE(?Count) RANGE(1,10)\n  ENTRY USE(?Total)\nEND\n", log,
              [&](Window&) {
                if (CurrentEvent() == Event::Rejected) reasons.push_back(RejectCode());
              },
              {.byLabel = {{"?Count", &count}, {"?Total", &total}}});
  }));
  EXPECT_EQ(reasons, (std::vector<int>{RejectRangeHigh, RejectRangeLow, RejectOverflow}));
}

// The bar in a message's text is a line break, and the failure quotes the text with the break in
// it. The run returns an Outcome and does not throw, so the caller can look at the failure and
// find no window left open.
TEST(Script, FailsWithTheTextOfAnUnscriptedMessageBox) {
  Script script;
  Log log;
  headless::Outcome o = headless::run(script, [&] {
    runWindow("W", kTwoButtons, log, [&](Window&) {
      if (CurrentEvent() == Event::OpenWindow)
        ShowMessage("Delete this record?|It cannot be undone.", "Confirm", IconQuestion, ButtonYes + ButtonNo);
    });
  });
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.failure.find("window W"), std::string::npos) << o.failure;
  EXPECT_NE(o.failure.find("Delete this record?\nIt cannot be undone."), std::string::npos) << o.failure;
  EXPECT_EQ(InnermostWindow(), nullptr);  // the run closed what was left open
}

TEST(Script, FailsNamingTheWindowAndWhatItShowsWhenNothingIsScripted) {
  Script script;
  Log log;
  headless::Outcome o = headless::run(script, [&] { runWindow("W", kTwoButtons, log, [](Window&) {}); });
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.failure.find("window W waits for input"), std::string::npos) << o.failure;
  EXPECT_NE(o.failure.find("BUTTON ?Other \"&Other\""), std::string::npos) << o.failure;
}

TEST(Script, FailsWhenOnlyATimerKeepsTheWindowGoing) {
  Script script;
  // The limit is in hundredths, so 1000 is ten seconds. The timer fires once a second: the tenth
  // firing just reaches the limit and the eleventh goes past it, which is why the failure speaks
  // of 11 seconds.
  script.setIdleLimit(1000);
  Log log;
  headless::Outcome o =
      headless::run(script, [&] { runWindow("Busy", "WINDOW TIMER(100)\nEND\n", log, [](Window&) {}); });
  EXPECT_FALSE(o.ok);
  EXPECT_NE(o.failure.find("window Busy: its timer ran for 11 seconds"), std::string::npos) << o.failure;
}

TEST(Script, RefusesWhatAUserCouldNotDo) {
  struct Case {
    std::function<void(headless::WindowScript&)> act;
    const char* failure;
  } cases[] = {
      {[](auto& s) { s.press("?Gone"); }, "no such control"},
      {[](auto& s) { s.press("?Off"); }, "disabled"},
      {[](auto& s) { s.type("?Ok", "x"); }, "is a BUTTON"},
      {[](auto& s) { s.answerMessage(ButtonOk); }, "answers a dialog that was not shown"},
      {[](auto& s) { s.press("?Ok").press("?Ok"); }, "scripted actions not played"},
  };
  for (const Case& c : cases) {
    Script script;
    Log log;
    // The action is just recorded here, before the window exists. Whether it can be done is
    // decided when the run plays it, so the refusal appears in the Outcome. In the last case the
    // first press closes the window and the second is left over unplayed.
    c.act(script.on("W"));
    headless::Outcome o = headless::run(script, [&] {
      runWindow("W", "WINDOW\n  BUTTON USE(?Ok)\n  BUTTON USE(?Off) DISABLE\nEND\n", log, [](Window&) {
        if (AcceptedControl() == 1) PostEvent(Event::CloseWindow);
      });
    });
    EXPECT_FALSE(o.ok) << c.failure;
    EXPECT_NE(o.failure.find(c.failure), std::string::npos) << o.failure;
  }
}

// A message without a caption of its own is titled as the window it stands over.
TEST(Dialogs, AMessageWithoutACaptionTakesItsWindowsTitle) {
  Script script;
  Log log;
  script.on("W").answerMessage(ButtonOk).answerMessage(ButtonOk).close();
  expectOk(headless::run(script, [&] {
    runWindow("W", "WINDOW \"Names & Information\"\n  BUTTON \"&OK\" USE(?Ok)\nEND\n", log, [&](Window&) {
      // Both messages are shown from the one OpenWindow event, ahead of the scripted close.
      // Without this return the CloseWindow event would show them again, with no answers left in
      // the script.
      if (CurrentEvent() != Event::OpenWindow) return;
      ShowMessage("There are no matching records!", " ", IconExclamation);
      ShowMessage("Saved.", "Names", IconInformation);
    });
  }));
  ASSERT_EQ(script.messages().size(), 2u);
  EXPECT_EQ(script.messages()[0].request.caption, "Names & Information");
  EXPECT_EQ(script.messages()[1].request.caption, "Names");
}

TEST(Dialogs, AnswersComeFromTheScriptInOrder) {
  Script script;
  std::vector<int> results;
  std::string path = "old.pdf";
  bool chosen = false;
  script.on("").answerMessage(ButtonNo, "replace").answerPopup("&Open").answerFile("/tmp/report.pdf");
  expectOk(headless::run(script, [&] {
    results.push_back(ShowMessage("Do you want to replace it?", "Save", IconWarning, ButtonYes + ButtonNo, ButtonNo));
    // The result is the item's number, and separators are not counted: Add is 1, Delete 2 and Open
    // 3, although Open is the fourth part of the text.
    results.push_back(PopupMenu("&Add|~&Delete|-|+&Open"));
    // path goes in as the proposed name and comes back holding the scripted file.
    chosen = FileDialog("Print to File", path, "PDF Files|*.PDF|All Files|*.*", FileDialogSave);
  }));
  EXPECT_EQ(results, (std::vector<int>{ButtonNo, 3}));
  EXPECT_TRUE(chosen);
  EXPECT_EQ(path, "/tmp/report.pdf");
  ASSERT_EQ(script.messages().size(), 1u);
  EXPECT_EQ(script.messages()[0].request.icon, IconWarning);

  // A greyed item cannot be chosen; a button the box does not have cannot be pressed.
  Script greyed;
  greyed.on("").answerPopup(2);
  EXPECT_FALSE(headless::run(greyed, [] { PopupMenu("&Add|~&Delete"); }).ok);
  Script noSuchButton;
  noSuchButton.on("").answerMessage(ButtonCancel);
  EXPECT_FALSE(headless::run(noSuchButton, [] { ShowMessage("x", "", IconStop, ButtonOk); }).ok);
}

TEST(Dialogs, AnAnswerIfAskedIsPassedOverWhenItsQuestionDoesNotCome) {
  struct Case {
    const char* name;
    const char* shown;  // the message the window shows on ?Ask, or none
    bool saveAsked;
    std::vector<int> answers;
  } cases[] = {
      {"asked", "Save the changes?", true, {ButtonYes}},
      {"not asked: the window waits again", nullptr, false, {}},
      {"another question: the next answer is its", "Replace the file?", false, {ButtonNo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script script;
    Log log;
    std::vector<int> answers;
    script.on("W").press("?Ask").answerMessageIfAsked(ButtonYes, "Save the changes?");
    // Calling on("W") again adds to the actions already scripted for that window. In the third
    // case the window asks "Replace the file?", so the conditional answer before this one is
    // passed over and this one is used.
    if (c.shown && !c.saveAsked) script.on("W").answerMessage(ButtonNo, c.shown);
    script.on("W").press("?Ok").answerMessageIfAsked(ButtonYes, "Leave?");  // never asked: the run ends first
    expectOk(headless::run(script, [&] {
      runWindow("W", "WINDOW\n  BUTTON USE(?Ask)\n  BUTTON USE(?Ok)\nEND\n", log, [&](Window&) {
        if (AcceptedControl() == 1 && c.shown)
          answers.push_back(ShowMessage(c.shown, "", IconQuestion, ButtonYes + ButtonNo));
        if (AcceptedControl() == 2) PostEvent(Event::CloseWindow);
      });
    }));
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(script.asked("Save the changes?"), c.saveAsked);
    EXPECT_FALSE(script.asked("Leave?"));
    // The "Leave?" answer is still unused when the window closes, yet the script counts as
    // finished. An answer of the if-asked kind may be left over, where a leftover press fails the
    // run.
    EXPECT_TRUE(script.finished());
  }
}

TEST(Dialogs, PopupItemsAndFileFiltersParse) {
  // The marks + and ~ are taken off the text and may stand together, while the & of the access key
  // stays in it. The separator is an item of the list but takes no number, so the fourth item has
  // number 3.
  std::vector<PopupItem> items = parsePopupItems("&Add|~&Open|-|+~&Tagged");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[1].text, "&Open");
  EXPECT_FALSE(items[1].enabled);
  EXPECT_TRUE(items[2].separator);
  EXPECT_EQ(items[3].number, 3);
  EXPECT_TRUE(items[3].checked && !items[3].enabled);
  // The bars separate pairs of a description and its patterns, so four parts make two filters. The
  // semicolon inside one filter's patterns is kept as it stands.
  std::vector<FileFilter> filters = parseFileFilters("Text|*.txt;*.csv|All Files|*.*");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].patterns, "*.txt;*.csv");
  EXPECT_EQ(shownText("Zoom (50%%)"), "Zoom (50%)");
}

}  // namespace
}  // namespace tolve::ui

namespace tolve::ui {
namespace {

TEST(Properties, TheBackendAnswersWhatOnlyItKnowsAndTheStoreTheRest) {
  Script script;
  // The reader is asked first; nullopt means it has no answer, and the value then comes from what
  // SetProperty stored. Here it answers for the width of control 1 alone, so the text set below is
  // read back from the store.
  script.setPropertyReader([](const Window&, int control, Prop p, int) -> std::optional<std::string> {
    if (control == 1 && p == PropMaxWidth) return "612";
    return std::nullopt;
  });
  Log log;
  script.on("Img")
      .check([](Window& w) {
        EXPECT_EQ(GetPropertyInt(w, 1, PropMaxWidth), 612);
        SetProperty(w, 1, PropText, "page1.tpg");
        EXPECT_EQ(GetProperty(w, 1, PropText), "page1.tpg");
        SetProperty(w, 9, PropText, "nothing");  // no such control: taken by nobody
        EXPECT_EQ(GetProperty(w, 9, PropText), "");
        EXPECT_EQ(GetPropertyInt(w, 9, PropType), 0);
        // Numbers are decimal text, leading zeros and all; "0x" is hexadecimal.
        for (const auto& [text, number] : {std::pair{"08", 8L}, {"010", 10L}, {"0x10", 16L}, {"-7", -7L}}) {
          SetProperty(w, 1, PropProgress, text);
          EXPECT_EQ(GetPropertyInt(w, 1, PropProgress), number) << text;
          EXPECT_EQ(w.propertyInt(1, PropProgress), number) << text;
        }
      })
      .close();
  expectOk(headless::run(script, [&] { runWindow("Img", "WINDOW\n  IMAGE USE(?Page)\nEND\n", log, [](Window&) {}); }));
}

}  // namespace
}  // namespace tolve::ui
