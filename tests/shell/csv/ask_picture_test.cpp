// The picture window.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/headless/headless.h"
#include "platform/ui/window.h"
#include "shell/csv/csv_engine.h"
#include "windows/S_IMPEXP_RSC.h"

namespace tolve {
namespace {

using ui::headless::Script;

namespace ctl = win::S_IMPEXP_RSC;

// Opens the picture window with "@n-10.2" once for each way a user can leave it, and compares what
// AskPicture returns. A confirmed picture comes back as text and a dismissed window gives an empty
// string. An entry without a leading "@" raises a message, after which the script types a good
// picture and goes on.
constexpr const char* kWindow = "S_IMPEXP_RSC/P15$WINDOW";

TEST(AskPicture, ReturnsTheConfirmedPictureOrNothing) {
  struct Case {
    const char* name;
    std::function<void(ui::headless::WindowScript&)> user;
    std::string result;
  } cases[] = {
      {"ok keeps the given picture", [](auto& w) { w.press(ctl::OkButton); }, "@n-10.2"},
      {"a picture without @ is refused, then a good one taken",
       [](auto& w) {
         w.type(ctl::LOC_Picture, "d1")
             .answerMessage(ui::ButtonOk, "Pictures must begin with \"@\"")
             .check([](ui::Window& win) { EXPECT_EQ(win.focus(), 2); })
             .type(ctl::LOC_Picture, "@d1")
             .press(ctl::OkButton);
       },
       "@d1"},
      {"ok with a bad picture is refused too",
       [](auto& w) {
         w.type(ctl::LOC_Picture, "s20")
             .answerMessage(ui::ButtonOk)
             .type(ctl::LOC_Picture, "@s20")
             .press(ctl::OkButton);
       },
       "@s20"},
      {"cancel", [](auto& w) { w.type(ctl::LOC_Picture, "@d2").press(ctl::CancelButton); }, ""},
      {"close box", [](auto& w) { w.close(); }, ""},
  };
  for (auto& c : cases) {
    Script script;
    std::string shown;
    // This check is queued ahead of the case's own actions, so it records the entry before
    // anything is typed into it.
    auto& w =
        script.on(kWindow).check([&](ui::Window& win) { shown = win.property(ctl::LOC_Picture, ui::PropScreenText); });
    c.user(w);
    // Cancelling returns an empty string, so the variable starts as something else to show that
    // AskPicture really returned.
    std::string result = "unset";
    const auto outcome = ui::headless::run(script, [&] { result = AskPicture("@n-10.2"); });
    EXPECT_TRUE(outcome.ok) << c.name << ": " << outcome.failure;
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(shown.substr(0, 7), "@n-10.2") << c.name;  // the entry opens on the given picture
    // Cases that raise no message pass this loop without checking anything.
    for (const auto& m : script.messages()) {
      EXPECT_EQ(m.request.caption, "Invalid Picture!");
      EXPECT_EQ(m.request.icon, ui::IconInformation);
    }
  }
}

}  // namespace
}  // namespace tolve
