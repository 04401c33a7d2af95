// The scripted user's typing gives the key codes a keyboard gives on the Qt
// backend: Shift is part of a capital's and a shifted sign's code.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "platform/ui/headless/headless.h"
#include "platform/ui/keys.h"
#include "platform/ui/qt/key_map.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace tolve::ui {
namespace {

TEST(TypedKeys, EveryPrintableCharacterHasTheQtBackendsCode) {
  for (int c = 32; c < 127; ++c) {
    const char ch = static_cast<char>(c);
    // A capital is typed with Shift; the other shifted signs have keys of their own in Qt.
    const Qt::KeyboardModifiers held = ch >= 'A' && ch <= 'Z' ? Qt::ShiftModifier : Qt::NoModifier;
    EXPECT_EQ(headless::typedKeyCode(ch), qt::keyCode(QTest::asciiToKey(ch), held)) << "'" << ch << "'";
  }
  EXPECT_EQ(headless::typedKeyCode('\xE9'), 0);  // no key of its own
}

TEST(TypedKeys, AScriptTypingOnAListCarriesShift) {
  headless::Script script;
  script.on("Keys").typeKeys("?List", "aA!1:").key(0, KeyEsc);
  std::vector<std::string> keys;
  const headless::Outcome outcome = headless::run(script, [&] {
    auto w = LoadWindowFromText("WINDOW\n  LIST AT(0,0,50,50) USE(?List)\nEND\n", "Keys");
    OpenWindowStructure(*w);
    BeginEventLoop(*w);
    if (w->isOpen()) {
      do {
        if (CurrentEvent() == Event::AlertKey) keys.push_back(keyName(CurrentKeyCode()) + ":" + CurrentKeyChar());
        if (CurrentEvent() == Event::CloseWindow) break;
      } while (!AwaitNextEvent(*w, AfterEvent::CarryOutDefault));
    }
    CloseWindowStructure(*w);
  });
  ASSERT_TRUE(outcome.ok) << outcome.failure;
  EXPECT_EQ(keys, (std::vector<std::string>{"KeyA:a", "KeyShiftA:A", "KeyShift1:!", "Key1:1", "Key0x1BA::"}));
}

}  // namespace
}  // namespace tolve::ui
