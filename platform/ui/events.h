#pragma once
// Events of the window runtime, by number. Events below 0x200 belong to a
// control (the control is CurrentEventControl); 0x200 and above belong to the
// window.
#include <string>

namespace tolve::ui {

enum class Event : int {
  None = 0,
  // Control events.
  Accepted = 1,
  NewSelection = 2,
  ScrollUp = 3,
  ScrollDown = 4,
  PageUp = 5,
  PageDown = 6,
  ScrollTop = 7,
  ScrollBottom = 8,
  Locate = 9,
  MouseDown = 10,
  MouseUp = 11,
  MouseIn = 12,
  MouseOut = 13,
  MouseMove = 14,
  AlertKey = 15,
  PreAlertKey = 16,
  Dragging = 17,
  Drag = 18,
  Drop = 19,
  ScrollDrag = 20,
  TabChanging = 21,
  Rejected = 26,
  Selected = 257,
  // Window events.
  CloseWindow = 513,
  CloseDown = 514,
  OpenWindow = 515,
  LoseFocus = 517,
  GainFocus = 518,
  Timer = 523,
  Moved = 528,
  Sized = 529,
  Restored = 530,
  Maximized = 531,
  Iconized = 532,
  Completed = 549,
};

inline bool isControlEvent(Event e) { return static_cast<int>(e) > 0 && static_cast<int>(e) < 0x200; }

// "EVENT:Accepted" and so on; "EVENT:<number>" for a number without a name.
std::string eventName(Event e);

// Why an input was rejected (EVENT:Rejected, RejectCode).
enum RejectReason : int {
  RejectNone = 0,
  RejectRangeHigh = 1,  // above the control's PropRangeHigh
  RejectRangeLow = 2,   // below the control's PropRangeLow
  RejectPicture = 3,    // does not fit the control's picture
  RejectOverflow = 4,   // does not fit the bound variable
};

}  // namespace tolve::ui
