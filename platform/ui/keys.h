#pragma once
// Key codes: the key's virtual code, plus 0x100 with Shift, 0x200 with Ctrl and
// 0x400 with Alt (Ctrl+' is 0x2DE = 734). Mouse buttons have codes of their own.
#include <string>

namespace tolve::ui {

constexpr int KeyShift = 0x100;
constexpr int KeyCtrl = 0x200;
constexpr int KeyAlt = 0x400;

constexpr int KeyMouseLeftClick = 0x01;
constexpr int KeyMouseRightClick = 0x02;
constexpr int KeyMouseCenterClick = 0x04;
constexpr int KeyMouseLeftDouble = 0x1001;
constexpr int KeyMouseRightDouble = 0x1002;

constexpr int KeyBackspace = 0x08;
constexpr int KeyTab = 0x09;
constexpr int KeyEnter = 0x0D;
constexpr int KeyEsc = 0x1B;
constexpr int KeySpace = 0x20;
constexpr int KeyPgUp = 0x21;
constexpr int KeyPgDn = 0x22;
constexpr int KeyEnd = 0x23;
constexpr int KeyHome = 0x24;
constexpr int KeyLeft = 0x25;
constexpr int KeyUp = 0x26;
constexpr int KeyRight = 0x27;
constexpr int KeyDown = 0x28;
constexpr int KeyInsert = 0x2D;
constexpr int KeyDelete = 0x2E;
constexpr int Key0 = 0x30;   // Key0 + n for the digits
constexpr int KeyA = 0x41;   // KeyA + n for the letters
constexpr int KeyF1 = 0x70;  // KeyF1 + n - 1 for F1..F12
constexpr int KeyQuote = 0xDE;

constexpr int KeyCtrlEnter = KeyCtrl | KeyEnter;
constexpr int KeyCtrlQuote = KeyCtrl | KeyQuote;  // 734
constexpr int KeyCtrlHome = KeyCtrl | KeyHome;
constexpr int KeyCtrlEnd = KeyCtrl | KeyEnd;
constexpr int KeyShiftTab = KeyShift | KeyTab;

inline bool isMouseKey(int code) { return (code & 0xFF) >= 1 && (code & 0xFF) <= 4 && (code & ~0x10FF) == 0; }

// The key code of a printable character typed without Ctrl or Alt
// ('a' and 'A' give KeyA, '1' gives Key0 + 1), 0 for a character without a key of its own.
int keyCodeOf(char c);
// "KeyCtrlQuote", "KeyA", "Key0x123" - for messages.
std::string keyName(int code);

}  // namespace tolve::ui
