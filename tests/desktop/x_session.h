#pragma once
// A private X display for one test program: Xvfb on a free display number
// (a screen of 1280 x 800, or the size TOLVE_TEST_SCREEN gives, "1024x768x24")
// with openbox managing its windows, started before the first test and
// stopped (by their process ids) after the last. The program's QApplication
// runs on it through the xcb platform. Where no X server can start, every
// test is skipped with one line saying why; a failed test leaves a screenshot
// of the whole screen in screenshots/ under the test's working folder.
//
//   TEST_F(DesktopTest, Something) {   // DesktopTest skips without a display
//     ... QApplication and windows on the display ...
//   }
//
// Running a program of our own on the display: display() is its DISPLAY.
#include <QApplication>
#include <QImage>
#include <QPoint>
#include <chrono>
#include <functional>
#include <string>

namespace tolve::testing {

// The display, once started: ":N"; empty when none could start (why() says why).
const std::string& display();
const std::string& whyNoDisplay();

// The test program's QApplication on the display (nullptr without one).
QApplication* xApp();

// A wait's bound as this build needs it: several times longer under the
// sanitizers, whose instrumented program runs a few times slower. Every bound
// below goes through it; a wait that holds early ends early all the same.
std::chrono::milliseconds patient(std::chrono::milliseconds bound);

// Polls `ready` (running Qt's events between polls) until it holds or `timeout` passes.
bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The whole screen as the X server shows it now.
QImage screenshot();

// Runs a program to its end (at most `timeout`), its output kept: the exit code, -1 when it did not end.
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Moves the pointer to `at` (screen coordinates) and clicks its first button
// there, as a user would; false when the click could not be made. The server
// takes the move before the click, so nothing waits between them (xdotool's
// own wait for the move hangs 15 s when the pointer already stands there).
bool clickAt(QPoint at);

}  // namespace tolve::testing
