#include "platform/ui/qt/blocked_input.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstring>

namespace tolve::ui::qt {
namespace {

// A key pressed comes as the core protocol's event: its type in the first
// byte, the window it happened in at byte 12. A button pressed comes as the
// input extension's (Qt reads the mouse through it): a generic event whose
// own type (XI_ButtonPress) is at byte 8 and its window at byte 24.
constexpr uint8_t kKeyPress = 2;
constexpr size_t kKeyWindowAt = 12;
constexpr uint8_t kGenericEvent = 35;
constexpr uint16_t kInputButtonPress = 4;
constexpr size_t kInputTypeAt = 8, kInputWindowAt = 24;

// The window a key or button was pressed in, 0 for any other event.
uint32_t pressedIn(const unsigned char* event) {
  const uint8_t type = event[0] & 0x7F;  // without the "sent by a client" bit
  uint32_t id = 0;
  if (type == kKeyPress) {
    std::memcpy(&id, event + kKeyWindowAt, sizeof id);
  } else if (type == kGenericEvent) {
    uint16_t inputType = 0;
    std::memcpy(&inputType, event + kInputTypeAt, sizeof inputType);
    if (inputType == kInputButtonPress) std::memcpy(&id, event + kInputWindowAt, sizeof id);
  }
  return id;
}

QWindow* windowOf(uint32_t id) {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w->handle() && w->winId() == id) return w;
  return nullptr;
}

}  // namespace

bool bringBlockingWindowForward() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || !modal->isVisible()) return false;
  modal->setWindowState((modal->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  modal->raise();
  modal->activateWindow();
  return true;
}

bool BlockedInput::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t" || !message || QApplication::activePopupWidget()) return false;
  const uint32_t id = pressedIn(static_cast<const unsigned char*>(message));
  QWindow* target = id ? windowOf(id) : nullptr;
  QWindow* modal = QGuiApplication::modalWindow();
  if (!target || !modal || target == modal) return false;
  // Qt drops the input itself; the blocking window comes forward once it has.
  QTimer::singleShot(0, qApp, [] { bringBlockingWindowForward(); });
  return false;
}

}  // namespace tolve::ui::qt
