#pragma once
// Input that reaches a window blocked by the window the user works in (the
// innermost procedure's, a message box, a dialog): a click or a key pressed
// in a caller brought forward by the window manager, or left alone after the
// innermost one was minimised. Qt drops such input; this filter brings the
// blocking window back in front of it, restored and with the keyboard, so a
// list already open is found again instead of seeming not to open.
//
//   BlockedInput blocked;
//   qApp->installNativeEventFilter(&blocked);  // on the xcb platform
#include <QAbstractNativeEventFilter>

namespace tolve::ui::qt {

class BlockedInput : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

// Brings the window that blocks the others (the top modal one) in front:
// restored when minimised, raised, with the keyboard. False when none blocks.
bool bringBlockingWindowForward();

}  // namespace tolve::ui::qt
